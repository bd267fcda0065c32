/*
 * Degree-based wrappers round the standard radian functions, and a wrap into a single turn.
 */
#pragma once

#include <cmath>
#include <numbers>

/// Angles in degrees, counter-clockwise, as skeleton files give them.
namespace spine {

inline constexpr float kRadians = std::numbers::pi_v<float> / 180;

inline float cosDeg(float degrees) {
    return std::cos(degrees * kRadians);
}

inline float sinDeg(float degrees) {
    return std::sin(degrees * kRadians);
}

inline float atan2Deg(float y, float x) {
    return std::atan2(y, x) / kRadians;
}

/// Into (-180, 180].
inline float wrapDegrees(float degrees) {
    // The remainder keeps its sign and stays within one turn, so one correction is enough: 190
    // becomes -170, and -180 becomes 180.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) return degrees - 360;
    if (degrees <= -180) return degrees + 360;
    return degrees;
}

}  // namespace spine
