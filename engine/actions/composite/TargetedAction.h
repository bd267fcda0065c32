#pragma once

#include "engine/actions/composite/InnerAction.h"

namespace engine {

/// Runs an action on a fixed node instead of its own target, so that one sequence can drive several nodes.
class TargetedAction : public ActionInterval {
public:
    /// Null without an action. Without a node the action runs on nothing.
    static TargetedAction* create(Node* forcedTarget, FiniteTimeAction* action);

    TargetedAction(Node* forcedTarget, FiniteTimeAction& action);
    ~TargetedAction() override;

    Node* getForcedTarget() const { return _forcedTarget; }
    /// Takes effect at the next start.
    void setForcedTarget(Node* target);

    TargetedAction* clone() const override { return create(_forcedTarget, _inner->clone()); }
    TargetedAction* reverse() const override { return create(_forcedTarget, _inner->reverse()); }
    bool contains(const Action* action) const override { return action == this || _inner->contains(action); }
    void startWithTarget(Node* target) override;
    /// Keeps its own target.
    void stop() override { _inner.stop(); }
    void update(float t) override { _inner.update(t); }

private:
    InnerAction _inner;
    RefPtr<Node> _forcedTarget;
};

}  // namespace engine
