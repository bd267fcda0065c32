/*
 * Finds the corners of an axis-aligned box, tests points against it, and grows or moves it.
 * Growing by points goes through merge, one box of no size at a time, and a move rebuilds the box
 * from its eight corners.
 */
#include "engine/3d/volumes/AABB.h"

#include <algorithm>

namespace engine {

BoxCorners AABB::getCorners() const {
    return {{{min.x, max.y, max.z},
             {min.x, min.y, max.z},
             {max.x, min.y, max.z},
             {max.x, max.y, max.z},
             {max.x, max.y, min.z},
             {max.x, min.y, min.z},
             {min.x, min.y, min.z},
             {min.x, max.y, min.z}}};
}

bool AABB::containPoint(const Vec3& point) const {
    return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y && min.z <= point.z &&
           point.z <= max.z;
}

void AABB::merge(const AABB& other) {
    min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
    max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
}

void AABB::updateMinMax(const Vec3* points, std::ptrdiff_t count) {
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        merge(AABB(points[i], points[i]));
    }
}

void AABB::transform(const Mat4& matrix) {
    // The corners of an empty box lie at its finite bounds, and a box around them would no longer
    // be empty.
    if (isEmpty()) return;
    BoxCorners corners = getCorners();
    for (Vec3& corner : corners) {
        matrix.transformPoint(&corner);
    }
    // Without the reset the result would still cover the old position.
    reset();
    updateMinMax(corners.data(), std::ssize(corners));
}

}  // namespace engine
