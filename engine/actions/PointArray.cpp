#include "engine/actions/PointArray.h"

#include <algorithm>

namespace engine {

Vec2 cardinalSplinePoint(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float s = (1 - tension) / 2;
    return p0 * (s * (-t3 + 2 * t2 - t)) + p1 * (s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1)) +
           p2 * (s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2)) + p3 * (s * (t3 - t2));
}

PointArray* PointArray::reverse() const {
    return makeAutoreleased<PointArray>(std::vector<Vec2>(_points.rbegin(), _points.rend()));
}

Vec2 PointArray::getControlPointAtIndex(std::ptrdiff_t index) const {
    return _points.empty() ? Vec2::ZERO : _points[std::clamp<std::ptrdiff_t>(index, 0, count() - 1)];
}

void PointArray::insertControlPoint(const Vec2& point, std::ptrdiff_t index) {
    if (index >= 0 && index <= count()) _points.insert(_points.begin() + index, point);
}

void PointArray::replaceControlPoint(const Vec2& point, std::ptrdiff_t index) {
    if (index >= 0 && index < count()) _points[index] = point;
}

void PointArray::removeControlPointAtIndex(std::ptrdiff_t index) {
    if (index >= 0 && index < count()) _points.erase(_points.begin() + index);
}

Vec2 PointArray::splinePointAt(float t, float tension) const {
    if (count() < 2 || t == 1) return getControlPointAtIndex(count() - 1);

    const float place = t * static_cast<float>(count() - 1);
    const float whole = std::trunc(place);
    // Two segments beyond either end all four points are the end point. `fmax` also disposes of NaN.
    const auto segment = static_cast<std::ptrdiff_t>(std::fmin(std::fmax(whole, -2.0f), static_cast<float>(count())));
    return cardinalSplinePoint(getControlPointAtIndex(segment - 1), getControlPointAtIndex(segment),
                               getControlPointAtIndex(segment + 1), getControlPointAtIndex(segment + 2), tension,
                               place - whole);
}

}  // namespace engine
