#pragma once

#include <array>
#include <vector>

#include "engine/math/Vec2.h"

namespace engine {
class PointArray;
}

/// The outlines of the shapes that draw nodes and immediate drawing share. A curve gives segments + 1 points, or none
/// when it has no segments or absurdly many.
namespace engine::curves {

inline constexpr float kCatmullRomTension = 0.5f;

std::array<Vec2, 4> rectangle(const Vec2& origin, const Vec2& destination);
/// Starts at `angle` radians and ends where it began.
std::vector<Vec2> circle(const Vec2& center, float radius, float angle, unsigned segments, float scaleX, float scaleY);
std::vector<Vec2> quadBezier(const Vec2& origin, const Vec2& control, const Vec2& destination, unsigned segments);
std::vector<Vec2> cubicBezier(const Vec2& origin, const Vec2& control1, const Vec2& control2, const Vec2& destination,
                              unsigned segments);
/// No points without control points.
std::vector<Vec2> cardinalSpline(const PointArray* controlPoints, float tension, unsigned segments);

}  // namespace engine::curves
