/*
 * Keeps an action's target and turns frame times into progress for an interval. Starting an
 * interval rewinds it, and each step passes update a progress from 0 to 1.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cfloat>

#include "engine/scene/Node.h"

namespace engine {

std::string Action::description() const {
    return "<Action | Tag = " + std::to_string(_tag);
}

void Action::startWithTarget(Node* target) {
    _originalTarget = _target = target;
}

void Action::setTarget(Node* target) {
    _target = target;
}

void Action::setOriginalTarget(Node* target) {
    _originalTarget = target;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration == 0 ? FLT_EPSILON : duration;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    _elapsed = _firstTick ? 0 : _elapsed + dt;
    _firstTick = false;
    // A duration of 0 or less can be stored through setDuration, and must not reach the division.
    const float progress = _elapsed / std::max(_duration, FLT_EPSILON);
    update(progress < 1 ? std::max(progress, 0.0f) : 1);  // NaN counts as the end.
}

}  // namespace engine
