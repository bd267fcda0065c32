/*
 * Steps a physics world and compares where bodies end up, how fast they go and what they weigh
 * with results worked out by hand. A step is 0.01 seconds, so simulate(100) runs one second. A
 * node's rotation counts degrees clockwise, while angular velocity counts radians the other way
 * round.
 */
#include "tests/physics/PhysicsTest.h"

namespace engine::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, FallsFreely) {
    world().setGravity({0, -100});
    PhysicsBody* body = ball({0, 0});
    simulate(100);
    EXPECT_THAT(body->getVelocity(), isAt(0, -100));
    // Each step moves before it accelerates: g dt² (0 + 1 + ... + 99).
    EXPECT_THAT(body->getNode()->getPosition(), isAt(0, -49.5f));
}

TEST_F(BodyTest, ComesToRestOnTheGroundOrBouncesOffIt) {
    ground();
    // Restitution 0.5 turns 40 down into 20 up, which lasts because gravity is off for this ball.
    // The dull one rests with its centre a radius of 10 above the ground.
    PhysicsBody* bouncing = ball({100, 20}, 0.5f);
    bouncing->setGravityEnable(false);
    bouncing->setVelocity({0, -40});
    PhysicsBody* dull = ball({0, 20});
    world().setGravity({0, -100});
    simulate(300);
    EXPECT_THAT(bouncing->getVelocity(), isAt(0, 20));
    EXPECT_THAT(dull->getPosition(), isAt(0, 10, 0.11f));
    EXPECT_THAT(dull->getVelocity(), isAt(0, 0));
}

TEST_F(BodyTest, ForcesLastUntilResetAndOffsetsIgnoreTheRotation) {
    PhysicsBody* body = place(PhysicsBody::create(2, 4), {50, 50});
    body->getNode()->setRotation(90);
    // In one second 8 / 2 gives a speed of 4, and the torque 1 * 8 over the moment 4 gives a spin
    // of 2. An offset that turned with the body would lie along the force and give no torque.
    body->applyForce({0, 8}, {1, 0});
    simulate(100);
    body->resetForces();
    simulate(10);
    EXPECT_THAT(body->getVelocity(), isAt(0, 4));
    EXPECT_NEAR(body->getAngularVelocity(), 2, 1e-4);

    // Adds 6 / 2 = 3 to the speed and -(2 * 6) / 4 = -3 to the spin.
    body->applyImpulse({6, 0}, {0, 2});
    EXPECT_THAT(body->getVelocity(), isAt(3, 4));
    EXPECT_NEAR(body->getAngularVelocity(), -1, 1e-4);
}

TEST_F(BodyTest, LimitsAndDampingSlowItDown) {
    PhysicsBody* body = point({0, 0});
    body->setVelocity({30, 40});
    body->setAngularVelocity(-9);
    body->setVelocityLimit(5);
    body->setAngularVelocityLimit(2);
    body->setLinearDamping(50);
    body->setAngularDamping(25);
    // The limit comes before the damping: 50 is cut to 5, which is (3, 4), then loses 50 * 0.01 =
    // half. The spin is cut to -2 and loses a quarter.
    simulate(1);
    EXPECT_THAT(body->getVelocity(), isAt(1.5f, 2));
    EXPECT_FLOAT_EQ(body->getAngularVelocity(), -1.5f);
}

TEST_F(BodyTest, ShapesReplaceTheDefaultMassAndTakeItAlong) {
    PhysicsBody* body = PhysicsBody::create();
    // 4 * 2 * 0.25 = 2 takes the place of the default mass of 1. The mass of 10 given to `other`
    // below is no default, so it stays and is added to.
    PhysicsShape* box = body->addShape(PhysicsShapeBox::create({4, 2}, {0.25f, 0, 0}));
    EXPECT_FLOAT_EQ(body->getMass(), 2);
    EXPECT_FLOAT_EQ(body->getMoment(), 2 * (16 + 4) / 12.0f);
    body->addShape(PhysicsShapeBox::create({3, 1}, {1, 0, 0}));
    // The box now weighs 4 beside the other's 3; the mass of 0 is ignored.
    box->setDensity(0.5f);
    body->setMass(0);
    EXPECT_FLOAT_EQ(body->getMass(), 7);

    PhysicsBody* other = PhysicsBody::create(10);
    other->addShape(box);
    EXPECT_FLOAT_EQ(other->getMass(), 14);
    EXPECT_FLOAT_EQ(body->getMass(), 3);
    body->removeAllShapes();
    EXPECT_EQ(body->getMass(), 1);
}

TEST_F(BodyTest, AStaticBodyFollowsItsNodeAndCanBecomeDynamicWithoutTurning) {
    world().setGravity({0, -100});
    PhysicsBody* body = ball({0, 0});
    body->setRotationEnable(false);
    body->setVelocity({5, 5});
    body->setDynamic(false);
    // Neither this nor the velocity set before may come back with setDynamic(true).
    body->applyImpulse({100, 0});
    body->getNode()->setPosition(200, 0);
    simulate(5);
    EXPECT_EQ(world().getShape({200, 0}), body->getFirstShape());
    EXPECT_EQ(body->getPosition(), Vec2(200, 0));

    body->setDynamic(true);
    body->applyImpulse({body->getMass(), 0}, {0, 10});
    EXPECT_THAT(body->getVelocity(), isAt(1, 0));
    EXPECT_EQ(body->getAngularVelocity(), 0);
}

TEST_F(BodyTest, RestsUntilSomethingTouchesIt) {
    world().setGravity({0, -100});
    PhysicsBody* sleeper = ball({0, 0});
    ball({0, 40});
    sleeper->setResting(true);
    // The balls touch with their centres 20 apart. The upper one has dropped 12.25 after 50 steps,
    // and passes 20 at about step 64.
    simulate(50);
    EXPECT_TRUE(sleeper->isResting());
    EXPECT_EQ(sleeper->getPosition(), Vec2::ZERO);
    simulate(50);
    EXPECT_FALSE(sleeper->isResting());
    EXPECT_LT(sleeper->getPosition().y, -1);
}

TEST_F(BodyTest, ANestedNodeIsPlacedInItsParentsSpace) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90);
    scene().addChild(parent);
    PhysicsBody* body = place(PhysicsBody::create(), {10, 0}, parent);
    body->setPositionOffset({3, 0});
    body->setRotationOffset(30);
    // The parent's quarter turn makes its x axis point down, hence 100 - 10. This position leaves
    // the offset out; local2World() adds it unturned.
    EXPECT_THAT(body->getPosition(), isAt(100, 90));
    EXPECT_THAT(body->local2World({0, 0}), isAt(103, 90));
    EXPECT_THAT(body->world2Local({103, 89}), isAt(0.866f, 0.5f));

    body->setVelocity({0, -100});
    body->setAngularVelocity(kPi);
    // Moves 10 down, which is 10 along the parent's x, and turns 18 degrees anticlockwise.
    simulate(10);
    EXPECT_THAT(body->getNode()->getPosition(), isAt(20, 0));
    EXPECT_NEAR(body->getNode()->getRotation(), -18, 1e-3);
}

TEST_F(BodyTest, ShapesFollowTheScaleAfterAStepEvenThroughZero) {
    PhysicsBody* body = place(PhysicsBody::createBox({4, 2}), {0, 0});
    auto* box = static_cast<PhysicsShapeBox*>(body->getFirstShape());
    auto* circle = static_cast<PhysicsShapeCircle*>(body->addShape(PhysicsShapeCircle::create(1, {}, {0, 50})));
    const float mass = body->getMass();

    body->getNode()->setScale(0);
    simulate(1);
    // Shapes scale from their original size, so they come back from zero. The box takes 2 and 3
    // without the sign; the circle takes 2 for both radius and offset, and so covers y 98 to 102.
    body->getNode()->setScale(-2, 3);
    EXPECT_EQ(circle->getRadius(), 0);
    simulate(1);
    EXPECT_EQ(circle->getRadius(), 2);
    EXPECT_TRUE(circle->containsPoint({0, 101.5f}));
    EXPECT_THAT(box->getPoints(), testing::ElementsAre(isAt(-4, -3), isAt(-4, 3), isAt(4, 3), isAt(4, -3)));
    EXPECT_TRUE(box->containsPoint({3.9f, 2.9f}));
    EXPECT_EQ(body->getMass(), mass);

    // Only the scale found at the step counts.
    body->getNode()->setScale(9);
    body->getNode()->setScale(-2, 3);
    simulate(1);
    EXPECT_TRUE(box->getSize().equals({8, 6}));
}

}  // namespace
}  // namespace engine::test
