#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/foundation/Vector.h"
#include "engine/math/Rect.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/PhysicsLink.h"

namespace engine {

class PhysicsBody;
class PhysicsDebugDraw;
class PhysicsJoint;
class PhysicsSpaceRecord;
class Scene;

struct PhysicsRayCastInfo {
    PhysicsShape* shape;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    Vec2 normal;
    float fraction;  ///< Where the hit lies, from 0 at the start to 1 at the end.
};

/// The rigid-body simulation of a scene, which owns it: `Scene::createWithPhysics(PhysicsWorld::construct)`.
///
/// Contact listeners and query callbacks may change anything. The lists and links show a change at once; the simulation
/// takes it up at the start of the next update.
class PhysicsWorld final : public SceneWorld {
public:
    /// A callback answers whether it wants to hear of further hits.
    using RayCastCallback = std::function<bool(PhysicsWorld&, const PhysicsRayCastInfo&)>;
    using QueryCallback = std::function<bool(PhysicsWorld&, PhysicsShape&)>;

    static constexpr int DEBUGDRAW_NONE = 0;
    static constexpr int DEBUGDRAW_SHAPE = 1;
    static constexpr int DEBUGDRAW_JOINT = 2;
    static constexpr int DEBUGDRAW_CONTACT = 4;  ///< Draws nothing.
    static constexpr int DEBUGDRAW_ALL = 7;

    static std::unique_ptr<PhysicsWorld> construct(Scene& scene) { return std::make_unique<PhysicsWorld>(scene); }
    /// Null for a scene without physics.
    static PhysicsWorld* of(const Scene& scene);

    explicit PhysicsWorld(Scene& scene);
    /// Destroys the joints. The contacts end unannounced.
    ~PhysicsWorld() override;

    Scene& getScene() const { return _scene; }

    // Bodies and joints

    void addBody(NodeBody* body) override;
    /// Destroys the body's joints.
    void removeBody(PhysicsBody* body);
    void removeBody(int tag) { removeBody(getBody(tag)); }
    /// Leaves the joints, which last as long as their bodies.
    void removeAllBodies();
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    PhysicsBody* getBody(int tag) const;

    /// Takes the joint from any other world; nothing when it is already in this one.
    void addJoint(PhysicsJoint* joint);
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);
    const std::vector<PhysicsJoint*>& getAllJoints() const { return _joints; }

    // Queries find the shapes where the last step left them.

    void rayCast(const RayCastCallback& callback, const Vec2& start, const Vec2& end);
    /// Goes by the shapes' bounding boxes.
    void queryRect(const QueryCallback& callback, const Rect& rect);
    void queryPoint(const QueryCallback& callback, const Vec2& point);
    Vector<PhysicsShape*> getShapes(const Vec2& point);
    /// The shape in which the point lies deepest, or null.
    PhysicsShape* getShape(const Vec2& point) const;

    // Stepping. The setters ignore what is out of range.

    Vec2 getGravity() const;
    void setGravity(const Vec2& gravity);
    /// The time scale of automatic steps.
    float getSpeed() const { return _speed; }
    void setSpeed(float speed);
    /// How many frames are gathered into one automatic step.
    int getUpdateRate() const { return _updateRate; }
    void setUpdateRate(int rate);
    /// Into how many parts an automatic step is cut. More than one sets the update rate to 1.
    int getSubsteps() const { return _substeps; }
    void setSubsteps(int steps);
    bool isAutoStep() const override { return _autoStep; }
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }

    /// One step of exactly this length. Nothing while stepping is automatic, or from a listener or callback.
    void step(float delta);
    void stepFrame(float delta) override { update(delta, false); }

    int getDebugDrawMask() const { return _debugDrawMask; }
    void setDebugDrawMask(int mask);

private:
    friend class PhysicsBody;
    friend class PhysicsJoint;

    void update(float delta, bool userCall);
    void advanceFrame(float delta);
    void advance(float delta);
    void drawDebug();
    void dismiss(PhysicsBody& body);

    void listenToContacts();
    bool handleContactBegin(cpArbiter* arbiter);
    bool handleContactPreSolve(cpArbiter* arbiter);
    void handleContactSeparate(cpArbiter* arbiter);
    bool areKeptApart(const PhysicsBody& a, const PhysicsBody& b) const;
    /// Tells the listeners of a reported pair, and answers whether they accept it.
    bool announce(cpArbiter* arbiter, PhysicsContact::EventCode phase);

    Scene& _scene;
    std::unique_ptr<PhysicsSpaceRecord> _space;
    Vector<PhysicsBody*> _bodies;
    Vector<PhysicsBody*> _departing;  ///< Removed from a locked space, and kept for the contacts that have yet to end.
    std::vector<PhysicsJoint*> _joints;

    bool _autoStep = true;
    bool _updating = false;
    float _speed = 1;
    int _updateRate = 1;
    int _substeps = 1;
    int _gatheredFrames = 0;
    float _gatheredTime = 0;

    int _debugDrawMask = DEBUGDRAW_NONE;
    std::unique_ptr<PhysicsDebugDraw> _debugDraw;
};

}  // namespace engine
