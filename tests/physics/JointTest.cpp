/*
 * Ties a body to a fixed post by one kind of joint after another, drives it and compares where it
 * settles. A joint acts only once join() has added it to the world. Forces and torques stay on
 * from step to step, so a test resets or replaces them between its phases.
 */
#include "tests/physics/PhysicsTest.h"

namespace engine::test {
namespace {

/// A static post at the origin, and a free body 100 to its right.
struct JointTest : PhysicsTest {
    JointTest() { post->setDynamic(false); }

    template <class Joint>
    Joint* join(Joint* joint) {
        world().addJoint(joint);
        return joint;
    }

    // Degrees run clockwise; negated, they have the sign of torque and angular velocity.
    float angle() const { return degreesToRadians(-body->getRotation()); }

    PhysicsBody* post = point({0, 0});
    PhysicsBody* body = point({100, 0});
};

TEST_F(JointTest, FixedMovesBothNodesToTheAnchorAndHoldsThem) {
    EXPECT_FALSE(join(PhysicsJointFixed::construct(post, body, {7, 8}))->isCollisionEnabled());
    EXPECT_EQ(post->getNode()->getPosition(), Vec2(7, 8));
    body->applyForce({0, 50}, {1, 0});
    simulate(50);
    EXPECT_THAT(body->getPosition(), isAt(7, 8));
    EXPECT_NEAR(angle(), 0, 1e-3);
    // A body without a node has nothing to move, and still gets its joint.
    EXPECT_NE(PhysicsJointFixed::construct(post, PhysicsBody::create(), {}), nullptr);
}

TEST_F(JointTest, PinSwingsTheBodyAboutTheAnchor) {
    join(PhysicsJointPin::construct(post, body, {0, 0}));
    body->setVelocity({0, 50});
    // Speed 50 at radius 100 is 0.5 radians a second, so 3.14 seconds make a quarter turn.
    body->setAngularVelocity(0.5f);
    simulate(314);
    EXPECT_THAT(body->getPosition(), isAt(0, 100, 1));
    EXPECT_NEAR(angle(), kHalfPi, 0.01);
}

TEST_F(JointTest, DistanceAndLimitHoldALength) {
    auto* rod = join(PhysicsJointDistance::construct(post, body, {}, {}));
    EXPECT_EQ(rod->getDistance(), 100);
    rod->setDistance(60);
    simulate(300);
    EXPECT_THAT(body->getPosition(), isAt(60, 0, 0.01f));

    PhysicsJoint::destroy(rod);
    // With no limits given, the current distance of 60 becomes the maximum.
    auto* rope = join(PhysicsJointLimit::construct(post, body, {}, {}));
    EXPECT_NEAR(rope->getMax(), 60, 0.01);
    rope->setMin(20);
    for (const auto& [force, end] : {std::pair(-20.0f, 20.0f), {20, 60}}) {
        // Otherwise the second force would only cancel the first.
        body->resetForces();
        body->applyForce({force, 0});
        simulate(500);
        EXPECT_THAT(body->getPosition(), isAt(end, 0, 0.3f));
    }
}

TEST_F(JointTest, SpringsStretchByForceOverStiffness) {
    body->getNode()->setRotation(30);
    EXPECT_EQ(join(PhysicsJointSpring::construct(post, body, {}, {}, 10, 4))->getRestLength(), 100);
    EXPECT_NEAR(join(PhysicsJointRotarySpring::construct(post, body, 10, 4))->getRestAngle(), kPi / 6, 1e-5);
    // 50 / 10 stretches one spring by 5, and 2 / 10 turns the other by 0.2 radians. Ten seconds
    // let the swing die down.
    body->applyForce({50, 0});
    body->applyTorque(2);
    simulate(1000);
    EXPECT_THAT(body->getPosition(), isAt(105, 0, 0.01f));
    EXPECT_NEAR(angle(), -kPi / 6 + 0.2f, 1e-3);
}

TEST_F(JointTest, GrooveGuidesToItsEnd) {
    join(PhysicsJointGroove::construct(post, body, {100, 0}, {130, 40}, {}));
    // The groove slopes upwards, so a push straight up has a part along it and slides the body to
    // the upper end.
    body->applyForce({0, 50});
    simulate(500);
    EXPECT_THAT(body->getPosition(), isAt(130, 40, 0.1f));
}

TEST_F(JointTest, RotaryLimitAndRatchetStopATurn) {
    PhysicsJoint* limit = join(PhysicsJointRotaryLimit::construct(post, body, -1, 2.5f));
    body->applyTorque(1);
    simulate(500);
    EXPECT_NEAR(angle(), 2.5, 0.01);

    PhysicsJoint::destroy(limit);
    join(PhysicsJointRatchet::construct(post, body, 0, 1));
    body->applyTorque(1);
    simulate(10);
    // Replaces the torque rather than adding to it. The teeth stand at whole radians, so from
    // about 2.5 the body can turn back only to 2.
    body->applyTorque(-1);
    simulate(500);
    EXPECT_NEAR(angle(), 2, 0.01);
}

TEST_F(JointTest, MotorDrivesAGearAsFarAsItsForceAllows) {
    PhysicsBody* wheel = point({200, 0});
    auto* motor = join(PhysicsJointMotor::construct(post, body, 6));
    // Bounds the drive: after one second the body has reached 1 of the 6 asked for.
    motor->setMaxForce(1);
    simulate(100);
    EXPECT_NEAR(body->getAngularVelocity(), -1, 1e-3);

    motor->setMaxForce(PHYSICS_INFINITY);
    // With ratio 3 the wheel turns at a third of the body's rate.
    join(PhysicsJointGear::construct(body, wheel, 0, 3));
    simulate(300);
    EXPECT_NEAR(body->getAngularVelocity(), -6, 1e-3);
    EXPECT_NEAR(wheel->getAngularVelocity(), -2, 1e-3);
}

TEST_F(JointTest, ActsOnlyWhileEnabledInAWorldAndSolvable) {
    // Joined twice, yet the single removal below must be enough.
    PhysicsJoint* joint = join(join(PhysicsJointPin::construct(post, body, {100, 0})));
    const auto holds = [&] {
        // Back at the anchor and at rest, so that only the new impulse decides.
        body->getNode()->setPosition(100, 0);
        body->setVelocity({0, 0});
        body->applyImpulse({1, 0});
        simulate(1);
        return std::abs(body->getVelocity().x) < 0.5f;
    };
    joint->setEnable(false);
    EXPECT_FALSE(holds());
    joint->setEnable(true);
    EXPECT_TRUE(holds());
    joint->removeFormWorld();
    EXPECT_FALSE(holds());

    join(joint);
    // Two static bodies leave the joint nothing to solve; it must get through these steps and act
    // again afterwards.
    body->setDynamic(false);
    simulate(2);
    body->setDynamic(true);
    EXPECT_TRUE(holds());
    EXPECT_EQ(PhysicsJointPin::construct(body, body, {}), nullptr);
}

}  // namespace
}  // namespace engine::test
