#pragma once

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// An action that a composite drives through `update` alone. The composite's time may pass over an instant action for
/// several steps; this sees to it that the action still runs only once for each start.
class InnerAction {
public:
    explicit InnerAction(FiniteTimeAction* action)
        : _action(action), _isInstant(dynamic_cast<ActionInstant*>(action) != nullptr) {}

    void start(Node* target) {
        _spent = false;
        _action->startWithTarget(target);
    }

    void update(float t) {
        if (!std::exchange(_spent, _isInstant)) _action->update(t);
    }

    void stop() { _action->stop(); }

    const FiniteTimeAction* get() const { return _action; }
    const FiniteTimeAction* operator->() const { return _action; }

private:
    RefPtr<FiniteTimeAction> _action;
    bool _isInstant;
    bool _spent = false;
};

}  // namespace engine
