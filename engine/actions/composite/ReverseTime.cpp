/*
 * Plays its own copy of an action backwards: `create` clones the argument, and start and stop
 * bracket the updates, which hand the copy 1 - t.
 */
#include "engine/actions/composite/ReverseTime.h"

#include "engine/actions/composite/Sequence.h"

namespace engine {

ReverseTime* ReverseTime::create(const FiniteTimeAction* action) {
    FiniteTimeAction* copy = action ? action->clone() : nullptr;
    return copy ? makeAutoreleased<ReverseTime>(*copy) : nullptr;
}

ActionInterval* ReverseTime::reverse() const {
    // Two reversals cancel out, so a copy of the inner action is already the forward version.
    FiniteTimeAction* copy = _inner->clone();
    auto* interval = dynamic_cast<ActionInterval*>(copy);
    return interval ? interval : Sequence::create(copy);  // An instant action needs an interval around it.
}

void ReverseTime::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner.start(target);
}

void ReverseTime::stop() {
    _inner.stop();
    ActionInterval::stop();
}

}  // namespace engine
