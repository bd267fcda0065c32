/*
 * Splits one progress value between two actions. `startWithTarget` works out the split but starts
 * neither part. `update` picks the part, lets `switchTo` finish one and start the other when the
 * choice changes, and rescales the progress.
 */
#include "engine/actions/composite/Sequence.h"

namespace engine {

Sequence::Sequence(FiniteTimeAction& first, FiniteTimeAction& second)
    : ActionPair(first.getDuration() + second.getDuration(), &first, &second) {}

Sequence* Sequence::clone() const {
    return createWithTwoActions(_first->clone(), _second->clone());
}

Sequence* Sequence::reverse() const {
    return createWithTwoActions(_second->reverse(), _first->reverse());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _split = _first->getDuration() / _duration;
    _current = nullptr;
}

void Sequence::stop() {
    if (_current) _current->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const bool inFirst = t < _split;
    InnerAction& part = inFirst ? _first : _second;
    if (_current != &part) {
        switchTo(part);
    } else if (part->isDone()) {
        // A part that was just switched to skips this test, so it gets at least one update.
        return;
    }

    const float begin = inFirst ? 0 : _split;
    const float share = inFirst ? _split : 1 - _split;
    // With parts of 1 and 3 seconds the split is 0.25, and t = 0.5 gives the second part 0.25 /
    // 0.75, about 0.33. A part without length goes straight to its end.
    part.update(share == 0 ? 1 : (t - begin) / share);
}

void Sequence::switchTo(InnerAction& part) {
    if (&part == &_second) {
        // The first action completes even when time jumped right over it.
        if (!_current) _first.start(_target);
        _first.update(1);
        _first.stop();
    } else if (_current) {
        // Time is running backwards.
        _second.update(0);
        _second.stop();
    }
    _current = &part;
    part.start(_target);
}

}  // namespace engine
