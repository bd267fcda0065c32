#pragma once

#include "engine/math/Vec2.h"
#include "engine/physics/PhysicsJoint.h"

// Every `construct` answers null unless it is given two different bodies. Numbered anchors are in the coordinates of
// their body, and angles are counter-clockwise radians.

namespace engine {

/// Welds two bodies at a point of the world. It moves both nodes there, and keeps the bodies from colliding.
class PhysicsJointFixed final : public PhysicsJoint {
public:
    static PhysicsJointFixed* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Lets two bodies turn about a common point of the world.
class PhysicsJointPin final : public PhysicsJoint {
public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Keeps the distance of two anchors between a minimum and a maximum.
class PhysicsJointLimit final : public PhysicsJoint {
public:
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1, const Vec2& anchor2,
                                        float min, float max);
    /// From 0 to the present distance.
    static PhysicsJointLimit* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1, const Vec2& anchor2);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchor);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);
    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Keeps two anchors as far apart as they are now.
class PhysicsJointDistance final : public PhysicsJoint {
public:
    static PhysicsJointDistance* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1, const Vec2& anchor2);

    float getDistance() const;
    void setDistance(float distance);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// A damped spring between two anchors, at rest as they are now.
class PhysicsJointSpring final : public PhysicsJoint {
public:
    static PhysicsJointSpring* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& anchor1, const Vec2& anchor2,
                                         float stiffness, float damping);

    Vec2 getAnchr1() const;
    void setAnchr1(const Vec2& anchor);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);
    float getRestLength() const;
    void setRestLength(float length);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Lets an anchor of the second body slide along a groove in the first.
class PhysicsJointGroove final : public PhysicsJoint {
public:
    static PhysicsJointGroove* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& grooveA, const Vec2& grooveB,
                                         const Vec2& anchor2);

    Vec2 getGrooveA() const;
    void setGrooveA(const Vec2& point);
    Vec2 getGrooveB() const;
    void setGrooveB(const Vec2& point);
    Vec2 getAnchr2() const;
    void setAnchr2(const Vec2& anchor);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// A damped spring on the angle of the first body less that of the second, at rest as they are now.
class PhysicsJointRotarySpring final : public PhysicsJoint {
public:
    static PhysicsJointRotarySpring* construct(PhysicsBody* a, PhysicsBody* b, float stiffness, float damping);

    float getRestAngle() const;
    void setRestAngle(float angle);
    float getStiffness() const;
    void setStiffness(float stiffness);
    float getDamping() const;
    void setDamping(float damping);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Keeps the angle of the second body less that of the first between a minimum and a maximum.
class PhysicsJointRotaryLimit final : public PhysicsJoint {
public:
    static PhysicsJointRotaryLimit* construct(PhysicsBody* a, PhysicsBody* b, float min = 0, float max = 0);

    float getMin() const;
    void setMin(float min);
    float getMax() const;
    void setMax(float max);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Lets the second body turn one way only against the first, catching at every `ratchet`.
class PhysicsJointRatchet final : public PhysicsJoint {
public:
    static PhysicsJointRatchet* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratchet);

    float getAngle() const;
    void setAngle(float angle);
    float getPhase() const;
    void setPhase(float phase);
    float getRatchet() const;
    void setRatchet(float ratchet);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Makes the first body turn `ratio` times as fast as the second.
class PhysicsJointGear final : public PhysicsJoint {
public:
    static PhysicsJointGear* construct(PhysicsBody* a, PhysicsBody* b, float phase, float ratio);

    float getPhase() const;
    void setPhase(float phase);
    float getRatio() const;
    void setRatio(float ratio);

private:
    using PhysicsJoint::PhysicsJoint;
};

/// Makes the first body turn faster than the second by `rate`.
class PhysicsJointMotor final : public PhysicsJoint {
public:
    static PhysicsJointMotor* construct(PhysicsBody* a, PhysicsBody* b, float rate);

    float getRate() const;
    void setRate(float rate);

private:
    using PhysicsJoint::PhysicsJoint;
};

}  // namespace engine
