#pragma once

#include <algorithm>
#include <optional>

#include "engine/3d/formats/ModelRecords.h"

namespace engine {

/// Key frames of a vector, joined by straight lines, or of a rotation, joined by arcs.
template <class Value>
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// The times ascend.
    explicit AnimationCurve(std::vector<AnimationKey<Value>> keys) : _keys(std::move(keys)) {}

    /// Holds the first and the last value beyond the ends. Nothing for a curve without keys.
    std::optional<Value> evaluate(float time) const {
        if (_keys.empty()) return std::nullopt;
        if (_keys.size() == 1 || !(time > _keys.front().time)) return _keys.front().value;
        if (time >= _keys.back().time) return _keys.back().value;

        // Searching only the inner keys finds a segment even in a file whose times are out of order.
        const auto to =
            std::partition_point(_keys.begin() + 1, _keys.end() - 1, [&](const auto& key) { return key.time < time; });
        const auto from = to - 1;
        const float progress = (time - from->time) / (to->time - from->time);
        return progress > 0 ? interpolate(from->value, to->value, std::min(progress, 1.0f)) : from->value;
    }

private:
    static Vec3 interpolate(const Vec3& from, const Vec3& to, float progress) { return from + (to - from) * progress; }

    static Quaternion interpolate(const Quaternion& from, const Quaternion& to, float progress) {
        Quaternion between;
        Quaternion::slerp(from, to, progress, &between);
        return between;
    }

    std::vector<AnimationKey<Value>> _keys;
};

}  // namespace engine
