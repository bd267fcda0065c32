#include "engine/3d/animation/Animate3D.h"
#include "tests/3d/ModelTest.h"

namespace engine::test {
namespace {

struct Animate3DTest : ModelTest {
    Animate3D* play(const std::string& clip) {
        Animate3D* action = Animate3D::create(Animation3D::create("model.c3b", clip));
        sprite->runAction(action);
        return action;
    }

    /// How far the hand is from its rest.
    Vec2 hand() const {
        const Mat4& pose = sprite->getSkeleton()->getBoneByName("hand")->worldMatrix();
        return {pose.m[12] - 10, pose.m[13] - 5};
    }

    Sprite3D* sprite = show();
};

TEST_F(Animate3DTest, PlaysAStretchAtItsSpeedAndBackwards) {
    Animate3D* action = Animate3D::create(Animation3D::create("model.c3b", "lift"), 0.5f, 10);
    EXPECT_EQ(action->getDuration(), 1.5f);
    action->setSpeed(2);
    sprite->runAction(action->reverse());
    step();
    EXPECT_NEAR(hand().y, 100, 0.01);
    step(0.25f);
    EXPECT_NEAR(hand().y, 75, 0.01);
    advance(1, 0.25f);
    EXPECT_NEAR(hand().y, 25, 0.01);
}

TEST_F(Animate3DTest, ANewActionFadesEveryOtherOut) {
    Animate3D* first = play("slide");
    advance(0.2f, 0.05f);
    Animate3D* second = play("lift");
    advance(0.15f, 0.05f);
    EXPECT_NEAR(second->getWeight(), 0.5, 0.01);
    EXPECT_GT(hand().y, 0);

    Animate3D* third = play("slide");
    advance(0.3f, 0.05f);
    EXPECT_EQ(first->getWeight(), 0);
    EXPECT_EQ(second->getWeight(), 0);
    EXPECT_EQ(third->getWeight(), 1);
    EXPECT_NEAR(hand().x, 25, 0.01);

    // Those that end do not take the running one's place with them; one that is destroyed frees it.
    first->stop();
    EXPECT_EQ(play("lift")->getWeight(), 0);
    sprite->stopAllActions();
    step();
    EXPECT_EQ(play("lift")->getWeight(), 1);
}

TEST_F(Animate3DTest, DegenerateClipsAndTargetsDoNoHarm) {
    writeFile("empty.c3t", replaced(jsonModel(5), R"("length":1)", R"("length":0)"));
    sprite->runAction(Animate3D::create(Animation3D::create("empty.c3t"), 0, 1));
    scene().runAction(Animate3D::create(Animation3D::create("model.c3b")));
    advance(0.1f);
    EXPECT_EQ(hand(), Vec2(0, 0));

    const AnimationCurve<Vec3> curve({{0, {0, 0, 0}}, {0.5f, {1, 0, 0}}, {0.5f, {2, 0, 0}}, {1, {4, 0, 0}}});
    for (const auto& [time, x] : {std::pair(-1.f, 0.f), {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 3}, {2, 4}, {NAN, 0}}) {
        EXPECT_EQ(curve.evaluate(time)->x, x) << time;
    }
}

TEST(Bone3DTest, OppositeQuaternionsOfOneRotationDoNotCancel) {
    const auto bone = makeRef<Bone3D>("bone");
    const float half = std::sqrt(0.5f);
    const int tags[3] = {};
    bone->pushAnimationSample({Vec3(4, 0, 0), Quaternion(0, 0, half, half), {}}, &tags[0], 2);
    bone->pushAnimationSample({Vec3(8, 0, 0), Quaternion(0, 0, -half, -half), {}}, &tags[1], 1);
    bone->pushAnimationSample({{}, Quaternion(0, 0, -half, -half), {}}, &tags[2], 1);
    EXPECT_NEAR(bone->worldMatrix().m[1], 1, 1e-5);
    EXPECT_NEAR(bone->worldMatrix().m[12], 4, 1e-5);
}

}  // namespace
}  // namespace engine::test
