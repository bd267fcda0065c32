/*
 * Plays small movements on a rig of one bone and checks positions, displays and reported events
 * after a given number of frames. A test writes keys with movement(), hands the result to build(),
 * starts the animation and then calls xAfter() or playFrames() to move time on. Events collect in
 * a log that build() empties, so a test sees what its own playing caused. Time adds up from one
 * call to the next, which makes the order of the calls part of the expected numbers. The last test
 * needs no rig and checks the difference of two poses directly.
 */
#include "engine/math/Scalar.h"
#include "tests/editor-support/studio/armature/ArmatureTest.h"

namespace studio {
namespace {

/// One bone "b", which rests at x = 1000.
struct ArmaturePlaybackTest : ArmatureTest {
    /// A movement whose frames 0 to 10 take ten frames to play.
    static std::string movement(const std::string& name, const std::string& keys,
                                const std::string& trackMembers = "") {
        // trackMembers lands directly before "frame_data", so a text that is not empty must end in
        // a comma, as in "dl": 0.25, below.
        return R"({"name": ")" + name + R"(", "dr": 11, "drTW": 10, "mov_bone_data": [{"name": "b", )" + trackMembers +
               R"("frame_data": [)" + keys + "]}]}";
    }

    // Takes movements joined by commas, without the surrounding brackets. Calling it again points
    // the members at a new rig, so pointers from an earlier call should not be kept.
    void build(const std::string& movements) {
        armature =
            showRig(R"({"name": "b", "x": 1000, "display_data": [{"name": "red"}, {"name": "green"}]})", movements);
        animation = armature->getAnimation();
        bone = armature->getBone("b");
        events.take();
    }

    // Moves time on before reading, so calls add up: xAfter(1) followed by xAfter(3) reads frame
    // 4. With 0 it refreshes the pose without moving on. Taking off the rest position of 1000
    // leaves the key's own x.
    float xAfter(float frames) {
        playFrames(armature, frames);
        return bone->getWorldInfo()->x - 1000;
    }

    // Moves x by 10 a frame, so an expected x of 60 means frame 6.
    const std::string kSlide = R"({"fi": 0}, {"fi": 10, "x": 100})";
    Armature* armature = nullptr;
    ArmatureAnimation* animation = nullptr;
    Bone* bone = nullptr;
};

TEST_F(ArmaturePlaybackTest, KeysDecideHowTheBoneGetsToTheNext) {
    // Halfway, the plain slide gives 50. Three cases hold the first key's 7: tweenFrame false, twE
    // 10000, and a next key with display -1. A first key with display -1 takes the next key's 100
    // instead. Before the first key and after the last one, the nearest key applies. The last case
    // has keys out of order, two on one frame and a display index beyond the list.
    const struct {
        std::string keys;
        float xAtFrame5;
    } cases[] = {
        {kSlide, 50},
        {R"({"fi": 0, "twE": 4}, {"fi": 10, "x": 100})", 25},
        {R"({"fi": 0, "twE": -1, "twEP": [0, 0, 0, 1, 0, 1, 1, 1]}, {"fi": 10, "x": 100})", 50},
        {R"({"fi": 0, "x": 7, "tweenFrame": false}, {"fi": 10, "x": 100})", 7},
        {R"({"fi": 0, "x": 7, "twE": 10000}, {"fi": 10, "x": 100})", 7},
        {R"({"fi": 0, "x": 7}, {"fi": 10, "x": 100, "dI": -1})", 7},
        {R"({"fi": 0, "dI": -1}, {"fi": 10, "x": 100})", 100},
        {R"({"fi": 8, "x": 7}, {"fi": 10, "x": 100})", 7},
        {R"({"fi": 0}, {"fi": 4, "x": 100})", 100},
        {R"({"fi": 9}, {"fi": 2, "x": 100}, {"fi": 2, "dI": 99})", 0},
    };
    for (const auto& [keys, x] : cases) {
        build(movement("m", keys));
        animation->play("m");
        EXPECT_NEAR(xAfter(5), x, 1e-2) << keys;
    }
}

TEST_F(ArmaturePlaybackTest, ABlendStartsWhereTheBoneIs) {
    build(movement("here", R"({"x": 40}, {"fi": 10, "x": 40})") + "," +
          movement("there", R"({"x": 140, "evt": "in"})"));
    animation->play("here");
    events.take();
    animation->play("there", 4);
    EXPECT_NEAR(xAfter(0), 40, 1e-2);
    // Two of four blend frames are half the way, but the blend follows a sine: sin(45°) = 0.7071
    // of the distance of 100.
    EXPECT_NEAR(xAfter(2), 40 + 70.71, 1e-2);
    // The key on frame 0 is not reported while the blend runs. It comes, before the start event,
    // once 2 + 2.5 frames have passed the blend's 4.
    EXPECT_EQ(events.peek(), "");
    EXPECT_NEAR(xAfter(2.5f), 140, 1e-2);
    EXPECT_EQ(events.take(), "b.in@0 there:start");
}

TEST_F(ArmaturePlaybackTest, ALoopReportsEveryKeyOnceAPassAlsoInLongSteps) {
    build(
        movement("m", R"({"fi": 0, "evt": "a"}, {"fi": 2, "evt": "b"}, {"fi": 3, "evt": "c"}, {"fi": 8, "evt": "d"})"));
    animation->play("m");
    playFrames(armature, 5);
    EXPECT_EQ(events.take(), "b.a@0 m:start b.b@2 b.c@3");
    // The 61 frames are discarded, so playing goes on from frame 5. The steps below then reach 9,
    // 9.5, 10.5 and 12.5, that is, 2.5 in the next pass: past "d" and the loop, then "a" and "b",
    // but not yet "c" on frame 3.
    playFrames(armature, 61);
    EXPECT_EQ(events.take(), "") << "a stall is dropped";
    for (const float frames : {4.0f, 0.5f, 1.0f, 2.0f}) {
        playFrames(armature, frames);
    }
    EXPECT_EQ(events.take(), "b.d@8 m:loop b.a@0 b.b@2");
    EXPECT_EQ(animation->getCurrentMovementID(), "m");
}

TEST_F(ArmaturePlaybackTest, ADelayedTrackLagsOnlyInALoop) {
    build(movement("m", kSlide, R"("dl": 0.25,)"));
    animation->play("m");
    // The delay is a quarter of the ten frames. At frame 1 the track is at 1 - 2.5 = -1.5, which
    // wraps to 8.5 and gives 85; at frame 4 it is at 1.5 and gives 15.
    EXPECT_NEAR(xAfter(1), 85, 1e-2);
    EXPECT_NEAR(xAfter(3), 15, 1e-2);
    // The last argument turns looping off. There is then no earlier pass to lag into, and frame 1
    // gives the plain 10.
    animation->play("m", 0, 0);
    EXPECT_NEAR(xAfter(1), 10, 1e-2);
}

TEST_F(ArmaturePlaybackTest, JumpsPausesAndSpeed) {
    build(movement("m", R"({"fi": 0}, {"fi": 5, "x": 50, "evt": "half"}, {"fi": 10, "x": 100})") +
          R"(, {"name": "still", "dr": 1, "mov_bone_data": [{"name": "b", "frame_data": [{"x": 3}]}]})");
    animation->play("m", 30);
    // The jump cuts the blend of 30 frames short and lands on frame 6 exactly. The key on frame 5
    // is jumped over, not played, so its event is not reported.
    animation->gotoAndPause(6);
    EXPECT_NEAR(xAfter(2), 60, 1e-2);
    EXPECT_EQ(events.take(), "");

    animation->resume();
    animation->setSpeedScale(2);
    // This and the next three calls must change nothing: frame 11 is past the end, the name is
    // unknown, index 2 does not exist, and one bad index refuses the list. One frame at double
    // speed then goes from 60 to 80.
    animation->gotoAndPlay(11);
    animation->play("unknown");
    animation->playWithIndex(2);
    animation->playWithIndexes({1, -1});
    EXPECT_NEAR(xAfter(1), 80, 1e-2);
    animation->stop();
    EXPECT_NEAR(xAfter(1), 80, 1e-2);
    EXPECT_EQ(animation->getCurrentMovementID(), "");

    animation->play("still");
    animation->gotoAndPlay(0);
    // The comparison below is exact, and NaN equals nothing, so it fails if the speed or the
    // movement's single frame lets NaN into the position.
    animation->setSpeedScale(NAN);
    EXPECT_EQ(xAfter(1), 3);
}

TEST_F(ArmaturePlaybackTest, AListPlaysOnUntilSomethingElseIsPlayed) {
    build(movement("a", kSlide) + "," + movement("b", kSlide));
    animation->playWithNames({"a", "b"}, 0, false);
    advance(1);
    EXPECT_EQ(events.take(), "a:start a:complete b:start b:complete");

    // Without the third argument the list starts over after its last entry, which is why a second
    // "b:start" follows.
    animation->playWithIndexes({1, 0});
    advance(0.45f);
    EXPECT_EQ(events.take(), "b:start b:complete a:start a:complete b:start");

    animation->setMovementEventCallFunc([this](Armature*, MovementEventType, const std::string&) {
        // Clears the function that is running and then still uses the captured this, so the
        // animation must keep the function alive until it returns.
        animation->setMovementEventCallFunc(nullptr);
        animation->play("b", 0, 0);
    });
    advance(1);
    // The looping list would never be complete, so this shows that playing something from a
    // listener ended it.
    EXPECT_TRUE(animation->isComplete());
}

TEST_F(ArmaturePlaybackTest, KeysChangeDisplayColourOrderAndBlending) {
    build(movement("m", R"({"color": {"r": 128, "a": 100}}, {"fi": 5, "dI": 1, "z": 3, "bd_dst": 1}, {"fi": 10})") +
          R"(, {"name": "without", "dr": 5})");
    armature->setColor({200, 100, 50});
    animation->play("m");
    // The key's colour multiplies the armature's: 200 * 128 / 255 is 100, while green and blue,
    // absent from the key, count as full.
    EXPECT_EQ(bone->getDisplayRenderNode()->getColor(), Color3B(100, 100, 50));
    EXPECT_EQ(bone->getDisplayRenderNode()->getOpacity(), 100);

    playFrames(armature, 6);
    EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), 1);
    // The key on frame 5 has no colour, which brings back the armature's own.
    EXPECT_EQ(bone->getDisplayRenderNode()->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(bone->getLocalZOrder(), 3);
    EXPECT_EQ(bone->getBlendFunc(), BlendFunc(1, 1));

    // The forced choice holds against the keys: "m" asks for display 0 on its first key, yet index
    // 1 is still expected below.
    bone->changeDisplayWithName("green", true);
    animation->play("m");
    bone->setIgnoreMovementBoneData(true);
    animation->play("without");
    EXPECT_EQ(bone->getDisplayManager()->getCurrentDisplayIndex(), 1);
    bone->setIgnoreMovementBoneData(false);
    // A movement without a track for the bone hides its display, unless the bone ignores movement
    // data as it did just before.
    animation->play("without");
    EXPECT_FALSE(bone->getDisplayRenderNode());
}

TEST_F(ArmaturePlaybackTest, AListenerMayRemoveBonesAndTheArmature) {
    build(movement("m", R"({"fi": 0}, {"fi": 1, "evt": "first"}, {"fi": 2, "evt": "second"}, {"fi": 10})"));
    animation->play("m");
    const WeakRef<Armature> watched = armature;
    // Removes the sender and drops the scene's hold on the armature during the armature's own
    // update. The update must still finish: "second" is lost with its bone, but the loop is
    // reported, and only after that may the armature be gone.
    animation->setFrameEventCallFunc([this](Bone* sender, const std::string& name, int, int) {
        events.add(name);
        armature->removeBone(sender, true);
        armature->removeFromParent();
    });
    step(0);
    step(0.3f);
    EXPECT_EQ(events.take(), "m:start first m:loop");
    EXPECT_FALSE(watched);
}

TEST(ArmaturePoseTest, ADifferenceTakesTheShortWayAndKeepsWholeTurns) {
    const Pose from{.skewX = 3};
    const Pose to{.skewX = -3, .tweenRotate = 1};
    BaseData difference;
    difference.subtract(&from, &to, true);
    // From 3 to -3 is -6, and the short way round is -6 + 2π = 0.2831853. The one whole turn that
    // the target asks for is added to skewX and taken from skewY.
    EXPECT_NEAR(difference.skewX, 0.2831855 + 2 * kPi, 1e-5);
    EXPECT_NEAR(difference.skewY, -2 * kPi, 1e-5);
    EXPECT_FALSE(difference.colorUsed);
}

}  // namespace
}  // namespace studio
