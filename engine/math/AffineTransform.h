/*
 * Represents 2D affine transforms as six floats, and applies, combines and inverts them or
 * converts them to and from `Mat4`. Results are returned as new values, except by the two
 * conversions, which write through a pointer.
 */
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Rect.h"

namespace engine {

/// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct AffineTransform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    constexpr bool operator==(const AffineTransform&) const = default;

    static const AffineTransform IDENTITY;
};

// Defined outside the struct, because a constexpr object needs its type to be complete.
inline constexpr AffineTransform AffineTransform::IDENTITY{};

constexpr Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    // In double, so that the sums are rounded to float once, at the end.
    const double x = point.x;
    const double y = point.y;
    return {static_cast<float>(t.a * x + t.c * y + t.tx), static_cast<float>(t.b * x + t.d * y + t.ty)};
}

constexpr Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform) {
    // A w of 1 lets the translation count. The mapped z and w are dropped, with no perspective
    // division.
    const Vec4 mapped = transform * Vec4(point.x, point.y, 0, 1);
    return {mapped.x, mapped.y};
}

/// The bounding box of the four mapped corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);

/// Moves `t` along its own axes.
constexpr AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset passes through the linear part: under a scale of 2, moving by 3 adds 6 to `tx`.
    return {t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float radians);

/// Applies `t1` first, then `t2`.
constexpr AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    // A move by 1 followed by a scale of 2 gives a `tx` of 2.
    return {t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,           t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

// With column vectors, as in `PointApplyTransform`, `m2` acts first, the opposite order to
// `AffineTransformConcat`.
constexpr Mat4 TransformConcat(const Mat4& m1, const Mat4& m2) {
    return m1 * m2;
}

/// A singular transform gives entries that are not finite.
AffineTransform AffineTransformInvert(const AffineTransform& t);

constexpr void AffineTransformToMat4(const AffineTransform& t, Mat4* transform) {
    *transform = Mat4(t.a, t.c, 0, t.tx, t.b, t.d, 0, t.ty, 0, 0, 1, 0, 0, 0, 0, 1);
}

constexpr void Mat4ToAffineTransform(const Mat4& transform, AffineTransform* t) {
    // The array is stored column by column, so the translation is at 12 and 13. The parts for z
    // and w are lost.
    const float* m = transform.m;
    *t = {m[0], m[1], m[4], m[5], m[12], m[13]};
}

}  // namespace engine
