#pragma once

#include "engine/3d/volumes/OBB.h"

namespace engine {

/// A half-line.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};  ///< Of any length.

    Ray() = default;
    Ray(const Vec3& origin, const Vec3& direction) : origin(origin), direction(direction) {}

    void set(const Vec3& newOrigin, const Vec3& newDirection) { *this = Ray(newOrigin, newDirection); }
    /// Also normalises the direction.
    void transform(const Mat4& matrix);

    /// Whether the ray enters through a face. One that starts inside, or only grazes the box, does not.
    bool intersects(const AABB& box) const;
    bool intersects(const OBB& box) const;
};

}  // namespace engine
