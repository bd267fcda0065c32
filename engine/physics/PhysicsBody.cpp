/*
 * Joins a scene node to a body of the Chipmunk library. Setters write to a record, the record
 * moves into or out of the world's space, and after a step update writes the result back to the
 * node. A shape in _shapes points back through _body, and the two links must change together. Mass
 * and moment are collected here and pushed to the record when they change. Leaving a space can end
 * contacts and so run listeners, which may change the shapes or release the body; hence the held
 * references, the copied lists and the repeated checks.
 */
#include "engine/physics/PhysicsBody.h"

#include <numbers>
#include <utility>

#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/PhysicsShapeKinds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/records/PhysicsBodyRecord.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using namespace chipmunk;

/// Nodes turn clockwise, and the library the other way.
constexpr double kDegreesPerRadian = -180 / std::numbers::pi;

PhysicsBody* solidBody(PhysicsShape* shape) {
    // The shape is null when it could not be made; addShape passes over that, and the body stays
    // without shapes.
    PhysicsBody* body = PhysicsBody::create();
    body->addShape(shape);
    return body;
}

PhysicsBody* edgeBody(PhysicsShape* shape) {
    PhysicsBody* body = solidBody(shape);
    body->setDynamic(false);
    return body;
}

float dampingFactor(float damping, float delta) {
    // Damping 0.5 over 0.1 seconds leaves 0.95 of the velocity. The clamp stops at 0, where strong
    // damping would otherwise reverse the motion, and at 1, so that negative damping does not
    // speed the body up. NaN, as from infinity times zero, counts as no damping.
    return std::isnan(damping * delta) ? 1 : std::clamp(1 - damping * delta, 0.0f, 1.0f);
}

}  // namespace

PhysicsBody* PhysicsBody::create(float mass) {
    PhysicsBody* body = create();
    body->setMass(mass);
    return body;
}

PhysicsBody* PhysicsBody::create(float mass, float moment) {
    PhysicsBody* body = create(mass);
    body->setMoment(moment);
    return body;
}

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return solidBody(PhysicsShapeCircle::create(radius, material, offset));
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return solidBody(PhysicsShapeBox::create(size, material, offset));
}

PhysicsBody* PhysicsBody::createPolygon(std::span<const Vec2> points, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return solidBody(PhysicsShapePolygon::create(points, material, offset));
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return edgeBody(PhysicsShapeEdgeSegment::create(a, b, material, border));
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    return edgeBody(PhysicsShapeEdgeBox::create(size, material, border, offset));
}

PhysicsBody* PhysicsBody::createEdgePolygon(std::span<const Vec2> points, const PhysicsMaterial& material,
                                            float border) {
    return edgeBody(PhysicsShapeEdgePolygon::create(points, material, border));
}

PhysicsBody* PhysicsBody::createEdgeChain(std::span<const Vec2> points, const PhysicsMaterial& material, float border) {
    return edgeBody(PhysicsShapeEdgeChain::create(points, material, border));
}

PhysicsBody::PhysicsBody() : _record(std::make_shared<PhysicsBodyRecord>()) {
    pushInertia();
}

PhysicsBody::~PhysicsBody() {
    destroyJoints();
    for (PhysicsShape* shape : _shapes) {
        // A shape that others still hold can outlive the body and must not point to it afterwards.
        shape->_body = nullptr;
    }
    followWorld();
}

// The world

SceneWorld* PhysicsBody::getSceneWorld() const {
    return _world;
}

void PhysicsBody::removeFromWorld() {
    if (_world) _world->removeBody(this);
}

PhysicsSpaceRecord* PhysicsBody::getSpace() const {
    // Decides where the body belongs: a disabled one keeps its _world but has no space, which
    // takes it out of the simulation.
    return _world && _enabled ? _world->_space.get() : nullptr;
}

void PhysicsBody::followWorld() {
    const RefPtr<PhysicsBody> self(this);
    for (PhysicsShape* shape : Vector(_shapes)) {
        shape->followBody();
    }
    // The space is looked up only now, because a listener called above may have disabled the body
    // or taken it out of its world.
    _record->moveTo(getSpace());
}

void PhysicsBody::destroyJoints() {
    // The loop relies on destroy taking the joint out of _joints; otherwise it would not end.
    while (!_joints.empty()) {
        PhysicsJoint::destroy(_joints.back());
    }
}

// Shapes

PhysicsShape* PhysicsBody::addShape(PhysicsShape* shape, bool addMassAndMoment) {
    const RefPtr<PhysicsBody> self(this);
    const RefPtr<PhysicsShape> held(shape);
    // Leaving a body ends contacts, whose listeners may give the shape to yet another.
    while (shape && shape->_body && shape->_body != this) {
        shape->_body->removeShape(shape);
    }
    // A shape that is already here is returned unchanged, so its mass is not counted twice.
    if (!shape || shape->_body == this) return shape;

    shape->_body = this;
    _shapes.pushBack(shape);
    _scalePending = true;
    if (addMassAndMoment) {
        addMass(shape->getMass());
        addMoment(shape->getMoment());
    }
    shape->followBody();
    return shape;
}

void PhysicsBody::removeShape(PhysicsShape* shape, bool reduceMassAndMoment) {
    if (!shape || shape->_body != this) return;
    const RefPtr<PhysicsBody> self(this);
    const RefPtr<PhysicsShape> held(shape);
    // First out of the space, so that those who hear its contacts end still find its body.
    shape->leaveSpace();
    // A listener may have removed the shape already, and going on would take its mass off twice.
    if (shape->_body != this) return;

    // A shape added without its mass and moment must be removed the same way, or the body loses an
    // amount it never gained.
    if (reduceMassAndMoment) {
        addMass(-shape->getMass());
        addMoment(-shape->getMoment());
    }
    shape->_body = nullptr;
    // The list may hold the last other reference, so held keeps the shape alive for the call
    // below.
    _shapes.eraseObject(shape);
    shape->followBody();
}

void PhysicsBody::removeAllShapes(bool reduceMassAndMoment) {
    const RefPtr<PhysicsBody> self(this);
    // removeShape erases from _shapes, so the walk is over a copy.
    for (PhysicsShape* shape : Vector(_shapes)) {
        removeShape(shape, reduceMassAndMoment);
    }
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    const auto found = std::ranges::find(_shapes, tag, &PhysicsShape::getTag);
    return found == _shapes.end() ? nullptr : *found;
}

int PhysicsBody::getCategoryBitmask() const {
    return _shapes.empty() ? PhysicsShape::kAllBits : _shapes.front()->getCategoryBitmask();
}

int PhysicsBody::getCollisionBitmask() const {
    return _shapes.empty() ? PhysicsShape::kAllBits : _shapes.front()->getCollisionBitmask();
}

int PhysicsBody::getContactTestBitmask() const {
    return _shapes.empty() ? 0 : _shapes.front()->getContactTestBitmask();
}

int PhysicsBody::getGroup() const {
    return _shapes.empty() ? 0 : _shapes.front()->getGroup();
}

// Mass and moment

void PhysicsBody::Inertia::set(float amount) {
    // Written as a negation so that NaN is refused too.
    if (!(amount > 0)) return;
    value = amount;
    isDefault = false;
}

void PhysicsBody::Inertia::add(float amount) {
    // Infinity cannot be taken away again.
    if (std::isnan(amount) || amount == -PHYSICS_INFINITY) return;
    // The first amount replaces the default instead of adding to it. A moment starts at 200:
    // adding 50 gives 50, adding 30 gives 80, and taking 80 away leaves 0, which brings back 200.
    const float sum = isDefault ? amount : value + amount;
    isDefault = sum <= 0;
    value = isDefault ? fallback : sum;
}

void PhysicsBody::pushInertia() {
    // With an infinite moment no torque can turn the body. _moment keeps its own value, so
    // allowing rotation again restores it.
    _record->setInertia(_mass.value, _rotationEnabled ? _moment.value : PHYSICS_INFINITY);
}

void PhysicsBody::setMass(float mass) {
    _mass.set(mass);
    pushInertia();
}

void PhysicsBody::addMass(float mass) {
    _mass.add(mass);
    pushInertia();
}

void PhysicsBody::setMoment(float moment) {
    _moment.set(moment);
    pushInertia();
}

void PhysicsBody::addMoment(float moment) {
    _moment.add(moment);
    pushInertia();
}

// Switches

bool PhysicsBody::isDynamic() const {
    return _record->isDynamic();
}

void PhysicsBody::setDynamic(bool dynamic) {
    _record->setDynamic(dynamic);
}

bool PhysicsBody::isGravityEnabled() const {
    return _record->hasGravity();
}

void PhysicsBody::setGravityEnable(bool enable) {
    _record->setGravity(enable);
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (std::exchange(_rotationEnabled, enable) != enable) pushInertia();
}

void PhysicsBody::setEnable(bool enable) {
    // The flag changes before the move because getSpace reads it.
    if (std::exchange(_enabled, enable) != enable) followWorld();
}

bool PhysicsBody::isResting() const {
    return _record->isResting();
}

void PhysicsBody::setResting(bool resting) {
    resting ? _record->rest() : _record->wake();
}

// Forces

void PhysicsBody::applyForce(const Vec2& force, const Vec2& offset) {
    // A static body or one of infinite mass cannot be accelerated, so the force is dropped.
    if (isDynamic() && _mass.value != PHYSICS_INFINITY) _record->applyForce(toVect(force), toVect(offset));
}

void PhysicsBody::applyTorque(float torque) {
    _record->setTorque(torque);
}

void PhysicsBody::resetForces() {
    _record->resetForces();
}

void PhysicsBody::applyImpulse(const Vec2& impulse, const Vec2& offset) {
    _record->applyImpulse(toVect(impulse), toVect(offset));
}

// Motion

Vec2 PhysicsBody::getVelocity() const {
    return toVec2(_record->get()->v);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (isDynamic()) _record->setVelocity(toVect(velocity));
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(_record->get()->w);
}

void PhysicsBody::setAngularVelocity(float velocity) {
    if (isDynamic()) _record->setAngularVelocity(velocity);
}

Vec2 PhysicsBody::getVelocityAtLocalPoint(const Vec2& point) const {
    return toVec2(cpBodyGetVelocityAtLocalPoint(_record->get(), toVect(point)));
}

Vec2 PhysicsBody::getVelocityAtWorldPoint(const Vec2& point) const {
    return toVec2(cpBodyGetVelocityAtWorldPoint(_record->get(), toVect(point)));
}

float PhysicsBody::getVelocityLimit() const {
    return static_cast<float>(_record->getVelocityLimit());
}

void PhysicsBody::setVelocityLimit(float limit) {
    _record->setVelocityLimit(limit);
}

float PhysicsBody::getAngularVelocityLimit() const {
    return static_cast<float>(_record->getAngularVelocityLimit());
}

void PhysicsBody::setAngularVelocityLimit(float limit) {
    _record->setAngularVelocityLimit(limit);
}

// Placement

Vec2 PhysicsBody::getPosition() const {
    return toVec2(_record->get()->p) - _positionOffset;
}

void PhysicsBody::setPosition(const Vec2& position) {
    // Reverses the subtraction in getPosition: with an offset of (10, 0), a node at (100, 50) puts
    // the body at (110, 50). NaN and infinity are stopped before they reach the simulation.
    if (isFinite(position)) _record->setPosition(toVect(position + _positionOffset));
}

float PhysicsBody::getRotation() const {
    return static_cast<float>(bounded(_record->get()->a * kDegreesPerRadian)) - _rotationOffset;
}

void PhysicsBody::setRotation(float degrees) {
    // The divisor is negative, which also flips the direction: 80 degrees with an offset of 10
    // become about -1.57 radians.
    if (std::isfinite(degrees)) _record->setAngle((degrees + _rotationOffset) / kDegreesPerRadian);
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    if (!isFinite(offset) || offset == _positionOffset) return;
    // Read under the old offset and written back under the new one, so the reported position stays
    // and the simulated body moves. Going from no offset to (5, 0) takes a body at (20, 0) to (25,
    // 0).
    const Vec2 position = getPosition();
    _positionOffset = offset;
    setPosition(position);
}

void PhysicsBody::setRotationOffset(float degrees) {
    if (!std::isfinite(degrees) || std::abs(degrees - _rotationOffset) <= 0.5f) return;
    // As with the position offset, the reported rotation stays and the simulated angle changes.
    const float rotation = getRotation();
    _rotationOffset = degrees;
    setRotation(rotation);
}

Vec2 PhysicsBody::local2World(const Vec2& point) const {
    return toVec2(cpBodyLocalToWorld(_record->get(), toVect(point)));
}

Vec2 PhysicsBody::world2Local(const Vec2& point) const {
    return toVec2(cpBodyWorldToLocal(_record->get(), toVect(point)));
}

void PhysicsBody::setScale(float x, float y) {
    for (PhysicsShape* shape : _shapes) {
        shape->setScale(x, y);
    }
}

// After a step

void PhysicsBody::update(const Scene& scene, float delta) {
    _record->boundMotion();
    const RefPtr<Node> node = getNode();
    if (!node) return;
    // The mark is cleared first, so one set again during the work is kept for the next update.
    if (std::exchange(_scalePending, false)) std::ranges::for_each(_shapes, &PhysicsShape::applyScale);
    moveNode(*node, scene);
    if (_linearDamping != 0 || _angularDamping != 0) damp(delta);
}

void PhysicsBody::moveNode(Node& node, const Scene& scene) {
    Vec2 position = getPosition();
    float rotation = getRotation();
    const Node* parent = node.getParent();
    // The body's position is in the scene's coordinates and a node's in its parent's, so the
    // conversion goes by way of the world. A direct child of the scene needs none.
    if (parent && parent != &scene) position = parent->convertToNodeSpace(scene.convertToWorldSpace(position));
    for (; parent && parent != &scene; parent = parent->getParent()) {
        // Rotations add up down the tree: a body at 90 degrees whose node lies below parents
        // turned by 30 and 20 gives that node 40.
        rotation -= parent->getRotation();
    }

    // The flags are up only while the body itself writes to the node, which tells these writes
    // from moves made by the game.
    _writingPosition = _writingRotation = true;
    node.setPosition(position);
    node.setRotation(rotation);
    _writingPosition = _writingRotation = false;
}

void PhysicsBody::damp(float delta) {
    // A resting body is left alone because a change of velocity would wake it.
    if (!isDynamic() || isResting()) return;
    const cpBody& body = *_record->get();
    _record->setVelocity(body.v * dampingFactor(_linearDamping, delta));
    _record->setAngularVelocity(body.w * dampingFactor(_angularDamping, delta));
}

}  // namespace engine
