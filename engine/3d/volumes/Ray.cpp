/*
 * Moves a ray and tests whether it enters a box through one of its faces. An oriented box is
 * tested by taking a copy of the ray into the box's own space, where the box is axis-aligned.
 */
#include "engine/3d/volumes/Ray.h"

namespace engine {

void Ray::transform(const Mat4& matrix) {
    matrix.transformPoint(&origin);
    matrix.transformVector(&direction);
    direction.normalize();
}

bool Ray::intersects(const AABB& box) const {
    using Axis = float Vec3::*;
    const auto entersAlong = [&](Axis axis, Axis across, Axis up) {
        if (direction.*axis == 0) return false;
        // Only the face turned toward the ray can be entered: from z = -5 along +z, a box from -1
        // to 1 has its plane at -1, at distance 4. From inside, that distance is negative.
        const float plane = direction.*axis > 0 ? box.min.*axis : box.max.*axis;
        const float distance = (plane - origin.*axis) / direction.*axis;
        const Vec3 hit = origin + direction * distance;
        const auto within = [&](Axis side) { return box.min.*side < hit.*side && hit.*side < box.max.*side; };
        return distance > 0 && within(across) && within(up);
    };
    return entersAlong(&Vec3::x, &Vec3::y, &Vec3::z) || entersAlong(&Vec3::y, &Vec3::z, &Vec3::x) ||
           entersAlong(&Vec3::z, &Vec3::x, &Vec3::y);
}

bool Ray::intersects(const OBB& box) const {
    Ray local = *this;
    local.transform(box.getBoxToWorldTransform().getInversed());
    return local.intersects(AABB(-box.extents, box.extents));
}

}  // namespace engine
