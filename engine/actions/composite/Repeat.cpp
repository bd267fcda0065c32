/*
 * Drives an inner action through repeated runs in two ways. Repeat turns the progress given to
 * `update` into a count of whole runs plus a fraction, and needs `startWithTarget` first to reset
 * that count. RepeatForever works on frame time in `step` and restarts the inner action whenever
 * it is done.
 */
#include "engine/actions/composite/Repeat.h"

#include <cmath>

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return action ? makeAutoreleased<Repeat>(*action, times) : nullptr;
}

Repeat::Repeat(FiniteTimeAction& action, unsigned times)
    : ActionInterval(action.getDuration() * static_cast<float>(times)),
      _inner(&action),
      _times(times),
      _innerIsInstant(dynamic_cast<ActionInstant*>(&action) != nullptr) {}

void Repeat::setInnerAction(FiniteTimeAction* action) {
    // Refusing an action that contains this one keeps `contains` from recursing without end. Null
    // is accepted and makes `isDone` true.
    if (!action || !action->contains(this)) _inner = action;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completedRuns = 0;
    if (_inner) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    const RefPtr<FiniteTimeAction> inner = _inner;  // A callback inside it may replace it.
    if (!inner) return;

    if (_innerIsInstant) {
        while (t > 0 && !isDone())
            completeRun(*inner);
    } else if (_times == 0) {
        inner->update(0);
    } else {
        // Counting whole runs, not summed deadlines, keeps rounding from adding a run or losing one.
        const double runs = static_cast<double>(t) * _times;
        // With 4 runs and t = 0.6, `runs` is 2.4: two runs are completed and the third gets 0.4. A
        // run that ends exactly now stays at 1 until time moves on, except at t = 1.
        while (!isDone() && (t >= 1 || runs > _completedRuns + 1.0))
            completeRun(*inner);
        if (isDone()) return;
        inner->update(static_cast<float>(runs >= _completedRuns ? runs - _completedRuns : std::fmod(runs, 1.0)));
    }
}

void Repeat::completeRun(FiniteTimeAction& inner) {
    inner.update(1);
    ++_completedRuns;
    inner.stop();
    // A callback may have set another inner action, so the member is started, not the parameter.
    // If it is null, `isDone` is true and nothing starts.
    if (!isDone()) _inner->startWithTarget(_target);
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return action ? makeAutoreleased<RepeatForever>(*action) : nullptr;
}

void RepeatForever::setInnerAction(ActionInterval* action) {
    if (!action || !action->contains(this)) _inner = action;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    const RefPtr<ActionInterval> inner = _inner;  // A callback inside it may replace it.
    if (!inner) return;

    inner->step(dt);
    if (!inner->isDone()) return;

    // The time that overran this run belongs to the next.
    const float duration = inner->getDuration();
    float overrun = inner->getElapsed() - duration;
    // With a duration of 2, an overrun of 5 carries over 1. A zero duration carries over nothing,
    // as `fmod` by 0 gives NaN.
    if (overrun > duration) overrun = duration > 0 ? std::fmod(overrun, duration) : 0;
    inner->startWithTarget(_target);
    inner->step(0);
    inner->step(overrun);
}

}  // namespace engine
