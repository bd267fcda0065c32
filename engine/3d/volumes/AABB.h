#pragma once

#include <array>
#include <cstddef>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

/// The front face (+z) anticlockwise from its top left, then the back face from its top right.
using BoxCorners = std::array<Vec3, 8>;

/// An axis-aligned box; empty by default.
struct AABB {
    /// Scripts read the bounds of the empty box, so they are finite.
    static constexpr float kEmptyBound = 99999;

    Vec3 min{kEmptyBound, kEmptyBound, kEmptyBound};
    Vec3 max{-kEmptyBound, -kEmptyBound, -kEmptyBound};

    AABB() = default;
    AABB(const Vec3& min, const Vec3& max) : min(min), max(max) {}

    void set(const Vec3& newMin, const Vec3& newMax) { *this = AABB(newMin, newMax); }
    void reset() { *this = AABB(); }

    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    Vec3 getCenter() const { return (min + max) * 0.5f; }
    BoxCorners getCorners() const;
    /// The faces count as inside.
    bool containPoint(const Vec3& point) const;

    void merge(const AABB& other);
    /// Grows to include the points.
    void updateMinMax(const Vec3* points, std::ptrdiff_t count);
    /// Becomes the box around its moved corners. An empty box stays empty.
    void transform(const Mat4& matrix);

    bool operator==(const AABB&) const = default;
};

}  // namespace engine
