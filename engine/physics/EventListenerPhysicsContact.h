#pragma once

#include <functional>

#include "engine/events/EventListenerCustom.h"
#include "engine/physics/PhysicsContact.h"

namespace engine {

class PhysicsBody;

/// Hears the phases of contacts. A false answer from the begin callback lets the shapes pass until they separate, and
/// one from the pre-solve callback for that step. Among several callbacks the last one called decides.
class EventListenerPhysicsContact : public EventListenerCustom {
public:
    static EventListenerPhysicsContact* create() { return makeAutoreleased<EventListenerPhysicsContact>(); }
    EventListenerPhysicsContact();

    bool checkAvailable() const override;
    EventListenerPhysicsContact* clone() const override { return copyCallbacksTo(create()); }
    /// Whether the contacts of this pair are of interest.
    virtual bool hitTest(PhysicsShape*, PhysicsShape*) const { return true; }

    std::function<bool(PhysicsContact&)> contactBeginCallback;
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> contactPreSolveCallback;
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> contactPostSolveCallback;
    std::function<void(PhysicsContact&)> contactSeparateCallback;

protected:
    EventListenerPhysicsContact* copyCallbacksTo(EventListenerPhysicsContact* copy) const;

private:
    void route(PhysicsContact& contact);
};

/// Hears the contacts between two bodies, for as long as both live.
class EventListenerPhysicsContactWithBodies : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithBodies* create(PhysicsBody* a, PhysicsBody* b);
    EventListenerPhysicsContactWithBodies(PhysicsBody* a, PhysicsBody* b);

    EventListenerPhysicsContact* clone() const override { return copyCallbacksTo(create(_bodyA, _bodyB)); }
    bool hitTest(PhysicsShape* a, PhysicsShape* b) const override;

private:
    WeakRef<PhysicsBody> _bodyA;
    WeakRef<PhysicsBody> _bodyB;
};

/// Hears the contacts between two shapes, for as long as both live.
class EventListenerPhysicsContactWithShapes : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithShapes* create(PhysicsShape* a, PhysicsShape* b);
    EventListenerPhysicsContactWithShapes(PhysicsShape* a, PhysicsShape* b);

    EventListenerPhysicsContact* clone() const override { return copyCallbacksTo(create(_shapeA, _shapeB)); }
    bool hitTest(PhysicsShape* a, PhysicsShape* b) const override;

private:
    WeakRef<PhysicsShape> _shapeA;
    WeakRef<PhysicsShape> _shapeB;
};

/// Hears the contacts in which either shape is of a group.
class EventListenerPhysicsContactWithGroup : public EventListenerPhysicsContact {
public:
    static EventListenerPhysicsContactWithGroup* create(int group);
    explicit EventListenerPhysicsContactWithGroup(int group) : _group(group) {}

    EventListenerPhysicsContact* clone() const override { return copyCallbacksTo(create(_group)); }
    bool hitTest(PhysicsShape* a, PhysicsShape* b) const override;

private:
    int _group;
};

}  // namespace engine
