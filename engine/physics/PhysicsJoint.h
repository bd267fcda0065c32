#pragma once

#include <memory>

namespace engine {

class PhysicsBody;
class PhysicsJointRecord;
class PhysicsWorld;

/// Ties two bodies together, once it has been added to a world; PhysicsJointKinds.h has the kinds. A joint is not
/// counted: it lives until it is destroyed, until either body leaves its world or dies, or until its own world dies.
class PhysicsJoint {
public:
    /// Nothing for null.
    static void destroy(PhysicsJoint* joint);

    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }
    /// The joint can be added again afterwards.
    void removeFormWorld();
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    /// Adding a joint to a world enables it.
    bool isEnabled() const { return _enabled; }
    void setEnable(bool enable);
    bool isCollisionEnabled() const { return _collisionEnabled; }
    /// Whether the two bodies meet; a contact that has begun goes on as it was.
    void setCollisionEnable(bool enable) { _collisionEnabled = enable; }

    float getMaxForce() const;
    /// Ignores a negative force.
    void setMaxForce(float force);

protected:
    PhysicsJoint(PhysicsBody& a, PhysicsBody& b);
    virtual ~PhysicsJoint();

    /// A joint of one constraint, which the library's `constructor` makes. Null unless there are two different bodies.
    template <class Joint, class Constructor, class... Parameters>
    static Joint* make(PhysicsBody* a, PhysicsBody* b, Constructor constructor, const Parameters&... parameters) {
        if (!a || !b || a == b) return nullptr;
        auto* joint = new Joint(*a, *b);  // The bodies own it from here on.
        joint->record().add(constructor, parameters...);
        return joint;
    }

    PhysicsJointRecord& record() const { return *_record; }

private:
    friend class PhysicsDebugDraw;
    friend class PhysicsWorld;

    void setWorld(PhysicsWorld* world);

    PhysicsBody* _bodyA;
    PhysicsBody* _bodyB;
    PhysicsWorld* _world = nullptr;
    std::shared_ptr<PhysicsJointRecord> _record;
    bool _enabled = false;
    bool _collisionEnabled = true;
    int _tag = 0;
};

}  // namespace engine
