#include "engine/renderer/Curves.h"

#include <cmath>

#include "engine/actions/PointArray.h"
#include "engine/math/Scalar.h"

namespace engine::curves {
namespace {

/// More than this is a wild number, such as a negative one from a script.
constexpr unsigned kMaxSegments = 1u << 20;

template <class Curve>
std::vector<Vec2> sample(unsigned segments, Curve pointAt) {
    std::vector<Vec2> points;
    if (segments == 0 || segments > kMaxSegments) return points;
    points.reserve(segments + 2);  // A circle may be joined to its centre.
    for (unsigned i = 0; i <= segments; ++i) {
        points.push_back(pointAt(static_cast<float>(i) / static_cast<float>(segments)));
    }
    return points;
}

}  // namespace

std::array<Vec2, 4> rectangle(const Vec2& origin, const Vec2& destination) {
    return {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
}

std::vector<Vec2> circle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY) {
    return sample(segments, [&](float t) {
        const float radians = 2 * kPi * t + angle;
        return center + Vec2(std::cos(radians) * scaleX, std::sin(radians) * scaleY) * radius;
    });
}

std::vector<Vec2> quadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments) {
    return sample(segments, [&](float t) {
        const float u = 1 - t;
        return origin * (u * u) + control * (2 * u * t) + destination * (t * t);
    });
}

std::vector<Vec2> cubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                              unsigned segments) {
    return sample(segments, [&](float t) {
        const float u = 1 - t;
        return origin * (u * u * u) + control1 * (3 * u * u * t) + control2 * (3 * u * t * t) +
               destination * (t * t * t);
    });
}

std::vector<Vec2> cardinalSpline(const PointArray* controlPoints, float tension, unsigned segments) {
    if (!controlPoints || controlPoints->count() == 0) return {};
    // Here a spline has as many stretches as control points, one more than in the spline actions: its last stretch
    // overshoots the final point a little and returns to it.
    const std::ptrdiff_t stretches = controlPoints->count();
    return sample(segments, [&](float t) {
        const float along = t * static_cast<float>(stretches);
        const std::ptrdiff_t index = std::min(static_cast<std::ptrdiff_t>(along), stretches - 1);
        const auto point = [&](int offset) { return controlPoints->getControlPointAtIndex(index + offset); };
        return cardinalSplinePoint(point(-1), point(0), point(1), point(2), tension, along - static_cast<float>(index));
    });
}

}  // namespace engine::curves
