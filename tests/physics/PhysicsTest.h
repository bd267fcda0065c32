#pragma once

#include <gmock/gmock.h>

#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsJointKinds.h"
#include "engine/physics/PhysicsShapeKinds.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

inline auto isAt(float x, float y, float tolerance = 1e-3f) {
    return testing::AllOf(testing::Field("x", &Vec2::x, testing::FloatNear(x, tolerance)),
                          testing::Field("y", &Vec2::y, testing::FloatNear(y, tolerance)));
}

/// Runs a scene with physics, which is stepped by hand and has no gravity until a test says otherwise.
class PhysicsTest : public EngineTest {
protected:
    static constexpr float kStep = 0.01f;

    PhysicsTest() {
        director().replaceScene(Scene::createWithPhysics(PhysicsWorld::construct));
        step();
        world().setAutoStep(false);
        world().setGravity(Vec2::ZERO);
    }

    PhysicsWorld& world() const { return *PhysicsWorld::of(scene()); }

    /// Puts the body on a new node.
    PhysicsBody* place(PhysicsBody* body, const Vec2& position, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : &scene())->addChild(node);
        return body;
    }

    /// Of radius 10.
    PhysicsBody* ball(const Vec2& position, float restitution = 0) {
        return place(PhysicsBody::createCircle(10, {1, restitution, 0}), position);
    }

    /// Of mass 1 and moment 1, without a shape.
    PhysicsBody* point(const Vec2& position) { return place(PhysicsBody::create(1, 1), position); }

    /// Its surface is at y = 0.
    PhysicsBody* ground() { return place(PhysicsBody::createEdgeSegment({-500, 0}, {500, 0}, {0, 1, 1}, 5), {0, -5}); }

    void simulate(int steps) {
        for (int i = 0; i < steps; ++i) {
            world().step(kStep);
        }
    }
};

}  // namespace engine::test
