#include "engine/physics/records/PhysicsShapeRecord.h"

#include <chipmunk/chipmunk_unsafe.h>

#include "engine/physics/records/PhysicsBodyRecord.h"

namespace engine {
namespace {

using namespace chipmunk;

/// The library wants a polygon convex and counter-clockwise.
void setHull(cpShape* polygon, std::span<const Vec2> points) {
    std::vector<cpVect> hull = toVects(points);
    const int count = cpConvexHull(static_cast<int>(hull.size()), hull.data(), hull.data(), nullptr, 0);
    cpPolyShapeSetVertsRaw(polygon, count, hull.data());
}

}  // namespace

PhysicsShapeRecord::PhysicsShapeRecord(PhysicsShape& owner, Form form, std::span<const Vec2> points, float radius)
    : _form(form) {
    if (form == Form::Circle) {
        _parts.push_back(cpCircleShapeNew(nullptr, 0, cpvzero));
    } else if (form == Form::Polygon) {
        _parts.push_back(cpBoxShapeNew(nullptr, 1, 1, 0));
    } else {
        _parts.resize(form == Form::Loop ? points.size() : points.size() - 1);
        std::ranges::generate(_parts, [&] { return cpSegmentShapeNew(nullptr, cpvzero, cpvzero, radius); });
    }
    for (cpShape* part : _parts) {
        cpShapeSetUserData(part, &owner);
    }
    setGeometry(points, radius);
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
        cpCircleShapeSetOffset(_parts.front(), toVect(points.front()));
        cpCircleShapeSetRadius(_parts.front(), bounded(radius));
    } else if (_form == Form::Polygon) {
        setHull(_parts.front(), points);
    } else {
        for (size_t i = 0; i < _parts.size(); ++i) {
            cpSegmentShapeSetEndpoints(_parts[i], toVect(points[i]), toVect(points[(i + 1) % points.size()]));
        }
    }
    for (cpShape* part : _parts) {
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
    for (cpShape* part : _parts) {
        cpShapeSetFilter(part, cpShapeFilterNew(apart, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES));
    }
}

bool PhysicsShapeRecord::containsPoint(const Vec2& point) const {
    return isFinite(point) && std::ranges::any_of(_parts, [&](cpShape* part) {
               const cpBB bounds = cpShapeUpdate(part, getTransform());
               return cpBBContainsVect(bounds, toVect(point)) && cpShapePointQuery(part, toVect(point), nullptr) < 0;
           });
}

}  // namespace engine
