#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"

/// What both kits of skeletal animation share.
namespace engine::skeletons {

/// A placement with y up. Each axis has its own angle, in counter-clockwise degrees; they differ under skew.
struct Pose {
    Vec2 position;
    float angleX = 0;
    float angleY = 0;
    Vec2 scale{1, 1};

    AffineTransform matrix() const;
    static Pose fromMatrix(const AffineTransform& matrix);
};

/// Turns the shorter way round.
float mixAngles(float from, float to, float share);
Pose mix(const Pose& from, const Pose& to, float share);
Color4F mix(const Color4F& from, const Color4F& to, float share);

/// How a key's value moves on to that of the next.
struct Curve {
    enum class Kind { Linear, Stepped, Bezier };

    Kind kind = Kind::Linear;
    std::array<float, 4> handles{};  ///< x1, y1, x2, y2

    float at(float progress) const;
};

template <class Value>
struct Key {
    float time = 0;
    Value value{};
    Curve curve;
};

/// In order of time.
template <class Value>
using Keys = std::vector<Key<Value>>;

/// The key in force; null before the first.
template <class Value>
const Key<Value>* keyAt(const Keys<Value>& keys, float time) {
    const auto next = std::ranges::upper_bound(keys, time, {}, &Key<Value>::time);
    return next == keys.begin() ? nullptr : &*(next - 1);
}

/// The value between two keys, or `fallback` before the first.
template <class Value>
Value sample(const Keys<Value>& keys, float time, const Value& fallback) {
    const Key<Value>* key = keyAt(keys, time);
    if (!key) return fallback;
    if (key == &keys.back()) return key->value;
    const Key<Value>& next = key[1];
    return mix(key->value, next.value, key->curve.at((time - key->time) / (next.time - key->time)));
}

/// The place of the record with that name, or -1.
template <class Record>
int indexOf(const std::vector<Record>& records, std::string_view name) {
    const auto found = std::ranges::find(records, name, &Record::name);
    return found == records.end() ? -1 : static_cast<int>(found - records.begin());
}

template <class Record>
const Record* findNamed(const std::vector<Record>& records, std::string_view name) {
    const int index = indexOf(records, name);
    return index < 0 ? nullptr : &records[index];
}

/// Time never runs backward or leaps to infinity, whatever scripts multiply it by.
inline double usableTime(double seconds) {
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0;
}

/// One advance plays no more passes than this, so that a huge step cannot stall the frame.
inline constexpr int kMaxPassesPerAdvance = 256;

}  // namespace engine::skeletons
