#include "engine/math/Quaternion.h"

#include "engine/math/Mat4.h"

namespace engine {
namespace {

constexpr float kShortestNorm = 1e-6f;

float dot(const Quaternion& a, const Quaternion& b) {
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

Quaternion scaled(const Quaternion& q, float factor) {
    return {q.x * factor, q.y * factor, q.z * factor, q.w * factor};
}

/// The series for sin(uθ) / (u sin θ), given the versine of θ.
float sineRatio(float u, float versine) {
    const float square = u * u;
    float ratio = -0.00158730159f + (square - 16) * (0.0000440917108f * versine);
    ratio = 0.0333333333f + ratio * (square - 9) * versine;
    ratio = -0.333333333f + ratio * (square - 4) * versine;
    return 1 + ratio * (square - 1) * versine;
}

}  // namespace

const Quaternion& Quaternion::identity() {
    static constexpr Quaternion kIdentity;
    return kIdentity;
}

void Quaternion::createFromRotationMatrix(const Mat4& m, Quaternion* dst) {
    m.getRotation(dst);
}

void Quaternion::normalize() {
    *this = scaled(*this, normalizingFactor(dot(*this, *this), kShortestNorm));
}

void Quaternion::slerp(const Quaternion& q1, const Quaternion& q2, float t, Quaternion* dst) {
    if (t == 0 || t == 1 || q1 == q2) {
        *dst = t == 1 ? q2 : q1;
        return;
    }
    const float cosine = dot(q1, q2);
    const float sign = cosine >= 0 ? 1.0f : -1.0f;
    const float halfY = 1 + sign * cosine;

    // Interpolate between the arc's midpoint and its nearer end: over half the angle the series converges quickly.
    const float offset = t - 0.5f;
    const float distance = std::abs(offset);
    const float u = 2 * distance;

    // One Newton step toward half the secant of the half angle.
    float halfSecant = 1.09f - (0.476537f - 0.0903321f * halfY) * halfY;
    halfSecant *= 1.5f - halfY * halfSecant * halfSecant;
    const float versine = 1 - halfY * halfSecant;

    const float middle = (1 - u) * sineRatio(1 - u, versine) * halfSecant;
    const float endRatio = sineRatio(u, versine);
    const Quaternion a = scaled(q1, sign * (middle + (distance - offset) * endRatio));
    const Quaternion b = scaled(q2, middle + (distance + offset) * endRatio);
    const Quaternion sum(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);

    // This also absorbs small errors in the length of the inputs.
    *dst = scaled(sum, 1.5f - 0.5f * dot(sum, sum));
}

}  // namespace engine
