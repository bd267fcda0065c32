/*
 * Moves a library body through two callbacks, which the library calls during a step in place of
 * its own integration. Setters for motion wake the body and write its fields at once, clamped to
 * finite values, while mass and moment wait in the record until settle reaches refresh, which a
 * locked space holds back. Velocity and lasting forces meet in integrateVelocity, and
 * integratePosition turns the result into a new place.
 */
#include "engine/physics/records/PhysicsBodyRecord.h"

namespace engine {
namespace {

using chipmunk::bounded;

/// Further out, the corners of a shape would be rounded into one another.
constexpr cpFloat kFarthest = 1e9;

}  // namespace

PhysicsBodyRecord::PhysicsBodyRecord() {
    cpBodyInit(&_body, _mass, _moment);
    cpBodySetUserData(&_body, this);
    cpBodySetVelocityUpdateFunc(&_body, integrateVelocity);
    cpBodySetPositionUpdateFunc(&_body, integratePosition);
}

void PhysicsBodyRecord::enter(cpSpace* space) {
    boundMotion();
    cpSpaceAddBody(space, &_body);
}

void PhysicsBodyRecord::leave(cpSpace* space) {
    wake();
    cpSpaceRemoveBody(space, &_body);
}

void PhysicsBodyRecord::refresh() {
    // The library takes a body of infinite mass for kinematic.
    _body.m = _dynamic ? _mass : INFINITY;
    // Infinity gives inverses of 0, so impulses and forces leave the velocity of a static body as
    // it is.
    _body.i = _dynamic ? _moment : INFINITY;
    _body.m_inv = 1 / _body.m;
    _body.i_inv = 1 / _body.i;
    if (_dynamic) return;
    // A step already under way still solves with the old inverse mass, so any speed it has given
    // the body since setDynamic is dropped here.
    _body.v = _body.v_bias = cpvzero;
    _body.w = _body.w_bias = 0;
}

void PhysicsBodyRecord::setInertia(cpFloat mass, cpFloat moment) {
    _mass = mass;
    _moment = moment;
    wake();
    settle();
}

void PhysicsBodyRecord::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    if (!dynamic) {
        setVelocity(cpvzero);
        setAngularVelocity(0);
        resetForces();
    }
    settle();
}

void PhysicsBodyRecord::setGravity(bool hasGravity) {
    if (hasGravity != _hasGravity) wake();
    _hasGravity = hasGravity;
}

bool PhysicsBodyRecord::wakeEachOther(const cpBody* a, const cpBody* b) {
    if (of(a)._resting && of(b)._resting) return false;
    of(a).wake();
    of(b).wake();
    return true;
}

// Motion

void PhysicsBodyRecord::place(cpVect position, cpFloat angle) {
    _body.p = bounded(position, kFarthest);
    _body.a = bounded(angle);
    _body.transform = cpTransformRigid(_body.p, _body.a);
}

void PhysicsBodyRecord::setPosition(cpVect position) {
    wake();
    place(position, _body.a);
}

void PhysicsBodyRecord::setAngle(cpFloat radians) {
    wake();
    place(_body.p, radians);
}

void PhysicsBodyRecord::setVelocity(cpVect velocity) {
    wake();
    _body.v = bounded(velocity);
}

void PhysicsBodyRecord::setAngularVelocity(cpFloat velocity) {
    wake();
    _body.w = bounded(velocity);
}

void PhysicsBodyRecord::setVelocityLimit(cpFloat limit) {
    wake();
    if (limit >= 0) _velocityLimit = limit;
}

void PhysicsBodyRecord::setAngularVelocityLimit(cpFloat limit) {
    wake();
    if (limit >= 0) _angularVelocityLimit = limit;
}

void PhysicsBodyRecord::boundMotion() {
    // The sum fails this test if one of the three is NaN or infinite, so a single comparison
    // covers the usual case. A velocity of (NaN, 5) becomes (0, 5).
    if (std::abs(_body.v.x) + std::abs(_body.v.y) + std::abs(_body.w) <= FLT_MAX) return;
    _body.v = bounded(_body.v);
    _body.w = bounded(_body.w);
}

// Forces

void PhysicsBodyRecord::applyImpulse(cpVect impulse, cpVect offset) {
    setVelocity(_body.v + impulse * _body.m_inv);
    // An impulse of (0, 3) at offset (2, 0) has a cross product of 6, which adds 3 to the spin
    // when the moment is 2.
    setAngularVelocity(_body.w + cpvcross(offset, impulse) * _body.i_inv);
}

void PhysicsBodyRecord::applyForce(cpVect force, cpVect offset) {
    // Adds to what earlier calls left. Integration does not clear it, so it acts in each step
    // until resetForces.
    _body.f = bounded(_body.f + force);
    setTorque(_body.t + cpvcross(offset, force));
}

void PhysicsBodyRecord::setTorque(cpFloat torque) {
    wake();
    _body.t = bounded(torque);
}

void PhysicsBodyRecord::resetForces() {
    _body.f = cpvzero;
    setTorque(0);
}

// Integration

void PhysicsBodyRecord::integrateVelocity(cpBody* body, cpVect gravity, cpFloat, cpFloat delta) {
    const PhysicsBodyRecord& record = of(body);
    if (!record.isMoving()) return;
    const cpVect acceleration = (record._hasGravity ? gravity : cpvzero) + body->f * body->m_inv;
    // The limit holds for the length of the velocity, not for each axis: (3, 4) under a limit of
    // 2.5 becomes (1.5, 2).
    body->v = cpvclamp(body->v + acceleration * delta, record._velocityLimit);
    body->w = bounded(body->w + body->t * body->i_inv * delta, record._angularVelocityLimit);
}

void PhysicsBodyRecord::integratePosition(cpBody* body, cpFloat delta) {
    PhysicsBodyRecord& record = of(body);
    record.boundMotion();
    if (record.isMoving()) {
        // The biases are the solver's way of pushing overlapping shapes apart.
        record.place(body->p + (body->v + bounded(body->v_bias)) * delta,
                     body->a + (body->w + bounded(body->w_bias)) * delta);
    }
    // Cleared for a resting body too, or the pushes gathered meanwhile would move it all at once
    // on waking.
    body->v_bias = cpvzero;
    body->w_bias = 0;
}

}  // namespace engine
