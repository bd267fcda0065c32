/*
 * Reads animated values at a given time. A lookup finds the key in force, and each curved value
 * then moves towards the next key's along its own curve, while the rest hold until that key.
 */
#include "engine/skeletons/spine/Timeline.h"

#include <algorithm>

namespace spine {
namespace {

float bezier(float p0, float p1, float p2, float p3, float u) {
    const float rest = 1 - u;
    return rest * rest * rest * p0 + 3 * rest * rest * u * p1 + 3 * rest * u * u * p2 + u * u * u * p3;
}

}  // namespace

float Curve::at(float time, float time0, float time1, float value0, float value1) const {
    // Keys at the same time would otherwise divide by zero below.
    if (kind == Kind::Stepped || time1 <= time0) return value0;
    if (kind == Kind::Linear) return value0 + (value1 - value0) * (time - time0) / (time1 - time0);
    // The time of a curve grows with its parameter, so halving finds the parameter.
    constexpr int kHalvings = 20;
    // Twenty halvings narrow the parameter to about a millionth.
    float low = 0;
    float high = 1;
    for (int i = 0; i < kHalvings; ++i) {
        const float middle = (low + high) / 2;
        (bezier(time0, x1, x2, time1, middle) < time ? low : high) = middle;
    }
    return bezier(value0, y1, y2, value1, (low + high) / 2);
}

// Needs ascending times. A key counts from its exact time, and of equal times the last wins: with
// 0, 1, 1, 2, time 1 gives key 2.
int Timeline::keyAt(float time) const {
    return static_cast<int>(std::ranges::upper_bound(times, time) - times.begin()) - 1;
}

bool Timeline::sample(float time, std::span<float> out) const {
    const int key = keyAt(time);
    if (key < 0) return false;
    const float* value = &values[static_cast<std::size_t>(key) * stride];
    const bool last = key + 1 == static_cast<int>(times.size());
    for (int i = 0; i < stride; ++i) {
        if (last || i >= curved) {
            out[i] = value[i];
        } else {
            const Curve& curve = curves[static_cast<std::size_t>(key) * curved + i];
            out[i] = curve.at(time, times[key], times[key + 1], value[i], value[i + stride]);
        }
    }
    return true;
}

// Needs a key of 0 or more; the last has nothing to move towards.
float Timeline::share(int key, float time) const {
    if (key + 1 >= static_cast<int>(times.size())) return 0;
    return curves[key].at(time, times[key], times[key + 1], 0, 1);
}

}  // namespace spine
