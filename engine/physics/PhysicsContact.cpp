/*
 * Turns a Chipmunk arbiter into the engine's contact event and its solver views. The event keeps
 * snapshots of points and normal, while the pre-solve and post-solve objects work on the arbiter
 * directly. Vectors that depend on the order of the pair are multiplied by getDirection(), so they
 * keep the meaning they had when the shapes met.
 */
#include "engine/physics/PhysicsContact.h"

#include "engine/foundation/ScriptEngine.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/records/PhysicsShapeRecord.h"

namespace engine {

using namespace chipmunk;

PhysicsContact::PhysicsContact(PhysicsShape& a, PhysicsShape& b, cpArbiter* arbiter)
    : EventCustom(kEventName), _shapeA(&a), _shapeB(&b), _arbiter(arbiter) {}

PhysicsContact::~PhysicsContact() = default;

// Moves the latest snapshot to the previous one before emplace() overwrites it. Without contact
// points the normal keeps its default.
void PhysicsContact::captureContactData() {
    _preContactData = _contactData;
    PhysicsContactData& data = _contactData.emplace();
    data.count = cpArbiterGetCount(_arbiter);
    for (int i = 0; i < std::min(data.count, PhysicsContactData::POINT_MAX); ++i) {
        data.points[i] = toVec2(cpArbiterGetPointA(_arbiter, i));
    }
    if (data.count > 0) data.normal = toVec2(cpArbiterGetNormal(_arbiter)) * getDirection();
}

// If the shapes met as (A, B) and the library now reports (B, A), this gives -1, and a normal of
// (0, 1) becomes (0, -1).
float PhysicsContact::getDirection() const {
    CP_ARBITER_GET_SHAPES(_arbiter, first, second);
    return PhysicsShapeRecord::ownerOf(first) == _shapeA ? 1 : -1;
}

void PhysicsContact::end() {
    _arbiter = nullptr;
    _shapeA.reset();
    _shapeB.reset();
}

PhysicsContactPostSolve::PhysicsContactPostSolve(const PhysicsContact& contact)
    : _arbiter(contact._arbiter), _direction(contact.getDirection()) {}

PhysicsContactPostSolve::~PhysicsContactPostSolve() {
    ScriptEngineManager::forgetObject(this);
}

float PhysicsContactPostSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(_arbiter));
}

float PhysicsContactPostSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(_arbiter));
}

Vec2 PhysicsContactPostSolve::getSurfaceVelocity() const {
    return toVec2(cpArbiterGetSurfaceVelocity(_arbiter)) * _direction;
}

void PhysicsContactPreSolve::setRestitution(float restitution) {
    // A negative value leaves the arbiter's own in place.
    if (restitution >= 0) cpArbiterSetRestitution(_arbiter, bounded(restitution));
}

void PhysicsContactPreSolve::setFriction(float friction) {
    if (friction >= 0) cpArbiterSetFriction(_arbiter, bounded(friction));
}

void PhysicsContactPreSolve::setSurfaceVelocity(const Vec2& velocity) {
    cpArbiterSetSurfaceVelocity(_arbiter, toVect(velocity * _direction));
}

void PhysicsContactPreSolve::ignore() {
    cpArbiterIgnore(_arbiter);
}

}  // namespace engine
