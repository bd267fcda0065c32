#pragma once

#include "engine/physics/records/Chipmunk.h"
#include "engine/physics/records/SpaceMember.h"

namespace engine {

/// Owns a library body and integrates its motion, adding what the library lacks: lasting forces, speed limits, a switch
/// for gravity, and rest on demand. It writes the body's fields itself, because the library's setters abort once any of
/// them has overflowed. A static body is a kinematic one that stays put, so that it is found wherever its node takes
/// it.
class PhysicsBodyRecord final : public SpaceMember {
public:
    PhysicsBodyRecord();

    static PhysicsBodyRecord& of(const cpBody* body) { return *static_cast<PhysicsBodyRecord*>(body->userData); }
    cpBody* get() { return &_body; }

    /// Both are positive, and may be infinite. In a locked space they take effect when its queue is flushed.
    void setInertia(cpFloat mass, cpFloat moment);
    bool isDynamic() const { return _dynamic; }
    /// Turning static drops motion and forces.
    void setDynamic(bool dynamic);
    bool hasGravity() const { return _hasGravity; }
    void setGravity(bool hasGravity);

    /// A resting body keeps its place and its velocity until something touches, pulls or changes it.
    bool isResting() const { return _resting; }
    void rest() { _resting = _dynamic && _body.space; }
    void wake() { _resting = false; }
    /// For two bodies that act on each other: wakes them unless both rest, and answers whether they are awake.
    static bool wakeEachOther(const cpBody* a, const cpBody* b);

    void setPosition(cpVect position);
    void setAngle(cpFloat radians);
    void setVelocity(cpVect velocity);
    void setAngularVelocity(cpFloat velocity);
    cpFloat getVelocityLimit() const { return _velocityLimit; }
    void setVelocityLimit(cpFloat limit);
    cpFloat getAngularVelocityLimit() const { return _angularVelocityLimit; }
    void setAngularVelocityLimit(cpFloat limit);

    // Offsets lead from the body's position, along the world's axes.
    void applyImpulse(cpVect impulse, cpVect offset);
    void applyForce(cpVect force, cpVect offset);
    void setTorque(cpFloat torque);
    void resetForces();

    /// Makes the motion finite again, which extreme joints and materials can leave otherwise.
    void boundMotion();

private:
    static void integrateVelocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat delta);
    static void integratePosition(cpBody* body, cpFloat delta);

    void enter(cpSpace* space) override;
    void leave(cpSpace* space) override;
    void refresh() override;
    void place(cpVect position, cpFloat angle);
    bool isMoving() const { return _dynamic && !_resting; }

    cpBody _body{};
    bool _dynamic = true;
    bool _hasGravity = true;
    bool _resting = false;
    cpFloat _velocityLimit = INFINITY;
    cpFloat _angularVelocityLimit = INFINITY;
    cpFloat _mass = 1;
    cpFloat _moment = 1;
};

}  // namespace engine
