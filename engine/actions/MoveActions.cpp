#include "engine/actions/MoveActions.h"

#include "engine/actions/easing/EasingCurves.h"
#include "engine/scene/Node.h"

namespace engine {

void StackingMove::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _startPosition = _lastPosition = target->getPosition();
}

void StackingMove::placeAtOffset(const Vec2& offset) {
    Node* target = _target;
    if (!target) return;
    _startPosition += target->getPosition() - _lastPosition;
    _lastPosition = _startPosition + offset;
    target->setPosition(_lastPosition);
}

void MoveBy::update(float t) {
    placeAtOffset(_delta * t);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    _delta = _destination - startPosition();
}

void JumpBy::update(float t) {
    const float hop = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    placeAtOffset(_delta * t + Vec2(0, 4 * _height * hop * (1 - hop)));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _destination - startPosition();
}

BezierBy* BezierBy::reverse() const {
    const auto& [end, first, second] = _curve;
    return create(_duration, {-end, second - end, first - end});
}

void BezierBy::update(float t) {
    const auto& [end, first, second] = _curve;
    placeAtOffset({cubicBezierValue(0, first.x, second.x, end.x, t), cubicBezierValue(0, first.y, second.y, end.y, t)});
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const auto& [end, first, second] = _absoluteCurve;
    _curve = {end - startPosition(), first - startPosition(), second - startPosition()};
}

CircleBy::CircleBy(float duration, const Vec2& center, const Vec2& start, float radians, bool clockwise)
    : ActionInterval(duration),
      _center(center),
      _radius(center.distance(start)),
      _startAngle(static_cast<float>(std::atan2(double{start.y - center.y}, double{start.x - center.x}))),
      _sweep(clockwise ? -radians : radians) {}

void CircleBy::update(float t) {
    if (!_target) return;
    const double angle = _startAngle + _sweep * t;
    const Vec2 arm(static_cast<float>(_radius * std::cos(angle)), static_cast<float>(_radius * std::sin(angle)));
    _target->setPosition(_center + arm);
}

}  // namespace engine
