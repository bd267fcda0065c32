/*
 * Holds a width and a height with componentwise arithmetic, where each operator returns a new
 * value and only setSize changes one in place. Negative values are kept as given.
 */
#pragma once

#include "engine/math/Scalar.h"

namespace engine {

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float width, float height) : width(width), height(height) {}

    constexpr void setSize(float newWidth, float newHeight) { *this = {newWidth, newHeight}; }

    /// Equal within the float epsilon; `==` is exact.
    constexpr bool equals(const Size& s) const { return nearlyEqual(width, s.width) && nearlyEqual(height, s.height); }

    constexpr Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    constexpr Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    constexpr Size operator*(float factor) const { return {width * factor, height * factor}; }
    // The divisor is not checked; zero gives infinities or NaN.
    constexpr Size operator/(float divisor) const { return {width / divisor, height / divisor}; }
    constexpr bool operator==(const Size&) const = default;

    // Defined after the struct, because a constexpr object needs its type to be complete.
    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0, 0};

}  // namespace engine
