#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kHalfPi = kPi / 2;

/// A length or determinant below this counts as zero.
inline constexpr float kZeroTolerance = 2e-37f;

constexpr float degreesToRadians(float degrees) {
    return degrees * 0.01745329252f;
}
constexpr float radiansToDegrees(float radians) {
    return radians * 57.29577951f;
}

constexpr bool nearlyEqual(float a, float b) {
    return a - b < FLT_EPSILON && b - a < FLT_EPSILON;
}

/// Truncates toward zero and keeps the low eight bits; NaN and values beyond an int give 0.
constexpr std::uint8_t wrapToByte(float value) {
    return value > -2147483648.0f && value < 2147483648.0f ? static_cast<std::uint8_t>(static_cast<int>(value)) : 0;
}

/// The factor that makes a vector unit length, or 1 for a vector too short to have a direction.
inline float normalizingFactor(float lengthSquared, float shortest = kZeroTolerance) {
    const float length = std::sqrt(lengthSquared);
    return length < shortest ? 1.0f : 1.0f / length;
}

}  // namespace engine
