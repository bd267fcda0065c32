/*
 * Wraps an interval action and changes only the progress that reaches it. `initWithAction` takes
 * the action and its duration, and start and stop are passed through. A subclass bends `t` and
 * hands the result to `ActionEase::update`.
 */
#include "engine/actions/easing/EaseActions.h"

namespace engine {

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_inner) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // With curves that overshoot, `t` can lie below 0 or above 1 here.
    if (_inner) _inner->update(t);
}

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    // The base comes first, so that a null action fails before the rate is stored.
    if (!ActionEase::initWithAction(action)) return false;
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period) {
    if (!ActionEase::initWithAction(action)) return false;
    _period = period;
    return true;
}

EaseBezierAction* EaseBezierAction::create(ActionInterval* action) {
    return makeInitialized<EaseBezierAction>(&ActionEase::initWithAction, action);
}

EaseBezierAction* EaseBezierAction::clone() const {
    EaseBezierAction* copy = create(clonedInner());
    // A new ease starts out with the straight line, so the curve has to be copied.
    if (copy) copy->_values = _values;
    return copy;
}

EaseBezierAction* EaseBezierAction::reverse() const {
    EaseBezierAction* backwards = create(reversedInner());
    if (backwards) backwards->setBezierParamer(_values[3], _values[2], _values[1], _values[0]);
    return backwards;
}

void EaseBezierAction::update(float t) {
    // `t` is the curve's own parameter, so no x has to be solved for.
    ActionEase::update(cubicBezierValue(_values[0], _values[1], _values[2], _values[3], t));
}

}  // namespace engine
