#pragma once

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <span>
#include <vector>

#include "engine/math/Vec2.h"

/// The rigid-body library, and the way of values to and from it.
namespace engine::chipmunk {

inline bool isFinite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// The value within ±`limit`; NaN is 0.
inline cpFloat bounded(cpFloat value, cpFloat limit = FLT_MAX) {
    if (std::abs(value) <= limit) return value;
    return std::isnan(value) ? 0 : std::copysign(limit, value);
}

inline cpVect bounded(cpVect v, cpFloat limit = FLT_MAX) {
    return {bounded(v.x, limit), bounded(v.y, limit)};
}

/// Always finite.
inline cpVect toVect(const Vec2& v) {
    return bounded(cpv(v.x, v.y));
}

inline Vec2 toVec2(cpVect v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

inline std::vector<cpVect> toVects(std::span<const Vec2> points) {
    std::vector<cpVect> converted(points.size());
    std::ranges::transform(points, converted.begin(), toVect);
    return converted;
}

}  // namespace engine::chipmunk
