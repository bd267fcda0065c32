#pragma once

#include <algorithm>

namespace engine::extension {

/// The ends of a slider or a knob. An end that would cross the other pushes that one to 1 beyond itself.
struct ValueRange {
    float minimum = 0;
    float maximum = 0;

    void setMinimum(float value) {
        minimum = value;
        if (value >= maximum) maximum = value + 1;
    }

    void setMaximum(float value) {
        maximum = value;
        if (value <= minimum) minimum = value - 1;
    }

    float length() const { return maximum - minimum; }
    /// What is not a number becomes the minimum.
    float clamp(float value) const { return std::min(maximum, std::max(minimum, value)); }
    float fractionAt(float value) const { return length() > 0 ? (value - minimum) / length() : 0; }
};

}  // namespace engine::extension
