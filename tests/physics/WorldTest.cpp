/*
 * Checks how a physics world turns frames into steps, how it answers ray, rectangle and point
 * queries, and what its debug drawing leaves in the picture. Bodies are placed on nodes through
 * the fixture and stepped by hand, except where automatic stepping is itself under test. The
 * expected positions follow from the geometry and speeds set up beforehand.
 */
#include "tests/physics/PhysicsTest.h"

namespace engine::test {
namespace {

using WorldTest = PhysicsTest;

TEST_F(WorldTest, FramesAreGatheredScaledAndCut) {
    PhysicsBody* body = point({0, 0});
    body->setVelocity({100, 0});
    world().setAutoStep(true);
    world().setUpdateRate(2);
    world().setSpeed(0.5f);
    world().step(1);
    step(0.04f);
    EXPECT_EQ(body->getPosition().x, 0);
    // This frame completes the rate of 2: 0.08 s gathered, halved by the speed, moves the body by
    // 4 at 100 a second.
    step(0.04f);
    EXPECT_THAT(body->getNode()->getPosition(), isAt(4, 0));

    world().setSpeed(1);
    world().setSubsteps(4);
    // Zero is refused, so the four substeps stay, and a single frame then moves the body despite
    // the earlier rate of 2.
    world().setSubsteps(0);
    world().setGravity({0, -1000});
    step(0.04f);
    // Four steps of 0.01: g dt² (0 + 1 + 2 + 3).
    EXPECT_THAT(body->getNode()->getPosition(), isAt(8, -0.6f));
}

TEST_F(WorldTest, QueriesFindShapesAndStopEachForItself) {
    PhysicsShape* near = ball({50, 0})->getFirstShape();
    ball({100, 0});
    ball({150, 0})->setEnable(false);

    std::map<PhysicsShape*, PhysicsRayCastInfo> hits;
    int nestedHits = 0;
    const auto record = [&](PhysicsWorld&, const PhysicsRayCastInfo& hit) {
        // Returning false ends this inner query at its first shape, and must not end the ray cast
        // around it.
        world().queryRect([&](PhysicsWorld&, PhysicsShape&) { return ++nestedHits < 0; }, Rect(0, -1, 200, 2));
        return hits.emplace(hit.shape, hit).second;
    };
    world().rayCast(record, {0, 0}, {200, 0});
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(nestedHits, 2);
    EXPECT_THAT(hits.at(near).contact, isAt(40, 0));
    EXPECT_THAT(hits.at(near).normal, isAt(-1, 0));
    EXPECT_FLOAT_EQ(hits.at(near).fraction, 0.2f);

    EXPECT_THAT(world().getShapes({55, 5}), testing::ElementsAre(near));
    // This point is in the ball's bounding box, but about 12.7 from its centre and so outside the
    // radius of 10.
    EXPECT_TRUE(world().getShapes({59, 9}).empty());
}

TEST_F(WorldTest, DebugDrawingShowsShapesAndJointsUntilSwitchedOff) {
    PhysicsBody* box = place(PhysicsBody::createBox({40, 40}), {100, 100});
    PhysicsBody* lopsided = place(PhysicsBody::createCircle(10, kDefaultMaterial, {50, 0}), {200, 100});
    // Turns the offset of 50 upwards, so the circle shows at (200, 150) and not at (250, 100).
    lopsided->getNode()->setRotation(-90);
    place(PhysicsBody::createEdgeBox({100, 100}, {}, 3), {350, 200});
    world().addJoint(PhysicsJointSpring::construct(box, lopsided, {}, {}, 1, 1));
    const size_t children = scene().getChildrenCount();

    world().setDebugDrawMask(PhysicsWorld::DEBUGDRAW_ALL);
    simulate(1);
    const Frame frame = drawFrame();
    const Color4B fill = frame.at(90, 110);
    EXPECT_GT(fill.r, 0);
    EXPECT_EQ(frame.at(200, 150), fill);
    EXPECT_EQ(frame.at(250, 100), Color4B::BLACK);
    EXPECT_EQ(frame.at(300, 200), Color4B::RED);
    EXPECT_GT(frame.at(150, 100).b, 100);
    EXPECT_GT(frame.at(200, 100).g, 128);

    world().setDebugDrawMask(PhysicsWorld::DEBUGDRAW_CONTACT);
    simulate(1);
    EXPECT_TRUE(drawFrame().drawnBounds().equals(Rect::ZERO));
    world().setDebugDrawMask(PhysicsWorld::DEBUGDRAW_NONE);
    EXPECT_EQ(scene().getChildrenCount(), children);
}

}  // namespace
}  // namespace engine::test
