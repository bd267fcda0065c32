/*
 * Places the target by a count of updates: each call to `update` moves it one fixed angle further,
 * whatever time is passed in.
 */
#include "game/actions/CCCircleBy.h"

#include <cmath>

#include "engine/main-loop/Director.h"
#include "engine/scene/Node.h"

using engine::Vec2;

CCCircleBy* CCCircleBy::create(const Vec2& centre, const Vec2& startPoint, bool fromTop, float duration, float angle) {
    return engine::makeInitialized<CCCircleBy>(&CCCircleBy::init, centre, startPoint, fromTop, duration, angle);
}

bool CCCircleBy::init(const Vec2& centre, const Vec2& startPoint, bool fromTop, float duration, float angle) {
    const double frames = duration / engine::Director::getInstance()->getAnimationInterval();
    _centre = centre;
    _radius = centre.distance(startPoint);
    // At 60 frames a second, 1 second and an angle of 6 give 0.1 for each frame. A duration of
    // zero would divide by zero.
    _anglePerFrame = frames != 0 ? static_cast<float>(angle / frames) : 0;
    _frame = 1;
    _fromTop = fromTop;
    return initWithDuration(duration);
}

void CCCircleBy::update(float) {
    const double angle = _anglePerFrame * _frame++;
    // Sine for x and cosine for y put angle zero at the top; subtracting the offset starts at the
    // bottom.
    const Vec2 offset(static_cast<float>(_radius * std::sin(angle)), static_cast<float>(_radius * std::cos(angle)));
    if (_target) _target->setPosition(_fromTop ? _centre + offset : _centre - offset);
}
