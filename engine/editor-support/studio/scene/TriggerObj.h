#pragma once

#include <limits>

#include "engine/events/EventListener.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/Vector.h"

namespace studio {

class DocNode;

/// What conditions and actions share. The game registers its classes with the `ObjectFactory`.
class TriggerElement : public engine::Ref {
public:
    /// Reads the element's entry in a JSON scene.
    virtual void serialize(engine::JsonValue /*entry*/) {}
    /// Reads its data items in a binary scene.
    virtual void serialize(const DocNode& /*dataItems*/) {}
    /// Runs after the reading.
    virtual bool init() { return true; }
    virtual void removeAll() {}
};

class BaseTriggerCondition : public TriggerElement {
public:
    virtual bool detect() = 0;
};

class BaseTriggerAction : public TriggerElement {
public:
    virtual void done() = 0;
};

/// Runs its actions when one of its numbered custom events arrives and one of its conditions holds. It listens from the
/// moment it is read, through the `TriggerMng`.
class TriggerObj : public engine::Ref {
public:
    /// Null when `init` fails.
    static TriggerObj* create();

    virtual bool init() { return true; }
    /// True without conditions, and while disabled.
    virtual bool detect();
    /// Nothing while disabled.
    virtual void done();
    virtual void removeAll();
    virtual void serialize(engine::JsonValue trigger);
    virtual void serialize(const DocNode& trigger);
    unsigned getId() const { return _id; }

protected:
    bool _enabled = true;

private:
    void listenTo(int eventNumber);

    engine::Vector<BaseTriggerCondition*> _conditions;
    engine::Vector<BaseTriggerAction*> _actions;
    unsigned _id = std::numeric_limits<unsigned>::max();
    engine::Vector<engine::EventListener*> _listeners;
};

}  // namespace studio
