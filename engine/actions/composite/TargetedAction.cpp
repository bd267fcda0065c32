/*
 * Starts the inner action on the forced node, while the base class is started with the target it
 * was given.
 */
#include "engine/actions/composite/TargetedAction.h"

#include "engine/scene/Node.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* forcedTarget, FiniteTimeAction* action) {
    return action ? makeAutoreleased<TargetedAction>(forcedTarget, *action) : nullptr;
}

TargetedAction::TargetedAction(Node* forcedTarget, FiniteTimeAction& action)
    : ActionInterval(action.getDuration()), _inner(&action), _forcedTarget(forcedTarget) {}

// Defaulted after Node.h is included, so that the `RefPtr<Node>` is destroyed where Node is a
// complete type.
TargetedAction::~TargetedAction() = default;

void TargetedAction::setForcedTarget(Node* target) {
    _forcedTarget = target;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner.start(_forcedTarget);
}

}  // namespace engine
