/*
 * Keeps a joint's ties to its bodies and its world, while the constraints themselves live in a
 * shared record. Joining, leaving and enabling all end in setEnable(), which moves the record into
 * the world's space or out of it.
 */
#include "engine/physics/PhysicsJoint.h"

#include "engine/foundation/ScriptEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/records/PhysicsJointRecord.h"

namespace engine {

PhysicsJoint::PhysicsJoint(PhysicsBody& a, PhysicsBody& b)
    : _bodyA(&a), _bodyB(&b), _record(std::make_shared<PhysicsJointRecord>(a._record, b._record)) {
    a._joints.push_back(this);
    b._joints.push_back(this);
}

// Leaves the world and both bodies' lists, so that none of them keeps a dangling pointer.
PhysicsJoint::~PhysicsJoint() {
    ScriptEngineManager::forgetObject(this);
    removeFormWorld();
    std::erase(_bodyA->_joints, this);
    std::erase(_bodyB->_joints, this);
}

void PhysicsJoint::destroy(PhysicsJoint* joint) {
    delete joint;  // A locked space keeps the record for as long as it needs it.
}

void PhysicsJoint::removeFormWorld() {
    if (_world) _world->removeJoint(this, false);
}

void PhysicsJoint::setWorld(PhysicsWorld* world) {
    _world = world;
    // Needs _world set first. Leaving keeps the enabled flag, but the record still moves out.
    setEnable(_enabled || world);
}

void PhysicsJoint::setEnable(bool enable) {
    _enabled = enable;
    _record->moveTo(_world && enable ? _world->_space.get() : nullptr);
}

float PhysicsJoint::getMaxForce() const {
    return _record->get(cpConstraintGetMaxForce);
}

void PhysicsJoint::setMaxForce(float force) {
    _record->setMaxForce(force);
}

}  // namespace engine
