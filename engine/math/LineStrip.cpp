/*
 * Turns a polyline into triangle strip vertices by pushing each point half a stroke to both sides.
 * A first pass places the pairs, and a second swaps those whose sides flipped, since a corner's
 * bisector may point to either side. With an offset, the vertices of the point before it must
 * already be in place.
 */
#include "engine/math/LineStrip.h"

#include <utility>

namespace engine {
namespace {

constexpr float kSharpAngle = degreesToRadians(70);
constexpr float kStraightAngle = degreesToRadians(170);

/// The unit direction in which the strip widens at point `i` of `total`.
Vec2 sideways(const Vec2* points, unsigned i, unsigned total) {
    if (i == 0) return (points[0] - points[1]).getNormalized().getPerp();
    if (i == total - 1) return (points[i - 1] - points[i]).getNormalized().getPerp();

    const Vec2 ahead = (points[i + 1] - points[i]).getNormalized();
    const Vec2 behind = (points[i - 1] - points[i]).getNormalized();
    const Vec2 bisector = ((ahead + behind) * 0.5f).getNormalized();
    const float angle = std::acos(ahead.dot(behind));
    if (angle < kSharpAngle) return bisector.getPerp();
    if (angle < kStraightAngle) return bisector;
    // Near a straight line the two directions almost cancel and their bisector is unreliable, so
    // the chord between the neighbours decides.
    return (points[i + 1] - points[i - 1]).getNormalized().getPerp();
}

/// Swaps the second pair of four vertices unless the diagonals of their quad cross.
void untwist(Vec2* quad) {
    float along = 0;
    const bool cross = Vec2::isLineIntersect(quad[0], quad[3], quad[1], quad[2], &along);
    if (!cross || along < 0 || along > 1) std::swap(quad[2], quad[3]);
}

}  // namespace

void ccVertexLineToPolygon(const Vec2* points, float stroke, Vec2* vertices, unsigned offset, unsigned count) {
    const unsigned total = offset + count;
    if (total <= 1) return;

    for (unsigned i = offset; i < total; ++i) {
        const Vec2 reach = sideways(points, i, total) * (stroke * 0.5f);
        vertices[2 * i] = points[i] + reach;
        vertices[2 * i + 1] = points[i] - reach;
    }
    // Starts one point early to join new points to old ones. Going forward matters, as each swap
    // changes the next quad.
    for (unsigned i = offset == 0 ? 0 : offset - 1; i + 1 < total; ++i)
        untwist(vertices + 2 * i);
}

bool ccVertexLineIntersect(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float* t) {
    return Vec2::isLineIntersect({ax, ay}, {bx, by}, {cx, cy}, {dx, dy}, t);
}

}  // namespace engine
