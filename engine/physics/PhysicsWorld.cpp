/*
 * Runs the physics of one scene: it holds the bodies and joints, answers queries, steps the
 * library's space and turns collision callbacks into contact events. `update` is the way into a
 * step; it refuses to nest, lets queued work through first, then advances by frame or by the
 * caller's own time, and draws last. Listeners and query callbacks can change the world while it
 * is at work. That is why methods hold references, loop over copies and check membership again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsDebugDraw.h"
#include "engine/physics/PhysicsJoint.h"
#include "engine/physics/records/PhysicsBodyRecord.h"
#include "engine/physics/records/PhysicsShapeRecord.h"
#include "engine/physics/records/PhysicsSpaceRecord.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using namespace chipmunk;

constexpr Vec2 kDefaultGravity(0, -98);

// Both directions must match. Category 1 with contact test 2 is reported against category 2 with
// contact test 1, but not once either test mask is 0, which is the default.
bool isReported(const PhysicsShape& a, const PhysicsShape& b) {
    return (a.getCategoryBitmask() & b.getContactTestBitmask()) && (b.getCategoryBitmask() & a.getContactTestBitmask());
}

bool collide(const PhysicsShape& a, const PhysicsShape& b) {
    // Two shapes of group -2 stay apart even with all mask bits set. Groups 3 and 5 differ, so the
    // masks decide.
    if (a.getGroup() != 0 && a.getGroup() == b.getGroup()) return a.getGroup() > 0;
    return (a.getCategoryBitmask() & b.getCollisionBitmask()) && (b.getCategoryBitmask() & a.getCollisionBitmask());
}

/// Null for a pair that is not reported.
PhysicsContact* contactOf(const cpArbiter* arbiter) {
    return static_cast<PhysicsContact*>(arbiter->data);
}

/// One query under way: passes the library's hits on until the callback has had enough.
template <class Callback>
struct Query {
    PhysicsWorld& world;
    const Callback& callback;
    // Keeps the scene, and with it the world, alive if the callback lets go of it.
    RefPtr<Scene> scene = &world.getScene();
    // The library's queries cannot be broken off, so once this is false the remaining hits are
    // passed over.
    bool wantsMore = true;

    template <class Describe>
    void report(const cpShape* part, Describe describe) {
        const RefPtr<PhysicsShape> shape = PhysicsShapeRecord::ownerOf(part);
        if (wantsMore && shape) wantsMore = callback(world, describe(*shape));
    }
};

// `query` arrives untyped and must point to a query with a `QueryCallback`; a ray cast's query is
// another type.
void reportShape(cpShape* part, void* query) {
    static_cast<Query<PhysicsWorld::QueryCallback>*>(query)->report(part, std::identity());
}

}  // namespace

// Null when the scene has no physics world or one of another class.
PhysicsWorld* PhysicsWorld::of(const Scene& scene) {
    return dynamic_cast<PhysicsWorld*>(scene.getPhysicsWorld());
}

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene), _space(std::make_unique<PhysicsSpaceRecord>()) {
    setGravity(kDefaultGravity);
    listenToContacts();
}

PhysicsWorld::~PhysicsWorld() {
    ScriptEngineManager::forgetObject(this);
    // Joints go while their bodies are still in the world. The flush comes last, so that work
    // queued by the removals is done while the space still exists.
    removeAllJoints();
    removeAllBodies();
    _space->flushQueue();
}

// Bodies and joints

void PhysicsWorld::addBody(NodeBody* added) {
    const RefPtr<Scene> scene(&_scene);
    const RefPtr<PhysicsBody> body = dynamic_cast<PhysicsBody*>(added);
    // Leaving a world ends contacts, whose listeners may put the body into yet another.
    while (body && body->_world && body->_world != this) {
        body->removeFromWorld();
    }
    // Tested after the loop, since a listener may meanwhile have put the body into this very
    // world.
    if (!body || body->_world == this) return;
    _bodies.pushBack(body);
    body->_world = this;
    body->followWorld();
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (!body || body->_world != this) return;
    // `removeAllBodies` does not do this: it leaves the joints of the bodies in place.
    body->destroyJoints();
    dismiss(*body);
}

void PhysicsWorld::removeAllBodies() {
    // Goes through a copy because `dismiss` takes bodies off the list. The test skips a body that
    // a listener has already moved elsewhere.
    for (PhysicsBody* body : Vector(_bodies)) {
        if (body->_world == this) dismiss(*body);
    }
}

void PhysicsWorld::dismiss(PhysicsBody& body) {
    // Erasing the body from the list may drop its last other reference, and it is still used
    // below.
    const RefPtr<PhysicsBody> held(&body);
    // During a step the library may still be working with the body, so it is kept until the next
    // `update` clears this list.
    if (_space->isLocked()) _departing.pushBack(&body);
    _bodies.eraseObject(&body);
    body._world = nullptr;
    body.followWorld();
}

PhysicsBody* PhysicsWorld::getBody(int tag) const {
    const auto found = std::ranges::find(_bodies, tag, &PhysicsBody::getTag);
    return found == _bodies.end() ? nullptr : *found;
}

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world == this) return;
    // A joint leaves its former world first, so that it is never listed in two.
    joint->removeFormWorld();
    _joints.push_back(joint);
    joint->setWorld(this);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint, bool destroy) {
    if (!joint || joint->_world != this) return;
    std::erase(_joints, joint);
    joint->setWorld(nullptr);
    // Without `destroy` the joint is only detached and can be added to a world again.
    if (destroy) PhysicsJoint::destroy(joint);
}

void PhysicsWorld::removeAllJoints(bool destroy) {
    // The list is emptied up front, so the erasing in `removeJoint` cannot disturb this loop.
    for (PhysicsJoint* joint : std::exchange(_joints, {})) {
        removeJoint(joint, destroy);
    }
}

// Queries

void PhysicsWorld::rayCast(const RayCastCallback& callback, const Vec2& start, const Vec2& end) {
    if (!callback || !isFinite(start) || !isFinite(end)) return;
    Query<RayCastCallback> query{*this, callback};
    auto onHit = [&](const cpShape* part, cpVect normal, cpFloat fraction) {
        query.report(part, [&](PhysicsShape& shape) {
            // The fraction runs from 0 at `start` to 1 at `end`: from (0, 0) to (10, 0), a
            // fraction of 0.25 means (2.5, 0). Hits come in the order the library finds them, not
            // by distance.
            const Vec2 contact = toVec2(cpvlerp(toVect(start), toVect(end), fraction));
            return PhysicsRayCastInfo{&shape, start, end, contact, toVec2(normal), static_cast<float>(fraction)};
        });
    };
    // The library takes a plain function pointer, which a lambda with captures cannot become, so
    // `onHit` travels as the untyped argument.
    const auto relay = [](cpShape* part, cpVect, cpVect normal, cpFloat fraction, void* receiver) {
        (*static_cast<decltype(onHit)*>(receiver))(part, normal, fraction);
    };
    cpSpaceSegmentQuery(_space->get(), toVect(start), toVect(end), 0, CP_SHAPE_FILTER_ALL, relay, &onHit);
}

void PhysicsWorld::queryRect(const QueryCallback& callback, const Rect& rect) {
    if (!callback) return;
    Query<QueryCallback> query{*this, callback};
    const cpBB box = cpBBNew(rect.getMinX(), rect.getMinY(), rect.getMaxX(), rect.getMaxY());
    // Only bounding boxes are compared, so a shape can be reported without its outline touching
    // the rectangle.
    cpSpaceBBQuery(_space->get(), box, CP_SHAPE_FILTER_ALL, reportShape, &query);
}

void PhysicsWorld::queryPoint(const QueryCallback& callback, const Vec2& point) {
    if (!callback || !isFinite(point)) return;
    Query<QueryCallback> query{*this, callback};
    const auto relay = [](cpShape* part, cpVect, cpFloat, cpVect, void* receiver) { reportShape(part, receiver); };
    // A greatest distance of zero leaves only the shapes that the point is inside.
    cpSpacePointQuery(_space->get(), toVect(point), 0, CP_SHAPE_FILTER_ALL, relay, &query);
}

Vector<PhysicsShape*> PhysicsWorld::getShapes(const Vec2& point) {
    Vector<PhysicsShape*> shapes;
    const auto collect = [&](PhysicsWorld&, PhysicsShape& shape) {
        shapes.pushBack(&shape);
        return true;
    };
    queryPoint(collect, point);
    return shapes;
}

PhysicsShape* PhysicsWorld::getShape(const Vec2& point) const {
    if (!isFinite(point)) return nullptr;
    // Where shapes overlap, the library picks the one the point lies deepest in.
    const cpShape* part = cpSpacePointQueryNearest(_space->get(), toVect(point), 0, CP_SHAPE_FILTER_ALL, nullptr);
    return part ? PhysicsShapeRecord::ownerOf(part) : nullptr;
}

// Stepping

Vec2 PhysicsWorld::getGravity() const {
    return toVec2(cpSpaceGetGravity(_space->get()));
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (isFinite(gravity)) cpSpaceSetGravity(_space->get(), toVect(gravity));
}

void PhysicsWorld::setSpeed(float speed) {
    // The speed applies to automatic frames only; time given to `step` is used as it is.
    if (speed >= 0) _speed = speed;
}

void PhysicsWorld::setUpdateRate(int rate) {
    if (rate > 0) _updateRate = rate;
}

void PhysicsWorld::setSubsteps(int steps) {
    if (steps >= 1) _substeps = steps;
    // Substeps divide a frame and the update rate joins frames together, so asking for several
    // substeps puts the rate back to 1.
    if (steps >= 2) _updateRate = 1;
}

void PhysicsWorld::step(float delta) {
    if (!_autoStep) update(delta, true);
}

void PhysicsWorld::update(float delta, bool userCall) {
    // A listener that calls this during a step is turned away, since the space cannot be stepped
    // from within itself.
    if (_updating || _space->isLocked()) return;
    const RefPtr<Scene> scene(&_scene);
    _updating = true;
    _space->flushQueue();
    // The space is unlocked by now, so bodies dismissed during an earlier step can be let go.
    _departing.clear();
    userCall ? advance(delta) : advanceFrame(delta);
    if (_debugDrawMask != DEBUGDRAW_NONE) drawDebug();
    _updating = false;
}

void PhysicsWorld::advanceFrame(float delta) {
    _gatheredTime += delta;
    // With a rate of 3 and frames of 0.02, two frames only gather time and the third steps 0.06 at
    // speed 1. With a rate of 1 and two substeps, each frame makes two steps of 0.01.
    if (++_gatheredFrames < _updateRate) return;
    // Copied, because a listener may change `_substeps` while the loop runs.
    const int steps = _substeps;
    const float length = std::exchange(_gatheredTime, 0) * _speed / static_cast<float>(steps);
    _gatheredFrames = 0;
    for (int i = 0; i < steps; ++i) {
        advance(length);
    }
}

void PhysicsWorld::advance(float delta) {
    _space->step(delta);
    // By index, since moving a node can run code that changes the list.
    for (size_t i = 0; i < _bodies.size(); ++i) {
        RefPtr(_bodies[i])->update(_scene, delta);
    }
}

void PhysicsWorld::setDebugDrawMask(int mask) {
    _debugDrawMask = mask;
    if (mask == DEBUGDRAW_NONE) _debugDraw.reset();
}

void PhysicsWorld::drawDebug() {
    if (!_debugDraw) _debugDraw = std::make_unique<PhysicsDebugDraw>(*this);
    _debugDraw->draw();
}

// Contacts

void PhysicsWorld::listenToContacts() {
    // The default handler serves every pair that has no handler of its own; `userData` brings the
    // world back to the callbacks, which cannot capture it.
    cpCollisionHandler& handler = *cpSpaceAddDefaultCollisionHandler(_space->get());
    handler.userData = this;
    // Answering false makes the library ignore the pair until the shapes separate, whereas false
    // from `preSolveFunc` counts for the current step only.
    handler.beginFunc = [](cpArbiter* arbiter, cpSpace*, void* world) -> cpBool {
        return static_cast<PhysicsWorld*>(world)->handleContactBegin(arbiter);
    };
    handler.preSolveFunc = [](cpArbiter* arbiter, cpSpace*, void* world) -> cpBool {
        return static_cast<PhysicsWorld*>(world)->handleContactPreSolve(arbiter);
    };
    handler.postSolveFunc = [](cpArbiter* arbiter, cpSpace*, void* world) {
        if (contactOf(arbiter))
            static_cast<PhysicsWorld*>(world)->announce(arbiter, PhysicsContact::EventCode::PostSolve);
    };
    handler.separateFunc = [](cpArbiter* arbiter, cpSpace*, void* world) {
        static_cast<PhysicsWorld*>(world)->handleContactSeparate(arbiter);
    };
}

bool PhysicsWorld::handleContactBegin(cpArbiter* arbiter) {
    CP_ARBITER_GET_SHAPES(arbiter, partA, partB);
    PhysicsShape* a = PhysicsShapeRecord::ownerOf(partA);
    PhysicsShape* b = PhysicsShapeRecord::ownerOf(partB);
    // An earlier listener of this step may have taken a shape off its body.
    if (!a || !b || !a->getBody() || !b->getBody() || areKeptApart(*a->getBody(), *b->getBody())) return false;

    const bool collides = collide(*a, *b);
    // Such a pair gets no contact object, and the later phases recognise it by the arbiter's null
    // data.
    if (!isReported(*a, *b)) return collides;
    // The arbiter holds the new contact's reference until the shapes separate.
    cpArbiterSetUserData(arbiter, new PhysicsContact(*a, *b, arbiter));
    // `announce` stands first so that listeners hear of a reported pair even when its masks keep
    // it from colliding.
    return announce(arbiter, PhysicsContact::EventCode::Begin) && collides;
}

bool PhysicsWorld::handleContactPreSolve(cpArbiter* arbiter) {
    if (contactOf(arbiter) && !announce(arbiter, PhysicsContact::EventCode::PreSolve)) return false;
    // Reached for unreported pairs too, but not when a listener has refused the contact for this
    // step.
    return PhysicsBodyRecord::wakeEachOther(arbiter->body_a, arbiter->body_b);
}

void PhysicsWorld::handleContactSeparate(cpArbiter* arbiter) {
    // Takes over the reference that has been held since the contact began, so it is released on
    // return.
    const auto contact = RefPtr<PhysicsContact>::adopt(contactOf(arbiter));
    if (!contact) return;
    announce(arbiter, PhysicsContact::EventCode::Separate);
    cpArbiterSetUserData(arbiter, nullptr);
    contact->end();
}

bool PhysicsWorld::areKeptApart(const PhysicsBody& a, const PhysicsBody& b) const {
    // Searching the joints of `a` is enough, as a joint between the two may name `b` at either
    // end.
    return std::ranges::any_of(a.getJoints(), [&](const PhysicsJoint* joint) {
        return joint->_world == this && !joint->isCollisionEnabled() && (joint->_bodyA == &b || joint->_bodyB == &b);
    });
}

bool PhysicsWorld::announce(cpArbiter* arbiter, PhysicsContact::EventCode phase) {
    if (_scene.isBeingDestroyed()) return true;
    PhysicsContact& contact = *contactOf(arbiter);
    contact._eventCode = phase;
    // Acceptance starts afresh in each phase, so a refusal in one does not carry over to the next.
    contact._accepted = contact._announcing = true;

    _scene.retain();
    _scene.getEventDispatcher()->dispatchEvent(&contact);
    // When a listener has let go of the scene, the pool keeps the world alive until the library is done with it.
    if (_scene.getReferenceCount() == 1) {
        _scene.autorelease();
    } else {
        _scene.release();
    }

    contact._announcing = false;
    return contact._accepted;
}

}  // namespace engine
