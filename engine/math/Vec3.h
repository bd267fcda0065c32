/*
 * Holds three floats as a plain value for points and directions, with the usual vector arithmetic.
 * The binary operators and getCross() build a new vector, and the named mutators and compound
 * assignments store that result over the old one. A change to one of those operators therefore
 * reaches both forms.
 */
#pragma once

#include "engine/math/Scalar.h"

namespace engine {

/// A point or a direction in space.
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}

    constexpr void set(float newX, float newY, float newZ) { *this = {newX, newY, newZ}; }
    constexpr void add(const Vec3& v) { *this += v; }
    constexpr void subtract(const Vec3& v) { *this -= v; }
    // The difference is complete before `dst` is written, so `dst` may point at `a` or `b`.
    static constexpr void subtract(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = a - b; }
    constexpr void scale(float factor) { *this *= factor; }
    constexpr void negate() { *this = -*this; }

    constexpr float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static constexpr float dot(const Vec3& a, const Vec3& b) { return a.dot(b); }

    // The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped it
    // gives (0,0,-1).
    constexpr Vec3 getCross(const Vec3& v) const { return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x}; }
    constexpr void cross(const Vec3& v) { *this = getCross(v); }
    static constexpr void cross(const Vec3& a, const Vec3& b, Vec3* dst) { *dst = a.getCross(b); }

    constexpr float lengthSquared() const { return dot(*this); }
    float length() const { return std::sqrt(lengthSquared()); }

    /// The zero vector stays zero.
    void normalize() { *this = getNormalized(); }
    Vec3 getNormalized() const { return *this * normalizingFactor(lengthSquared()); }

    constexpr Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float factor) const { return {x * factor, y * factor, z * factor}; }
    constexpr Vec3 operator/(float divisor) const { return {x / divisor, y / divisor, z / divisor}; }
    friend constexpr Vec3 operator*(float factor, const Vec3& v) { return v * factor; }
    constexpr Vec3& operator+=(const Vec3& v) { return *this = *this + v; }
    constexpr Vec3& operator-=(const Vec3& v) { return *this = *this - v; }
    constexpr Vec3& operator*=(float factor) { return *this = *this * factor; }
    // Compares component by component without a tolerance, so results of rounding rarely match and
    // a NaN equals nothing.
    constexpr bool operator==(const Vec3&) const = default;

    static const Vec3 ZERO;
};

// Defined out here because Vec3 is still incomplete inside its own body. `inline` lets several
// source files include the definition.
inline constexpr Vec3 Vec3::ZERO{0, 0, 0};

}  // namespace engine
