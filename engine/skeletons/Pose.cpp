/*
 * Converts poses to matrices and back, and supplies the blends and curve values that sample in
 * Pose.h combines.
 */
#include "engine/skeletons/Pose.h"

#include <cmath>

namespace engine::skeletons {
namespace {

// One coordinate of a cubic curve fixed at 0 and 1, so only the two inner handles are passed.
float bezier(float handle1, float handle2, float t) {
    const float rest = 1 - t;
    return 3 * rest * t * (rest * handle1 + t * handle2) + t * t * t;
}

}  // namespace

AffineTransform Pose::matrix() const {
    const float x = degreesToRadians(angleX);
    const float y = degreesToRadians(angleY);
    return {std::cos(x) * scale.x,
            std::sin(x) * scale.x,
            -std::sin(y) * scale.y,
            std::cos(y) * scale.y,
            position.x,
            position.y};
}

// Scales come from hypot and are never negative; a mirrored axis shows in its angle instead, so a
// = -1, b = 0 gives 180 degrees and scale 1.
Pose Pose::fromMatrix(const AffineTransform& m) {
    return {{m.tx, m.ty},
            radiansToDegrees(std::atan2(m.b, m.a)),
            radiansToDegrees(std::atan2(-m.c, m.d)),
            {std::hypot(m.a, m.b), std::hypot(m.c, m.d)}};
}

float mixAngles(float from, float to, float share) {
    // From 350 to 10 the remainder is 20, not -340, so half way is 360; the result is not wrapped.
    return from + std::remainder(to - from, 360.0f) * share;
}

Pose mix(const Pose& from, const Pose& to, float share) {
    return {from.position + (to.position - from.position) * share, mixAngles(from.angleX, to.angleX, share),
            mixAngles(from.angleY, to.angleY, share), from.scale + (to.scale - from.scale) * share};
}

Color4F mix(const Color4F& from, const Color4F& to, float share) {
    return {std::lerp(from.r, to.r, share), std::lerp(from.g, to.g, share), std::lerp(from.b, to.b, share),
            std::lerp(from.a, to.a, share)};
}

float Curve::at(float progress) const {
    // Stepped stays at 0, which holds the key's value until the next key.
    if (kind != Kind::Bezier) return kind == Kind::Linear ? progress : 0;
    constexpr int kHalvings = 18;
    float low = 0;
    float high = 1;
    // Searches for the parameter whose x equals progress; 18 halvings narrow it to 1/262144. The y
    // handles then give the result.
    for (int i = 0; i < kHalvings; ++i) {
        const float middle = (low + high) / 2;
        (bezier(handles[0], handles[2], middle) < progress ? low : high) = middle;
    }
    return bezier(handles[1], handles[3], low);
}

}  // namespace engine::skeletons
