/*
 * Builds the library shapes behind one engine shape and keeps their geometry within what the
 * collision search can take. The constructor fixes the number of parts with placeholder outlines,
 * then setGeometry fills them, clamping corners and replacing a polygon by its convex hull,
 * thickened if flat. A new body is only noted at first: transforms and point tests use it at once,
 * while refresh attaches the parts to it later, outside any space.
 */
#include "engine/physics/records/PhysicsShapeRecord.h"

#include <chipmunk/chipmunk_unsafe.h>

#include <utility>

#include "engine/physics/records/PhysicsBodyRecord.h"

namespace engine {
namespace {

using namespace chipmunk;

// The library's search for an overlap breaks down, and aborts, on two flat shapes that lie along one line. So segments
// pass through each other, and a polygon is never quite flat, nor so large that rounding would make it so.
constexpr cpFloat kLongestReach = 1e7;
constexpr cpFloat kLeastThickness = 1e-3;
constexpr cpBitmask kSegmentCategory = 1;

cpVect toCorner(const Vec2& point) {
    return bounded(toVect(point), kLongestReach);
}

/// Convex and counter-clockwise, as the library wants a polygon.
std::vector<cpVect> hullOf(std::vector<cpVect> points) {
    points.resize(cpConvexHull(static_cast<int>(points.size()), points.data(), points.data(), nullptr, 0));
    return points;
}

// For a long strip, area over perimeter is about half the thickness, so up to about 0.002 counts
// as flat. A strip of 10 by 0.001 has an area of 0.01, below 20.002 * 0.001. A single point passes
// as 0 <= 0.
bool isFlat(const std::vector<cpVect>& hull) {
    cpFloat perimeter = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        perimeter += cpvdist(hull[i], hull[(i + 1) % hull.size()]);
    }
    return cpAreaForPoly(static_cast<int>(hull.size()), hull.data(), 0) <= perimeter * kLeastThickness;
}

// Puts a small square around each corner and takes the hull of them all: (0, 0) and (10, 0) become
// a box from (-0.001, -0.001) to (10.001, 0.001).
std::vector<cpVect> thickened(const std::vector<cpVect>& hull) {
    std::vector<cpVect> points;
    for (const cpVect corner : hull) {
        for (const cpVect diagonal : {cpv(1, 1), cpv(-1, 1), cpv(-1, -1), cpv(1, -1)}) {
            points.push_back(corner + diagonal * kLeastThickness);
        }
    }
    return hullOf(std::move(points));
}

void setHull(cpShape* polygon, std::span<const Vec2> points) {
    std::vector<cpVect> hull(points.size());
    std::ranges::transform(points, hull.begin(), toCorner);
    hull = hullOf(std::move(hull));
    if (isFlat(hull)) hull = thickened(hull);
    cpPolyShapeSetVertsRaw(polygon, static_cast<int>(hull.size()), hull.data());
}

}  // namespace

PhysicsShapeRecord::PhysicsShapeRecord(PhysicsShape& owner, Form form, std::span<const Vec2> points, float radius)
    : _form(form) {
    if (form == Form::Circle) {
        _parts.push_back(cpCircleShapeNew(nullptr, 0, cpvzero));
    } else if (form == Form::Polygon) {
        _parts.push_back(cpBoxShapeNew(nullptr, 1, 1, 0));
    } else {
        // Four points make four segments for a loop, the last leading back to the first point, and
        // three for a chain.
        _parts.resize(form == Form::Loop ? points.size() : points.size() - 1);
        std::ranges::generate(_parts, [&] { return cpSegmentShapeNew(nullptr, cpvzero, cpvzero, radius); });
    }
    for (cpShape* part : _parts) {
        cpShapeSetUserData(part, &owner);
    }
    setGeometry(points, radius);
    setGroup(0);
}

PhysicsShapeRecord::~PhysicsShapeRecord() {
    std::ranges::for_each(_parts, cpShapeFree);
}

void PhysicsShapeRecord::disown() {
    for (cpShape* part : _parts) {
        cpShapeSetUserData(part, nullptr);
    }
}

void PhysicsShapeRecord::enter(cpSpace* space) {
    for (cpShape* part : _parts) {
        cpSpaceAddShape(space, part);
    }
}

void PhysicsShapeRecord::leave(cpSpace* space) {
    for (cpShape* part : _parts) {
        cpSpaceRemoveShape(space, part);
    }
}

void PhysicsShapeRecord::refresh() {
    // settle also comes here for a shape that stays in its space, where the library refuses a
    // change of body. When the bodies differ, mustLeaveFirst has already made it leave.
    if (_body == _wantedBody) return;
    for (cpShape* part : _parts) {
        cpShapeSetBody(part, _wantedBody ? _wantedBody->get() : nullptr);
    }
    _body = _wantedBody;
}

cpTransform PhysicsShapeRecord::getTransform() const {
    return _wantedBody ? _wantedBody->get()->transform : cpTransformIdentity;
}

void PhysicsShapeRecord::setGeometry(std::span<const Vec2> points, float radius) {
    if (_form == Form::Circle) {
        cpCircleShapeSetOffset(_parts.front(), toCorner(points.front()));
        cpCircleShapeSetRadius(_parts.front(), bounded(radius));
    } else if (_form == Form::Polygon) {
        setHull(_parts.front(), points);
    } else {
        for (size_t i = 0; i < _parts.size(); ++i) {
            cpSegmentShapeSetEndpoints(_parts[i], toCorner(points[i]), toCorner(points[(i + 1) % points.size()]));
        }
    }
    for (cpShape* part : _parts) {
        // The setters above leave the cached world outline and bounds as they were.
        cpShapeUpdate(part, getTransform());
    }
}

void PhysicsShapeRecord::setSurface(float restitution, float friction) {
    for (cpShape* part : _parts) {
        cpShapeSetElasticity(part, bounded(restitution));
        cpShapeSetFriction(part, bounded(friction));
    }
}

void PhysicsShapeRecord::setGroup(int group) {
    const cpGroup apart = group < 0 ? static_cast<cpGroup>(group) : CP_NO_GROUP;
    // Two segments reject each other, since 1 & ~1 is 0. A segment and a solid accept each other,
    // since their masks let the other's category through.
    const cpShapeFilter filter = _form == Form::Loop || _form == Form::Chain
                                     ? cpShapeFilterNew(apart, kSegmentCategory, ~kSegmentCategory)
                                     : cpShapeFilterNew(apart, ~kSegmentCategory, CP_ALL_CATEGORIES);
    for (cpShape* part : _parts) {
        cpShapeSetFilter(part, filter);
    }
}

bool PhysicsShapeRecord::containsPoint(const Vec2& point) const {
    // The finite test comes first, because toVect would turn NaN into 0 and so test a real place.
    return isFinite(point) && std::ranges::any_of(_parts, [&](cpShape* part) {
               const cpBB bounds = cpShapeUpdate(part, getTransform());
               // The distance is negative inside, so a point exactly on the edge is not contained.
               return cpBBContainsVect(bounds, toVect(point)) && cpShapePointQuery(part, toVect(point), nullptr) < 0;
           });
}

}  // namespace engine
