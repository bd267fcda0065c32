/*
 * Implements the transform functions that need trigonometry, a division or the bounds of a
 * rectangle.
 */
#include "engine/math/AffineTransform.h"

namespace engine {
namespace {

// Compares all four corners, since a rotation or mirroring can make any of them the outermost: a 2
// by 1 rectangle turned by a quarter becomes 1 by 2.
template <class Mapping>
Rect boundsOfCorners(const Rect& rect, Mapping map) {
    const Vec2 a = map({rect.getMinX(), rect.getMinY()});
    const Vec2 b = map({rect.getMaxX(), rect.getMinY()});
    const Vec2 c = map({rect.getMinX(), rect.getMaxY()});
    const Vec2 d = map({rect.getMaxX(), rect.getMaxY()});
    const auto [left, right] = std::minmax({a.x, b.x, c.x, d.x});
    const auto [bottom, top] = std::minmax({a.y, b.y, c.y, d.y});
    return {left, bottom, right - left, top - bottom};
}

}  // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    return boundsOfCorners(rect, [&](const Vec2& corner) { return PointApplyAffineTransform(corner, t); });
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    return boundsOfCorners(rect, [&](const Vec2& corner) { return PointApplyTransform(corner, transform); });
}

// The rotation acts on a point before `t` does, so the translation is unchanged.
AffineTransform AffineTransformRotate(const AffineTransform& t, float radians) {
    const float s = std::sin(radians);
    const float k = std::cos(radians);
    return {k * t.a + s * t.c, k * t.b + s * t.d, k * t.c - s * t.a, k * t.d - s * t.b, t.tx, t.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    // The inverse of the determinant. A scale of 2 with `tx` 6 has `k` = 0.25, and inverts to a
    // scale of 0.5 with `tx` -3.
    const float k = 1 / (t.a * t.d - t.b * t.c);
    return {t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

}  // namespace engine
