// Keys and curves of each version, the timelines of bones, slots and constraints, and what replacing an animation
// gives back to the setup pose.

#include "engine/skeletons/spine/SpineMath.h"
#include "tests/skeletons/spine/SpineTest.h"

namespace engine::test {
namespace {

using AnimationTest = SpineTest;

// Builds a skeleton whose bone `arm` rests at x 10, turned 30 degrees, and whose slot `hand` shows
// `red` at alpha 128/255; the expected values below count from there. The animations go in as one
// JSON object. `extra` lands right after the skins object, so it has to bring its own leading
// comma. Doubled braces become single ones only in the template, not in the arguments, so raw JSON
// can be passed as it stands.
std::string rig(std::string_view version, std::string_view animations, std::string_view extra = "") {
    return fill(R"({{"skeleton": {{"spine": "{}"}},
        "bones": [{{"name": "root"}}, {{"name": "arm", "parent": "root", "x": 10, "rotation": 30}}],
        "slots": [{{"name": "hand", "bone": "arm", "attachment": "red", "color": "ffffff80"}}],
        "skins": {{"default": {{"hand": {{"red": {{"width": 32, "height": 32}},
                                         "green": {{"width": 32, "height": 32}}}}}}}}{},
        "animations": {}}})",
                version, extra, animations);
}

TEST_F(AnimationTest, EachVersionWritesTheSameEase) {
    struct Case {
        const char* version;
        const char* keys;
    };
    // The ease [0.25, 0, 0.75, 1] from 0 to 100 over a second, as each era writes it.
    const Case cases[] = {
        {"3.7.94", R"([{"time": 0, "x": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "x": 100}])"},
        {"3.8.99", R"([{"curve": 0.25, "c3": 0.75}, {"time": 1, "x": 100}])"},
        {"4.1.00", R"([{"curve": [0.25, 0, 0.75, 100, 0.25, 0, 0.75, 0]}, {"time": 1, "x": 100}])"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        const auto node =
            load(rig(test.version, fill(R"({{"ease": {{"bones": {{"arm": {{"translate": {}}}}}}}}})", test.keys)));
        ASSERT_TRUE(node);
        node->setAnimation(0, "ease", false);
        for (const auto& [time, x] : {std::pair{0.25f, 18.24f}, {0.5f, 50.0f}, {1.0f, 100.0f}}) {
            node->updateTo(time);
            // Translate keys are offsets from the setup position, hence the 10 added to the eased
            // value.
            EXPECT_NEAR(world(*node, "arm").x, 10 + x, 0.02f) << "at " << time;
        }
    }
}

TEST_F(AnimationTest, RotationTurnsTheShortWayUntilItsKeysSayOtherwise) {
    struct Case {
        const char* version;
        const char* field;
        float second;
        float halfway;
    };
    // From -32 to 223.11 is 255.11 degrees, which the older format shortens to -104.89, so halfway
    // is -32 - 52.445 = -84.445. The 4.0 format takes its values literally: the same turn has to
    // be written as -136.89, and -32 to 328 is a full turn that passes 148. Shortened, that last
    // case would not move at all.
    const Case cases[] = {
        {"3.8.99", "angle", 223.11f, -84.445f},
        {"4.0.64", "value", -136.89f, -84.445f},
        {"4.0.64", "value", 328, 148},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(fill("{} to {}", test.version, test.second));
        const auto node = load(rig(test.version, fill(R"({{"turn": {{"bones": {{"arm": {{"rotate": [
                                       {{"{0}": -32}}, {{"time": 1, "{0}": {1}}}]}}}}}}}})",
                                                      test.field, test.second)));
        ASSERT_TRUE(node);
        node->setAnimation(0, "turn", false);
        node->updateTo(0.5f);
        const float angle = angleOf(world(*node, "arm"));
        // The 30 is the setup rotation of the arm. Wrapping the difference lets angles that are
        // whole turns apart count as equal.
        EXPECT_NEAR(spine::wrapDegrees(angle - 30 - test.halfway), 0, 0.02f);
    }
}

TEST_F(AnimationTest, SingleAxisAndColourTimelinesOfLaterVersions) {
    // A key without a time stands at 0, so a zero-length update is enough to apply it. Each
    // timeline touches one part of its property: y stays at its setup 0, and `rgb` and `alpha`
    // together replace the setup colour without overwriting one another.
    const auto node = load(rig("4.2.22", R"({"split": {
        "bones": {"arm": {"translatex": [{"value": 5}], "scaley": [{"value": 3}], "shearx": [{"value": 10}]}},
        "slots": {"hand": {"rgb": [{"color": "00ff00"}], "alpha": [{"value": 0.25}]}}}})"));
    ASSERT_TRUE(node);
    node->setAnimation(0, "split", false);
    node->update(0);
    const spine::BoneLocal& arm = node->skeleton().pose().bones[1];
    // The setup 10 plus the keyed 5.
    EXPECT_EQ(arm.x, 15);
    EXPECT_EQ(arm.y, 0);
    EXPECT_EQ(arm.scaleY, 3);
    EXPECT_EQ(arm.shearX, 10);
    const Color4F& color = node->skeleton().pose().slots[0].color;
    EXPECT_EQ(color, Color4F(0, 1, 0, 0.25f));
}

TEST_F(AnimationTest, ReplacedKeysGoBackToTheSetupPose) {
    // All keys of `death` stand at time 0, so it has no length: played once it is over after the
    // first step, and looped it goes on holding its values. `shoot` keys nothing but the rotation,
    // which leaves the translation, attachment, colour and constraint mix to be restored.
    constexpr const char* kAnimations = R"({
        "death": {"bones": {"arm": {"rotate": [{"angle": 60}], "translate": [{"x": 40}]}},
                  "slots": {"hand": {"attachment": [{"name": "green"}], "color": [{"color": "ff0000ff"}]}},
                  "ik": {"aim": [{"mix": 0}]}},
        "shoot": {"bones": {"arm": {"rotate": [{"time": 0, "angle": -10}, {"time": 1, "angle": -10}]}}}})";
    const auto node = load(
        rig("3.8.99", kAnimations, R"(, "ik": [{"name": "aim", "bones": ["arm"], "target": "root", "mix": 0.5}])"));
    ASSERT_TRUE(node);
    const spine::SkeletonPose& pose = node->skeleton().pose();
    // Both rounds use the same node, so the second also starts `death` over a pose that `shoot`
    // has already restored.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "after death ended" : "while death plays");
        node->setAnimation(0, "death", ended ? false : true);
        node->update(ended ? 2 : 0.1f);
        EXPECT_EQ(pose.bones[1].x, 50);
        EXPECT_EQ(pose.slots[0].attachmentName, "green");
        node->setAnimation(0, "shoot", true);
        // No mix is set between the two, so the values of `death` have to be gone after this one
        // update.
        node->update(0.1f);
        // The setup 30 plus the keyed -10; the 60 of `death` leaves no trace.
        EXPECT_EQ(pose.bones[1].rotation, 20);
        EXPECT_EQ(pose.bones[1].x, 10);
        EXPECT_EQ(pose.slots[0].attachmentName, "red");
        EXPECT_EQ(pose.slots[0].color, Color4F(1, 1, 1, 128 / 255.0f));
        // The mix declared with the constraint, neither the 0 that `death` keyed nor a default.
        EXPECT_EQ(pose.ik[0].mix, 0.5f);
    }
}

TEST_F(AnimationTest, AMixFadesWhatOnlyTheOldAnimationKeyedBackToTheSetup) {
    const auto node = load(rig("3.8.99", R"({
        "reach": {"bones": {"arm": {"translate": [{"x": 40}]}}},
        "wave": {"bones": {"arm": {"rotate": [{"angle": 90}]}}}})"));
    ASSERT_TRUE(node);
    node->setMix("reach", "wave", 1);
    node->setAnimation(0, "reach", true);
    // Gives `reach` a frame in the pose, so that there is something to fade from.
    node->update(0);
    node->setAnimation(0, "wave", true);
    node->update(0.25f);
    const spine::BoneLocal& arm = node->skeleton().pose().bones[1];
    // A quarter of the way through the one-second mix, `reach` still holds 0.75 of its 40 units
    // and `wave` has 0.25 of its 90 degrees, giving x 40 and rotation 52.5.
    EXPECT_NEAR(arm.x, 10 + 40 * 0.75f, 1e-4f);
    EXPECT_NEAR(arm.rotation, 30 + 90 * 0.25f, 1e-4f);
    // Now 1.25 seconds in, past the end of the mix, so the values are compared exactly: no
    // remainder of `reach` may be left.
    node->update(1);
    EXPECT_EQ(arm.x, 10);
    EXPECT_EQ(arm.rotation, 120);
}

TEST_F(AnimationTest, AMixKeepsTurningTheWayItBegan) {
    // `rest` cancels the setup rotation, 30 - 30 = 0, so the mixed angle is simply the share of
    // the spin. The spin runs from 30 + 140 = 170 to 30 + 160 = 190.
    const auto node = load(rig("3.8.99", R"({
        "rest": {"bones": {"arm": {"rotate": [{"angle": -30}]}}},
        "spin": {"bones": {"arm": {"rotate": [{"angle": 140}, {"time": 1, "angle": 160}]}}}})"));
    ASSERT_TRUE(node);
    node->setMix("rest", "spin", 1);
    node->setAnimation(0, "rest", true);
    node->update(0);
    node->setAnimation(0, "spin", true);
    const spine::BoneLocal& arm = node->skeleton().pose().bones[1];
    // From 0 the spin runs 170 to 190 degrees ahead, past the far side at 180.
    for (const auto& [time, turn] : {std::pair{0.25f, 175.0f}, {0.5f, 180.0f}, {0.75f, 185.0f}}) {
        node->update(0.25f);
        // At 0.75 the spin stands at 185, giving 138.75. Choosing the shorter way anew in that
        // frame would take 185 as -175 and throw the arm round to -131.25.
        EXPECT_NEAR(arm.rotation, turn * time, 1e-3f) << "at " << time;
    }
}

TEST_F(AnimationTest, HigherTracksOverrideOnlyWhatTheyKey) {
    const auto node = load(rig("3.8.99", R"({
        "walk": {"bones": {"arm": {"translate": [{"x": 40}], "rotate": [{"angle": 10}]}}},
        "aim": {"bones": {"arm": {"rotate": [{"angle": 45}]}}}})"));
    ASSERT_TRUE(node);
    node->setAnimation(0, "walk", true);
    node->setAnimation(1, "aim", true);
    node->update(0);
    const spine::BoneLocal& arm = node->skeleton().pose().bones[1];
    // `aim` has no translate keys, so the 10 + 40 of the lower track shows through, while its 30 +
    // 45 replaces the 30 + 10 below.
    EXPECT_EQ(arm.x, 50);
    EXPECT_EQ(arm.rotation, 75);
    node->clearTrack(1);
    node->setAnimation(0, "walk", true);
    node->update(0);
    // With track 1 cleared, the rotation of track 0 counts again: 30 + 10.
    EXPECT_EQ(arm.rotation, 40);
}

TEST_F(AnimationTest, ConstraintTimelinesMoveTheirMixes) {
    // Fields that a key leaves out take defaults: the second ik key has softness 0, so halfway is
    // 1.5, and the first position key is 0, so halfway is 0.25.
    const auto node = load(rig("3.8.99", R"({"soften": {
        "ik": {"aim": [{"mix": 0.2, "softness": 3, "bendPositive": false}, {"time": 1, "mix": 0.6}]},
        "path": {"ride": {"position": [{}, {"time": 1, "position": 0.5}], "spacing": [{"spacing": 4}],
                          "mix": [{"rotateMix": 0.5, "translateMix": 0.25}]}}}})",
                               R"(, "ik": [{"name": "aim", "bones": ["arm"], "target": "root"}],
        "path": [{"name": "ride", "bones": ["arm"], "target": "hand"}])"));
    ASSERT_TRUE(node);
    node->setAnimation(0, "soften", false);
    node->updateTo(0.5f);
    const spine::SkeletonPose& pose = node->skeleton().pose();
    EXPECT_NEAR(pose.ik[0].mix, 0.4f, 1e-5f);
    EXPECT_NEAR(pose.ik[0].softness, 1.5f, 1e-5f);
    // A flag can't be interpolated, so the value of the earlier key holds between the two keys.
    EXPECT_FALSE(pose.ik[0].bendPositive);
    EXPECT_NEAR(pose.paths[0].position, 0.25f, 1e-5f);
    EXPECT_EQ(pose.paths[0].spacing, 4);
    EXPECT_EQ(pose.paths[0].mixRotate, 0.5f);
    // The 3.8 format has a single `translateMix`, which has to reach the separate y mix of the
    // pose.
    EXPECT_EQ(pose.paths[0].mixY, 0.25f);
}

TEST_F(AnimationTest, OldIkKeysBendOnlyWhenTheySaySo) {
    // Neither the constraint nor its key mentions `bendPositive`, so the result is purely the
    // default that goes with the version.
    for (const auto& [version, bend] : {std::pair{"2.1.27", false}, {"3.8.99", true}}) {
        SCOPED_TRACE(version);
        const auto node = load(rig(version, R"({"a": {"ik": {"aim": [{"mix": 1}]}}})",
                                   R"(, "ik": [{"name": "aim", "bones": ["arm"], "target": "root"}])"));
        ASSERT_TRUE(node);
        node->setAnimation(0, "a", false);
        node->update(0);
        EXPECT_EQ(node->skeleton().pose().ik[0].bendPositive, bend);
    }
}

TEST_F(AnimationTest, TwoColourKeysTintBothColours) {
    // The light colour carries the alpha, 128/255 at first and 1 at the end. Halfway, red and blue
    // have crossed at 0.5, and the dark colour has risen from black to mid grey.
    const auto node = load(rig("3.8.99", R"({"flash": {"slots": {"hand": {"twoColor": [
        {"light": "ff000080", "dark": "000000"}, {"time": 1, "light": "0000ffff", "dark": "ffffff"}]}}}})"));
    ASSERT_TRUE(node);
    node->setAnimation(0, "flash", false);
    node->updateTo(0.5f);
    const spine::SkeletonPose::Slot& slot = node->skeleton().pose().slots[0];
    EXPECT_NEAR(slot.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(slot.color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(slot.color.a, (128 / 255.0f + 1) / 2, 1e-5f);
    EXPECT_NEAR(slot.dark.g, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine::test
