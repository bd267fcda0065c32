#pragma once

#include "engine/actions/composite/InnerAction.h"

namespace engine {

/// Plays an action from its end to its start.
class ReverseTime : public ActionInterval {
public:
    /// Plays a clone, and leaves `action` alone. Null when there is no clone.
    static ReverseTime* create(const FiniteTimeAction* action);

    explicit ReverseTime(FiniteTimeAction& action) : ActionInterval(action.getDuration()), _inner(&action) {}

    ReverseTime* clone() const override { return create(_inner.get()); }
    /// A clone of the action that is played.
    ActionInterval* reverse() const override;
    bool contains(const Action* action) const override { return action == this || _inner->contains(action); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { _inner.update(1 - t); }

private:
    InnerAction _inner;
};

}  // namespace engine
