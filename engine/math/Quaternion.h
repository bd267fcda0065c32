#pragma once

namespace engine {

struct Mat4;

/// A rotation in space; the identity by default.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    static const Quaternion& identity();
    static void createFromRotationMatrix(const Mat4& m, Quaternion* dst);

    /// Spherical interpolation, approximated without trigonometry or division. `t` is not clamped.
    static void slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst);

    constexpr bool isZero() const { return x == 0 && y == 0 && z == 0 && w == 0; }
    void normalize();

    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
