/*
 * Builds oriented boxes, moves them, and tests them against points and each other. A box is a
 * centre, three axes and half lengths; containment treats the axes as unit vectors at right
 * angles, so that a dot product with one is a distance along it. Containment and corners borrow
 * the code of AABB in the box's own space, and the overlap of two boxes is decided from their
 * corners alone.
 */
#include "engine/3d/volumes/OBB.h"

#include <algorithm>
#include <cmath>

#include "engine/3d/volumes/PrincipalAxes.h"

namespace engine {
namespace {

using Directions = std::array<Vec3, 3>;

Directions faceDirections(const BoxCorners& c) {
    const auto normal = [&](int a, int b, int d) { return (c[a] - c[b]).getCross(c[d] - c[b]).getNormalized(); };
    // The two edges that leave corner b span a face, and their cross product is its normal: for
    // right-handed axes, these are +z, +x and -y of the box. The sign does not matter to a
    // separation test.
    return {normal(2, 1, 0), normal(5, 2, 3), normal(1, 2, 5)};
}

Directions edgeDirections(const BoxCorners& c) {
    return {(c[5] - c[6]).getNormalized(), (c[7] - c[6]).getNormalized(), (c[1] - c[6]).getNormalized()};
}

std::ranges::minmax_result<float> intervalOn(const Vec3& axis, const BoxCorners& corners) {
    const float length = axis.length();
    std::array<float, 8> shadows;
    // The factor scales both boxes alike, so it cannot change which intervals overlap. Parallel
    // edges give a zero axis, on which both intervals are 0 to 0 and nothing is separated.
    std::ranges::transform(corners, shadows.begin(), [&](const Vec3& corner) { return corner.dot(axis) * length; });
    return std::ranges::minmax(shadows);
}

}  // namespace

OBB::OBB(const AABB& box) {
    set(box.getCenter(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, (box.max - box.min) * 0.5f);
}

OBB::OBB(const Vec3* points, int count) {
    if (!points) return;
    const std::span<const Vec3> cloud(points, std::max(count, 1));
    const auto [x, y, z] = count > 0 ? principalAxes(cloud) : Directions{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const auto inBoxSpace = [&](const Vec3& point) { return Vec3(point.dot(x), point.dot(y), point.dot(z)); };

    AABB bounds(inBoxSpace(cloud[0]), inBoxSpace(cloud[0]));
    for (const Vec3& point : cloud) {
        const Vec3 local = inBoxSpace(point);
        bounds.updateMinMax(&local, 1);
    }
    // The middle is measured along the axes; adding up the axes times its parts brings it back to
    // the space of the points.
    const Vec3 middle = bounds.getCenter();
    set(x * middle.x + y * middle.y + z * middle.z, x.getNormalized(), y.getNormalized(), z.getNormalized(),
        (bounds.max - bounds.min) * 0.5f);
}

void OBB::set(const Vec3& newCenter, const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& newExtents) {
    center = newCenter;
    xAxis = x;
    yAxis = y;
    zAxis = z;
    extents = newExtents;
}

bool OBB::containPoint(const Vec3& point) const {
    const Vec3 offset = point - center;
    return AABB(-extents, extents).containPoint({offset.dot(xAxis), offset.dot(yAxis), offset.dot(zAxis)});
}

BoxCorners OBB::getCorners() const {
    BoxCorners corners = AABB(-extents, extents).getCorners();
    for (Vec3& corner : corners) {
        corner = center + xAxis * corner.x + yAxis * corner.y + zAxis * corner.z;
    }
    return corners;
}

bool OBB::intersects(const OBB& other) const {
    const BoxCorners mine = getCorners();
    const BoxCorners theirs = other.getCorners();
    const auto separates = [&](const Vec3& axis) {
        const auto a = intervalOn(axis, mine);
        const auto b = intervalOn(axis, theirs);
        return a.max < b.min || b.max < a.min;
    };

    // Two boxes are apart exactly when one of 15 axes separates them: 3 face normals of each, and
    // 9 cross products of their edges.
    if (std::ranges::any_of(faceDirections(mine), separates)) return false;
    if (std::ranges::any_of(faceDirections(theirs), separates)) return false;
    const Directions theirEdges = edgeDirections(theirs);
    for (const Vec3& myEdge : edgeDirections(mine)) {
        for (const Vec3& theirEdge : theirEdges) {
            if (separates(myEdge.getCross(theirEdge))) return false;
        }
    }
    return true;
}

void OBB::transform(const Mat4& matrix) {
    matrix.transformPoint(&center);
    for (Vec3* axis : {&xAxis, &yAxis, &zAxis}) {
        matrix.transformVector(axis);
        axis->normalize();
    }
    // A mirror has turned an axis round already; a negative extent would leave the box with no inside.
    Vec3 scale;
    matrix.decompose(&scale, nullptr, nullptr);
    extents = {extents.x * std::abs(scale.x), extents.y * std::abs(scale.y), extents.z * std::abs(scale.z)};
}

Mat4 OBB::getBoxToWorldTransform() const {
    return {xAxis.x, yAxis.x, zAxis.x, center.x, xAxis.y, yAxis.y, zAxis.y, center.y,
            xAxis.z, yAxis.z, zAxis.z, center.z, 0,       0,       0,       1};
}

}  // namespace engine
