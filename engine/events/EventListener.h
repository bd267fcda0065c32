#pragma once

#include <string>
#include <utility>

#include "engine/foundation/Ref.h"
#include "engine/foundation/WeakRef.h"

namespace engine {

class Event;
class EventDispatcher;
class Node;

/// Holds the callbacks for one kind of event. The dispatcher retains it while it is registered; it retains neither its
/// node nor anything else.
class EventListener : public Ref {
public:
    /// Scripts pass the numbers.
    enum class Type { TouchOneByOne = 1, TouchAllAtOnce, Keyboard, Mouse, Acceleration, Focus, Custom = 8 };

    /// Whether it has the callbacks it needs. The dispatcher refuses a listener that has not.
    virtual bool checkAvailable() const = 0;
    /// An autoreleased, unregistered listener with the same callbacks.
    virtual EventListener* clone() const = 0;

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }

    Type getType() const { return _type; }
    /// The name under which the dispatcher files it.
    const std::string& getListenerID() const { return _listenerId; }
    bool isRegistered() const { return _dispatcher != nullptr; }
    bool isPaused() const { return _paused; }
    int getFixedPriority() const { return _fixedPriority; }
    /// Null for a listener with a fixed priority.
    Node* getAssociatedNode() const { return _node; }

protected:
    EventListener(Type type, std::string listenerId) : _type(type), _listenerId(std::move(listenerId)) {}

    void setListenerID(const std::string& listenerId) { _listenerId = listenerId; }

private:
    friend class EventDispatcher;

    /// Receives every event but touches. A custom event may bear any listener's id, so each kind checks the type.
    virtual void onEvent(Event&) {}

    Type _type;
    std::string _listenerId;
    bool _enabled = true;

    // The dispatcher's bookkeeping.
    EventDispatcher* _dispatcher = nullptr;
    WeakRef<Node> _node;             ///< Watched, because a dying node tells only its own dispatcher.
    const Node* _nodeKey = nullptr;  ///< The same node, still known while it dies.
    int _fixedPriority = 0;
    bool _paused = true;
    bool _waiting = false;  ///< Added during a dispatch, and not yet filed.
    size_t _slot = 0;       ///< Its index in the list that holds it.
};

}  // namespace engine
