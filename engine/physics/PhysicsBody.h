#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/foundation/Vector.h"
#include "engine/math/Size.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/PhysicsLink.h"

namespace engine {

class PhysicsBodyRecord;
class PhysicsJoint;
class PhysicsSpaceRecord;
class PhysicsWorld;
class Scene;

/// The rigid body of a node. It follows the node when the game moves that, and moves the node after every step.
/// Rotations are clockwise degrees, as those of nodes; angular velocities and torques are counter-clockwise, in
/// radians.
class PhysicsBody : public NodeBody {
public:
    static PhysicsBody* create() { return makeAutoreleased<PhysicsBody>(); }
    static PhysicsBody* create(float mass);
    static PhysicsBody* create(float mass, float moment);

    // A body with one shape, or with none when that cannot be made. Those with edges are static.
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = kDefaultMaterial,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = kDefaultMaterial,
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(std::span<const Vec2> points, const PhysicsMaterial& material = kDefaultMaterial,
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = kDefaultMaterial, float border = 1);
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = kDefaultMaterial,
                                      float border = 1, const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createEdgePolygon(std::span<const Vec2> points,
                                          const PhysicsMaterial& material = kDefaultMaterial, float border = 1);
    static PhysicsBody* createEdgeChain(std::span<const Vec2> points,
                                        const PhysicsMaterial& material = kDefaultMaterial, float border = 1);

    PhysicsBody();
    /// Destroys the body's joints.
    ~PhysicsBody() override;

    PhysicsWorld* getWorld() const { return _world; }
    SceneWorld* getSceneWorld() const override;
    void removeFromWorld() override;
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // Shapes

    /// Takes the shape from any other body, and answers it.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeShape(int tag, bool reduceMassAndMoment = true) { removeShape(getShape(tag), reduceMassAndMoment); }
    void removeAllShapes(bool reduceMassAndMoment = true);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.at(0); }
    PhysicsShape* getShape(int tag) const;

    // These write to every shape, and read from the first.
    int getCategoryBitmask() const;
    void setCategoryBitmask(int mask) { setOnShapes(&PhysicsShape::setCategoryBitmask, mask); }
    int getCollisionBitmask() const;
    void setCollisionBitmask(int mask) { setOnShapes(&PhysicsShape::setCollisionBitmask, mask); }
    int getContactTestBitmask() const;
    void setContactTestBitmask(int mask) { setOnShapes(&PhysicsShape::setContactTestBitmask, mask); }
    int getGroup() const;
    void setGroup(int group) { setOnShapes(&PhysicsShape::setGroup, group); }

    // Mass and moment are always positive: the setters ignore anything else, and a sum that is not brings back the
    // default. The first amount added replaces the default.

    float getMass() const { return _mass.value; }
    void setMass(float mass);
    void addMass(float mass);
    float getMoment() const { return _moment.value; }
    void setMoment(float moment);
    void addMoment(float moment);

    // Switches

    bool isDynamic() const;
    void setDynamic(bool dynamic);
    bool isGravityEnabled() const;
    void setGravityEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setRotationEnable(bool enable);
    bool isEnabled() const { return _enabled; }
    /// A disabled body stays in its world's list, and takes no part in the simulation.
    void setEnable(bool enable);
    bool isResting() const;
    /// Only a dynamic body in a simulation can rest. It wakes when something touches, pulls or changes it.
    void setResting(bool resting);

    // Forces last until `resetForces`. Offsets lead from the body's position, along the world's axes.

    void applyForce(const Vec2& force) { applyForce(force, Vec2::ZERO); }
    void applyForce(const Vec2& force, const Vec2& offset);
    /// Replaces the torque.
    void applyTorque(float torque);
    void resetForces();
    void applyImpulse(const Vec2& impulse) { applyImpulse(impulse, Vec2::ZERO); }
    void applyImpulse(const Vec2& impulse, const Vec2& offset);

    // Motion

    Vec2 getVelocity() const;
    void setVelocity(const Vec2& velocity);
    float getAngularVelocity() const;
    void setAngularVelocity(float velocity);
    Vec2 getVelocityAtLocalPoint(const Vec2& point) const;
    Vec2 getVelocityAtWorldPoint(const Vec2& point) const;
    float getVelocityLimit() const;
    void setVelocityLimit(float limit);
    float getAngularVelocityLimit() const;
    void setAngularVelocityLimit(float limit);
    /// The part of the velocity that is lost in a second.
    float getLinearDamping() const { return _linearDamping; }
    void setLinearDamping(float damping) { _linearDamping = damping; }
    float getAngularDamping() const { return _angularDamping; }
    void setAngularDamping(float damping) { _angularDamping = damping; }

    // Placement, in the scene's coordinates. The offsets lead from the node to the simulated body.

    Vec2 getPosition() const;
    void setPosition(const Vec2& position) override;
    float getRotation() const;
    void setRotation(float degrees) override;
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset);
    float getRotationOffset() const { return _rotationOffset; }
    /// Ignores a change of half a degree or less.
    void setRotationOffset(float degrees);
    Vec2 local2World(const Vec2& point) const;
    Vec2 world2Local(const Vec2& point) const;

    void setScale(float x, float y) override;
    void setScale(float scale) { setScale(scale, scale); }
    void setScaleX(float x) { setOnShapes(&PhysicsShape::setScaleX, x); }
    void setScaleY(float y) { setOnShapes(&PhysicsShape::setScaleY, y); }

private:
    friend class PhysicsJoint;
    friend class PhysicsShape;
    friend class PhysicsWorld;

    /// A mass or a moment, as shapes add to it.
    struct Inertia {
        float fallback;
        float value = fallback;
        bool isDefault = true;

        void set(float amount);
        void add(float amount);
    };

    template <class Value>
    void setOnShapes(void (PhysicsShape::*setter)(Value), Value value) {
        for (PhysicsShape* shape : _shapes) {
            (shape->*setter)(value);
        }
    }

    /// The space that the body belongs in, or null.
    PhysicsSpaceRecord* getSpace() const;
    /// Takes the body and its shapes there. That can end contacts, and so call listeners.
    void followWorld();
    void destroyJoints();
    void pushInertia();

    /// Follows a step of the world.
    void update(const Scene& scene, float delta);
    void moveNode(Node& node, const Scene& scene);
    void damp(float delta);

    std::shared_ptr<PhysicsBodyRecord> _record;
    PhysicsWorld* _world = nullptr;
    Vec2 _positionOffset;
    float _rotationOffset = 0;
    float _linearDamping = 0;
    float _angularDamping = 0;
    bool _scalePending = false;
    bool _enabled = true;
    bool _rotationEnabled = true;
    int _tag = 0;
    Inertia _mass{1};
    Inertia _moment{200};
    Vector<PhysicsShape*> _shapes;
    std::vector<PhysicsJoint*> _joints;
};

}  // namespace engine
