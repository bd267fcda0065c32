/*
 * Gives two actions the same progress by making them equally long: the constructor puts a
 * DelayTime behind the shorter one, and start, stop and update then go to both in turn.
 */
#include "engine/actions/composite/Spawn.h"

#include <algorithm>

#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Sequence.h"

namespace engine {
namespace {

FiniteTimeAction* paddedToMatch(FiniteTimeAction& action, const FiniteTimeAction& other) {
    const float shortfall = other.getDuration() - action.getDuration();
    // For actions of 1 and 3 seconds, the first becomes a sequence of itself and a wait of 2.
    // Equal lengths need no wrapping.
    return shortfall > 0 ? Sequence::createWithTwoActions(&action, DelayTime::create(shortfall)) : &action;
}

}  // namespace

Spawn::Spawn(FiniteTimeAction& first, FiniteTimeAction& second)
    : ActionPair(std::max(first.getDuration(), second.getDuration()), paddedToMatch(first, second),
                 paddedToMatch(second, first)) {}

Spawn* Spawn::clone() const {
    return createWithTwoActions(_first->clone(), _second->clone());
}

Spawn* Spawn::reverse() const {
    // Reversing a padded sequence moves its wait to the front, which lines up the ends.
    return createWithTwoActions(_first->reverse(), _second->reverse());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _first.start(target);
    _second.start(target);
}

void Spawn::stop() {
    _first.stop();
    _second.stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _first.update(t);
    _second.update(t);
}

}  // namespace engine
