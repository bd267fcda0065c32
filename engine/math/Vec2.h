#pragma once

#include "engine/math/Scalar.h"

namespace engine {

/// A point, a direction or an anchor in the plane.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : x(x), y(y) {}

    constexpr void set(float newX, float newY) { *this = {newX, newY}; }
    constexpr void add(const Vec2& v) { *this += v; }
    constexpr void subtract(const Vec2& v) { *this -= v; }
    constexpr void scale(float factor) { *this *= factor; }
    constexpr void negate() { *this = -*this; }

    constexpr float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    constexpr float cross(const Vec2& v) const { return x * v.y - y * v.x; }
    constexpr float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }
    float distance(const Vec2& v) const { return (v - *this).length(); }

    /// The zero vector stays zero.
    void normalize() { *this = getNormalized(); }
    Vec2 getNormalized() const { return *this * normalizingFactor(lengthSquared()); }

    /// This vector turned a quarter counter-clockwise.
    constexpr Vec2 getPerp() const { return {-y, x}; }

    /// Equal within the float epsilon; `==` is exact.
    constexpr bool equals(const Vec2& v) const { return nearlyEqual(x, v.x) && nearlyEqual(y, v.y); }

    /// This point turned counter-clockwise about `pivot`.
    Vec2 rotateByAngle(const Vec2& pivot, float radians) const;

    /// Crosses the infinite lines AB and CD. `s` and `t` receive the place of the crossing along each: 0 at its first
    /// point, 1 at its second.
    static bool isLineIntersect(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float* s = nullptr,
                                float* t = nullptr);

    constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    friend constexpr Vec2 operator*(float factor, const Vec2& v) { return v * factor; }
    constexpr Vec2& operator+=(const Vec2& v) { return *this = *this + v; }
    constexpr Vec2& operator-=(const Vec2& v) { return *this = *this - v; }
    constexpr Vec2& operator*=(float factor) { return *this = *this * factor; }
    constexpr bool operator==(const Vec2&) const = default;

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
};

inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};

}  // namespace engine
