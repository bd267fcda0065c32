/*
 * Rotates points about a pivot and finds where two lines cross, using cross products.
 */
#include "engine/math/Vec2.h"

namespace engine {

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float radians) const {
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    const Vec2 arm = *this - pivot;
    return {pivot.x + arm.x * cosine - arm.y * sine, pivot.y + arm.y * cosine + arm.x * sine};
}

bool Vec2::isLineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s, float* t) {
    const Vec2 first = b - a;
    const Vec2 second = d - c;
    const float denominator = first.cross(second);
    // Parallel lines have a zero denominator; `s` and `t` are then left untouched.
    if (a == b || c == d || denominator == 0) return false;
    // AB from (0,0) to (2,0) and CD from (1,-1) to (1,1) give 2 / 4 = 0.5.
    if (s) *s = second.cross(a - c) / denominator;
    if (t) *t = first.cross(a - c) / denominator;
    return true;
}

}  // namespace engine
