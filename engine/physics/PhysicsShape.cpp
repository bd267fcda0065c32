/*
 * Keeps what a shape is made of and where its points lie, and passes on to the record what the
 * collision library needs. Material flows one way: density gives mass through the area, and a
 * change of mass or moment is also carried into the body the shape is on. Scaling takes two steps:
 * `setScale` only notes the wish, and `applyScale` later rebuilds the geometry.
 */
#include "engine/physics/PhysicsShape.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/records/PhysicsShapeRecord.h"

namespace engine {
namespace {

using namespace chipmunk;
using Form = PhysicsShapeRecord::Form;

Form formOf(PhysicsShape::Type type) {
    using enum PhysicsShape::Type;
    if (type == Circle) return Form::Circle;
    if (type == Box || type == Polygon) return Form::Polygon;
    return type == EdgeBox || type == EdgePolygon ? Form::Loop : Form::Chain;
}

}  // namespace

// The centroid is taken once, before any point moves. The square from (0, 0) to (2, 2) has its
// centroid at (1, 1), so with `center` (5, 5) its corner (0, 0) goes to (4, 4).
void PhysicsShape::recenterPoints(std::span<Vec2> points, const Vec2& center) {
    const Vec2 centroid = getPolyonCenter(points);
    for (Vec2& point : points) {
        point = point - centroid + center;
    }
}

Vec2 PhysicsShape::getPolyonCenter(std::span<const Vec2> points) {
    if (points.empty()) return Vec2::ZERO;
    const std::vector<cpVect> corners = toVects(points);
    const Vec2 centroid = toVec2(cpCentroidForPoly(static_cast<int>(corners.size()), corners.data()));
    // Points on one line enclose no area, and the library's division by that area gives no finite
    // answer. (0, 0), (2, 0), (4, 0) thus fall through to their mean, (2, 0).
    if (corners.size() > 2 && isFinite(centroid)) return centroid;
    return toVec2(std::accumulate(corners.begin(), corners.end(), cpvzero) * (1.0 / corners.size()));
}

PhysicsShape::PhysicsShape(Type type, std::vector<Vec2> points, float radius, const PhysicsMaterial& material)
    : _type(type),
      _unscaledPoints(std::move(points)),
      _points(_unscaledPoints),
      _radius(radius),
      _record(std::make_shared<PhysicsShapeRecord>(*this, formOf(type), _points, radius)) {
    // The area is still zero here, so a finite density leaves the mass infinite. Edges never call
    // `fill` and stay that way.
    setMaterial(material);
}

PhysicsShape::~PhysicsShape() {
    _record->disown();
}

void PhysicsShape::fill(float area) {
    _area = area;
    // Replaces the initial infinity, since `setDensity` leaves the mass alone when the area is
    // zero. The moment comes last because it is worked out from the mass.
    _mass = 0;
    setDensity(_material.density);
    _moment = calculateDefaultMoment();
}

// Mass and material

void PhysicsShape::setMass(float mass) {
    // Written as a negation so that NaN is turned away too.
    if (!(mass >= 0)) return;
    if (_body) {
        // Two calls, because the difference of two infinite masses would be NaN.
        _body->addMass(-_mass);
        _body->addMass(mass);
    }
    _mass = mass;
}

void PhysicsShape::setMoment(float moment) {
    if (!(moment >= 0)) return;
    if (_body) {
        _body->addMoment(-_moment);
        _body->addMoment(moment);
    }
    _moment = moment;
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    setDensity(material.density);
    setRestitution(material.restitution);
    setFriction(material.friction);
}

void PhysicsShape::setDensity(float density) {
    if (!(density >= 0)) return;
    _material.density = density;
    // Handled apart from the product, which would be NaN for a shape without area.
    if (density == PHYSICS_INFINITY) {
        setMass(PHYSICS_INFINITY);
    } else if (_area > 0) {
        setMass(_area * density);
    }
}

void PhysicsShape::setRestitution(float restitution) {
    _material.restitution = restitution;
    applySurface();
}

void PhysicsShape::setFriction(float friction) {
    _material.friction = friction;
    applySurface();
    if (_body) _body->setResting(false);
}

void PhysicsShape::applySurface() {
    // The library ends the process on a negative elasticity or friction, so it sees none below zero (NaN included).
    _record->setSurface(std::max(0.f, _material.restitution), std::max(0.f, _material.friction));
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    _record->setGroup(group);
    if (_body && group < 0) _body->setResting(false);
}

// Geometry

bool PhysicsShape::containsPoint(const Vec2& point) const {
    return _record->containsPoint(point);
}

Vec2 PhysicsShape::toWorld(const Vec2& local) const {
    return toVec2(cpTransformPoint(_record->getTransform(), toVect(local)));
}

void PhysicsShape::setScale(float x, float y) {
    const Vec2 scale(x, _type == Type::Circle ? x : y);
    if (!isFinite(scale)) return;
    _wantedScale = scale;
    // Compared with the scale in force, not with the last wish.
    if (_body && _wantedScale != _scale) _body->_scalePending = true;
}

void PhysicsShape::applyScale() {
    if (_scale == _wantedScale) return;
    _scale = _wantedScale;
    // Always starts from the unscaled points, so scales do not pile up: 2 followed by 3 gives
    // three times the size, not six.
    const Vec2 factor = _type == Type::Circle ? Vec2(std::abs(_scale.x), std::abs(_scale.x)) : _scale;
    std::ranges::transform(_unscaledPoints, _points.begin(),
                           [&](const Vec2& point) { return Vec2(point.x * factor.x, point.y * factor.y); });
    // A mirrored polygon keeps its winding.
    if (_record->getForm() == Form::Polygon && factor.x * factor.y < 0) std::ranges::reverse(_points);
    // `getRadius` reads `_scale`, which must therefore be set by now. The border of an edge is not
    // scaled.
    _record->setGeometry(_points, getRadius());
}

void PhysicsShape::leaveSpace() {
    _record->moveTo(nullptr);
}

void PhysicsShape::followBody() {
    _record->setBody(_body ? _body->_record : nullptr);
    _record->moveTo(_body ? _body->getSpace() : nullptr);
}

}  // namespace engine
