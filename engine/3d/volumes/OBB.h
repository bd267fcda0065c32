#pragma once

#include "engine/3d/volumes/AABB.h"

namespace engine {

/// An oriented box; all zero by default.
struct OBB {
    Vec3 center;
    Vec3 xAxis;
    Vec3 yAxis;
    Vec3 zAxis;
    Vec3 extents;  ///< Half the box's length along each of its axes.

    OBB() = default;
    explicit OBB(const AABB& box);
    /// The box around the points along their principal axes. A count below 1 takes the first point alone.
    OBB(const Vec3* points, int count);

    void set(const Vec3& newCenter, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& newExtents);
    void reset() { *this = OBB(); }

    /// The faces count as inside.
    bool containPoint(const Vec3& point) const;
    BoxCorners getCorners() const;
    /// Boxes that touch intersect.
    bool intersects(const OBB& other) const;
    void transform(const Mat4& matrix);

    /// From the space in which the box is centred and axis-aligned.
    Mat4 getBoxToWorldTransform() const;
};

}  // namespace engine
