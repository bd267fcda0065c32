#include "engine/actions/SplineActions.h"

#include "engine/scene/Node.h"

namespace engine {

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
    return makeInitialized<CardinalSplineTo>(&CardinalSplineTo::initWithDuration, duration, points, tension);
}

bool CardinalSplineTo::initWithDuration(float duration, PointArray* points, float tension) {
    if (!points) return false;
    _points = points;
    _tension = tension;
    return ActionInterval::initWithDuration(duration);
}

void CardinalSplineTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _lastPosition = target->getPosition();
    _outsideMoves = Vec2::ZERO;
}

void CardinalSplineTo::update(float t) {
    if (!_target || !_points || _points->count() == 0) return;
    _outsideMoves += _target->getPosition() - _lastPosition;
    updatePosition(_points->splinePointAt(t, _tension) + _outsideMoves);
}

void CardinalSplineTo::updatePosition(const Vec2& point) {
    _lastPosition = point;
    if (_target) _target->setPosition(point);
}

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
    return makeInitialized<CardinalSplineBy>(&CardinalSplineBy::initWithDuration, duration, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* target) {
    CardinalSplineTo::startWithTarget(target);
    if (target) _startPosition = target->getPosition();
}

PointArray* CardinalSplineBy::wayBack() const {
    PointArray* points = reversedPoints();
    if (!points) return nullptr;

    // The way back also undoes the first point's own offset, so it ends where the target started.
    const Vec2 shift = points->getControlPointAtIndex(0) + points->getControlPointAtIndex(points->count() - 1);
    for (std::ptrdiff_t i = 0; i < points->count(); ++i)
        points->replaceControlPoint(points->getControlPointAtIndex(i) - shift, i);
    return points;
}

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
    return makeInitialized<CatmullRomTo>(&CatmullRomTo::initWithDuration, duration, points);
}

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
    return makeInitialized<CatmullRomBy>(&CatmullRomBy::initWithDuration, duration, points);
}

}  // namespace engine
