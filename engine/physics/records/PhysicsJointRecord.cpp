#include "engine/physics/records/PhysicsJointRecord.h"

#include <utility>

#include "engine/physics/records/PhysicsBodyRecord.h"

namespace engine {
namespace {

/// Whether the bodies can be moved to make two points meet. The library inverts a matrix for that, which rounds to a
/// singular one when turning them is far easier than shifting them.
bool canMeet(const cpConstraint& joint, cpFloat armA, cpFloat armB) {
    constexpr cpFloat kPrecision = 1e-13;
    const cpFloat turning = joint.a->i_inv * armA * armA + joint.b->i_inv * armB * armB;
    return joint.a->m_inv + joint.b->m_inv > turning * kPrecision;
}

bool isSolvable(const cpConstraint* joint) {
    if (cpConstraintIsPivotJoint(joint)) {
        return canMeet(*joint, cpvlength(cpPivotJointGetAnchorA(joint)), cpvlength(cpPivotJointGetAnchorB(joint)));
    }
    if (cpConstraintIsGrooveJoint(joint)) {
        const cpFloat reach = cpvlength(cpGrooveJointGetGrooveA(joint)) + cpvlength(cpGrooveJointGetGrooveB(joint));
        return canMeet(*joint, reach, cpvlength(cpGrooveJointGetAnchorB(joint)));
    }
    if (cpConstraintIsPinJoint(joint) || cpConstraintIsSlideJoint(joint) || cpConstraintIsDampedSpring(joint)) {
        return joint->a->m_inv + joint->b->m_inv > 0;
    }
    if (cpConstraintIsGearJoint(joint) && cpGearJointGetRatio(joint) == 0) return false;
    if (cpConstraintIsRatchetJoint(joint) && cpRatchetJointGetRatchet(joint) == 0) return false;
    return joint->a->i_inv + joint->b->i_inv > 0;
}

// The library has no switch for a constraint, so an idle one borrows a class that does nothing while the solver runs.
// No listener is called in between.

void doNothing(cpConstraint*, cpFloat) {}

constexpr cpConstraintClass kIdleClass = {doNothing, doNothing, doNothing, [](cpConstraint*) { return 0.0; }};

void beforeSolving(cpConstraint* joint, cpSpace*) {
    if (!PhysicsBodyRecord::wakeEachOther(joint->a, joint->b) || !isSolvable(joint)) joint->klass = &kIdleClass;
}

void afterSolving(cpConstraint* joint, cpSpace*) {
    joint->klass = static_cast<const cpConstraintClass*>(joint->userData);
}

}  // namespace

PhysicsJointRecord::PhysicsJointRecord(std::shared_ptr<PhysicsBodyRecord> a, std::shared_ptr<PhysicsBodyRecord> b)
    : _a(std::move(a)), _b(std::move(b)) {}

PhysicsJointRecord::~PhysicsJointRecord() {
    std::ranges::for_each(_constraints, cpConstraintFree);
}

cpBody* PhysicsJointRecord::getBodyA() const {
    return _a->get();
}

cpBody* PhysicsJointRecord::getBodyB() const {
    return _b->get();
}

void PhysicsJointRecord::adopt(cpConstraint* constraint) {
    cpConstraintSetUserData(constraint, const_cast<cpConstraintClass*>(constraint->klass));
    cpConstraintSetPreSolveFunc(constraint, beforeSolving);
    cpConstraintSetPostSolveFunc(constraint, afterSolving);
    _constraints.push_back(constraint);
}

void PhysicsJointRecord::setMaxForce(float force) {
    if (!(force >= 0)) return;
    wakeBodies();
    for (cpConstraint* constraint : _constraints) {
        cpConstraintSetMaxForce(constraint, force);
    }
}

void PhysicsJointRecord::wakeBodies() {
    _a->wake();
    _b->wake();
}

void PhysicsJointRecord::enter(cpSpace* space) {
    wakeBodies();
    for (cpConstraint* constraint : _constraints) {
        cpSpaceAddConstraint(space, constraint);
    }
}

void PhysicsJointRecord::leave(cpSpace* space) {
    wakeBodies();
    for (cpConstraint* constraint : _constraints) {
        cpSpaceRemoveConstraint(space, constraint);
    }
}

}  // namespace engine
