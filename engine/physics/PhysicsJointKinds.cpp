/*
 * Builds each kind of joint from the matching Chipmunk constraint and exposes its parameters. A
 * construct passes the library's constructor to make(), which rejects unusable bodies and adds the
 * constraint to the joint's record. Getters and setters hand the library's accessors to that
 * record, so the joint classes hold no copies of the values. The fixed joint and the rotary spring
 * need further steps around make().
 */
#include "engine/physics/PhysicsJointKinds.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/records/PhysicsJointRecord.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Measures in the world, after converting each anchor with its own body: anchors that land on (0,
// 0) and (3, 4) give 5. It runs before make() has checked the bodies, hence the test for null; the
// 0 is then never used, because make() returns null.
float distanceBetween(const PhysicsBody* a, const PhysicsBody* b, const Vec2& anchor1, const Vec2& anchor2) {
    return a && b ? a->local2World(anchor1).distance(b->local2World(anchor2)) : 0;
}

void moveNodeOf(const PhysicsBody* body, const Vec2& position) {
    // A body need not be attached to a node.
    if (Node* node = body->getNode()) node->setPosition(position);
}

}  // namespace

// Fixed

PhysicsJointFixed* PhysicsJointFixed::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    // Repeats the test in make(), since the nodes are moved before it runs and a rejected call
    // must not move them.
    if (!a || !b || a == b) return nullptr;
    // Both moves come before the pivot is made, because the library turns the world anchor into a
    // local one for each body from where the bodies are at that moment.
    moveNodeOf(a, anchor);
    moveNodeOf(b, anchor);
    auto* joint = make<PhysicsJointFixed>(a, b, cpPivotJointNew, anchor);
    // The pivot alone would let the bodies turn about the anchor. A gear with phase 0 and ratio 1
    // holds their angles equal, so bodies that start at 0 and 0.5 radians are brought into line
    // rather than kept 0.5 apart.
    joint->record().add(cpGearJointNew, 0, 1);
    // Both nodes now share one position, where the shapes would otherwise keep pushing each other
    // apart.
    joint->setCollisionEnable(false);
    return joint;
}

// Pin

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor) {
    // Uses the library's pivot joint; what the library calls a pin joint is PhysicsJointDistance
    // here. The one world anchor becomes a local anchor on each body.
    return make<PhysicsJointPin>(a, b, cpPivotJointNew, anchor);
}

// Limit

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1,
                                                const Vec2& anchor2, float min, float max) {
    return make<PhysicsJointLimit>(a, b, cpSlideJointNew, anchor1, anchor2, min, max);
}

PhysicsJointLimit* PhysicsJointLimit::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1,
                                                const Vec2& anchor2) {
    // Acts like a rope: with anchors now 5 apart the range is 0 to 5, so they may come closer but
    // not move farther away.
    return construct(a, b, anchor1, anchor2, 0, distanceBetween(a, b, anchor1, anchor2));
}

Vec2 PhysicsJointLimit::getAnchr1() const {
    return record().get(cpSlideJointGetAnchorA);
}

void PhysicsJointLimit::setAnchr1(const Vec2& anchor) {
    record().set(cpSlideJointSetAnchorA, anchor);
}

Vec2 PhysicsJointLimit::getAnchr2() const {
    return record().get(cpSlideJointGetAnchorB);
}

void PhysicsJointLimit::setAnchr2(const Vec2& anchor) {
    record().set(cpSlideJointSetAnchorB, anchor);
}

float PhysicsJointLimit::getMin() const {
    return record().get(cpSlideJointGetMin);
}

// The limits are set one at a time and not compared here, so the caller has to keep the minimum at
// or below the maximum.
void PhysicsJointLimit::setMin(float min) {
    record().set(cpSlideJointSetMin, min);
}

float PhysicsJointLimit::getMax() const {
    return record().get(cpSlideJointGetMax);
}

void PhysicsJointLimit::setMax(float max) {
    record().set(cpSlideJointSetMax, max);
}

// Distance

PhysicsJointDistance* PhysicsJointDistance::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1,
                                                      const Vec2& anchor2) {
    // No length is passed, as the library measures the present distance itself when it makes a pin
    // joint.
    return make<PhysicsJointDistance>(a, b, cpPinJointNew, anchor1, anchor2);
}

float PhysicsJointDistance::getDistance() const {
    return record().get(cpPinJointGetDist);
}

void PhysicsJointDistance::setDistance(float distance) {
    record().set(cpPinJointSetDist, distance);
}

// Spring

PhysicsJointSpring* PhysicsJointSpring::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1,
                                                  const Vec2& anchor2, float stiffness, float damping) {
    // Unlike the pin joint, the library's spring has to be told its length, so it is measured here
    // first.
    const float restLength = distanceBetween(a, b, anchor1, anchor2);
    return make<PhysicsJointSpring>(a, b, cpDampedSpringNew, anchor1, anchor2, restLength, stiffness, damping);
}

Vec2 PhysicsJointSpring::getAnchr1() const {
    return record().get(cpDampedSpringGetAnchorA);
}

void PhysicsJointSpring::setAnchr1(const Vec2& anchor) {
    record().set(cpDampedSpringSetAnchorA, anchor);
}

Vec2 PhysicsJointSpring::getAnchr2() const {
    return record().get(cpDampedSpringGetAnchorB);
}

void PhysicsJointSpring::setAnchr2(const Vec2& anchor) {
    record().set(cpDampedSpringSetAnchorB, anchor);
}

float PhysicsJointSpring::getRestLength() const {
    return record().get(cpDampedSpringGetRestLength);
}

void PhysicsJointSpring::setRestLength(float length) {
    record().set(cpDampedSpringSetRestLength, length);
}

float PhysicsJointSpring::getStiffness() const {
    return record().get(cpDampedSpringGetStiffness);
}

void PhysicsJointSpring::setStiffness(float stiffness) {
    record().set(cpDampedSpringSetStiffness, stiffness);
}

float PhysicsJointSpring::getDamping() const {
    return record().get(cpDampedSpringGetDamping);
}

void PhysicsJointSpring::setDamping(float damping) {
    record().set(cpDampedSpringSetDamping, damping);
}

// Groove

PhysicsJointGroove* PhysicsJointGroove::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA,
                                                  const Vec2& grooveB, const Vec2& anchor2) {
    // Both groove ends are in the first body's coordinates, and the anchor is in the second's.
    return make<PhysicsJointGroove>(a, b, cpGrooveJointNew, grooveA, grooveB, anchor2);
}

Vec2 PhysicsJointGroove::getGrooveA() const {
    return record().get(cpGrooveJointGetGrooveA);
}

void PhysicsJointGroove::setGrooveA(const Vec2& point) {
    record().set(cpGrooveJointSetGrooveA, point);
}

Vec2 PhysicsJointGroove::getGrooveB() const {
    return record().get(cpGrooveJointGetGrooveB);
}

void PhysicsJointGroove::setGrooveB(const Vec2& point) {
    record().set(cpGrooveJointSetGrooveB, point);
}

Vec2 PhysicsJointGroove::getAnchr2() const {
    return record().get(cpGrooveJointGetAnchorB);
}

void PhysicsJointGroove::setAnchr2(const Vec2& anchor) {
    record().set(cpGrooveJointSetAnchorB, anchor);
}

// Rotary spring

PhysicsJointRotarySpring* PhysicsJointRotarySpring::construct(PhysicsBody* a, PhysicsBody* b, float stiffness,
                                                              float damping) {
    // The rest angle of 0 is provisional; the real one is set below, once make() has shown that
    // both bodies exist.
    auto* joint = make<PhysicsJointRotarySpring>(a, b, cpDampedRotarySpringNew, 0, stiffness, damping);
    if (!joint) return nullptr;
    PhysicsJointRecord& record = joint->record();
    // The library measures this spring as first angle less second, so the order matters. Bodies at
    // 1.5 and 0.5 radians give a rest angle of 1, and the spring starts without torque; with 0 it
    // would pull them into line.
    record.set(cpDampedRotarySpringSetRestAngle, record.getBodyA()->a - record.getBodyB()->a);
    return joint;
}

float PhysicsJointRotarySpring::getRestAngle() const {
    return record().get(cpDampedRotarySpringGetRestAngle);
}

void PhysicsJointRotarySpring::setRestAngle(float angle) {
    record().set(cpDampedRotarySpringSetRestAngle, angle);
}

float PhysicsJointRotarySpring::getStiffness() const {
    return record().get(cpDampedRotarySpringGetStiffness);
}

void PhysicsJointRotarySpring::setStiffness(float stiffness) {
    record().set(cpDampedRotarySpringSetStiffness, stiffness);
}

float PhysicsJointRotarySpring::getDamping() const {
    return record().get(cpDampedRotarySpringGetDamping);
}

void PhysicsJointRotarySpring::setDamping(float damping) {
    record().set(cpDampedRotarySpringSetDamping, damping);
}

// Rotary limit

PhysicsJointRotaryLimit* PhysicsJointRotaryLimit::construct(PhysicsBody* a, PhysicsBody* b, float min, float max) {
    // The difference is second less first, the reverse of the rotary spring. Limits of -0.5 and
    // 0.5 let the second body turn half a radian either way from the first, and equal limits lock
    // the angle between them.
    return make<PhysicsJointRotaryLimit>(a, b, cpRotaryLimitJointNew, min, max);
}

float PhysicsJointRotaryLimit::getMin() const {
    return record().get(cpRotaryLimitJointGetMin);
}

void PhysicsJointRotaryLimit::setMin(float min) {
    record().set(cpRotaryLimitJointSetMin, min);
}

float PhysicsJointRotaryLimit::getMax() const {
    return record().get(cpRotaryLimitJointGetMax);
}

void PhysicsJointRotaryLimit::setMax(float max) {
    record().set(cpRotaryLimitJointSetMax, max);
}

// Ratchet

PhysicsJointRatchet* PhysicsJointRatchet::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet) {
    // The sign of `ratchet` picks the direction that stays free, and `phase` shifts the catches.
    // With phase 0 and ratchet 0.5, a second body that is 1.2 radians ahead of the first is caught
    // at 1.0 when it turns back.
    return make<PhysicsJointRatchet>(a, b, cpRatchetJointNew, phase, ratchet);
}

// This is the catch now in force, which the library moves on as the bodies turn.
float PhysicsJointRatchet::getAngle() const {
    return record().get(cpRatchetJointGetAngle);
}

void PhysicsJointRatchet::setAngle(float angle) {
    record().set(cpRatchetJointSetAngle, angle);
}

float PhysicsJointRatchet::getPhase() const {
    return record().get(cpRatchetJointGetPhase);
}

void PhysicsJointRatchet::setPhase(float phase) {
    record().set(cpRatchetJointSetPhase, phase);
}

float PhysicsJointRatchet::getRatchet() const {
    return record().get(cpRatchetJointGetRatchet);
}

void PhysicsJointRatchet::setRatchet(float ratchet) {
    record().set(cpRatchetJointSetRatchet, ratchet);
}

// Gear

PhysicsJointGear* PhysicsJointGear::construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio) {
    // The library holds second angle times ratio, less first angle, at `phase`. With ratio 2 and
    // phase 0, a second body at 0.5 radians puts the first at 1.
    return make<PhysicsJointGear>(a, b, cpGearJointNew, phase, ratio);
}

float PhysicsJointGear::getPhase() const {
    return record().get(cpGearJointGetPhase);
}

void PhysicsJointGear::setPhase(float phase) {
    record().set(cpGearJointSetPhase, phase);
}

float PhysicsJointGear::getRatio() const {
    return record().get(cpGearJointGetRatio);
}

// Applies to whole angles, not just to turning from now on: with phase 0 and the second body at 3
// radians, going from ratio 1 to 2 moves the first body's target from 3 to 6.
void PhysicsJointGear::setRatio(float ratio) {
    record().set(cpGearJointSetRatio, ratio);
}

// Motor

PhysicsJointMotor* PhysicsJointMotor::construct(PhysicsBody* a, PhysicsBody* b, float rate) {
    // Governs angular speeds only, not angles: with rate 2 and the second body turning at 1 radian
    // per second, the first is driven towards 3. setMaxForce() limits how hard it is driven.
    return make<PhysicsJointMotor>(a, b, cpSimpleMotorNew, rate);
}

float PhysicsJointMotor::getRate() const {
    return record().get(cpSimpleMotorGetRate);
}

// A negative rate drives the first body the other way relative to the second.
void PhysicsJointMotor::setRate(float rate) {
    record().set(cpSimpleMotorSetRate, rate);
}

}  // namespace engine
