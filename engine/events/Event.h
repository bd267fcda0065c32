#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/WeakRef.h"

namespace engine {

class Node;

/// Something that happened, on its way to the listeners. It belongs to its sender, usually on the stack; nobody on the
/// way retains it.
class Event : public Ref {
public:
    /// Scripts receive the numbers.
    enum class Type { Touch, Keyboard, Acceleration, Mouse, Focus, GameController, Custom };

    explicit Event(Type type) : _type(type) {}

    Type getType() const { return _type; }

    /// Keeps the event from the remaining listeners. Dispatching it again does not undo this.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

    /// The node of the listener being called; null for a listener with a fixed priority, or once the node is gone.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target);

    /// Free text that a listener may leave for the sender.
    const std::string& getResult() const { return _result; }
    void setResult(const std::string& result) { _result = result; }

private:
    friend class Director;  // Reuses its events, and clears their stop each time.

    Type _type;
    bool _stopped = false;
    WeakRef<Node> _currentTarget;
    std::string _result;
};

}  // namespace engine
