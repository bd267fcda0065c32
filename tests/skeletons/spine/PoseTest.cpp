// Setup poses: bone inheritance, weighted and deformed meshes, and the constraints, against numbers worked by hand
// or taken from the editor's runtime.

#include "tests/skeletons/spine/SpineTest.h"
#include "tests/support/TestFiles.h"

namespace engine::test {
namespace {

using spine::WorldTransform;

constexpr float kNear = 2e-3f;

void expectWorld(const WorldTransform& world, const WorldTransform& expected, float tolerance = kNear) {
    EXPECT_NEAR(world.a, expected.a, tolerance);
    EXPECT_NEAR(world.b, expected.b, tolerance);
    EXPECT_NEAR(world.c, expected.c, tolerance);
    EXPECT_NEAR(world.d, expected.d, tolerance);
    EXPECT_NEAR(world.x, expected.x, tolerance);
    EXPECT_NEAR(world.y, expected.y, tolerance);
}

using PoseTest = SpineTest;

TEST_F(PoseTest, EachTransformModeTakesItsShareOfTheParent) {
    struct Case {
        const char* parent;
        const char* mode;
        WorldTransform expected;
    };
    // The parent turns a quarter and doubles, or turns a quarter and mirrors its x axis.
    constexpr const char* kDoubled = R"("rotation": 90, "scaleX": 2, "scaleY": 2)";
    constexpr const char* kMirrored = R"("rotation": 90, "scaleX": -1)";
    const Case cases[] = {
        {kDoubled, "normal", {0, -2, 2, 0, 0, 20}},
        {kDoubled, "onlyTranslation", {1, 0, 0, 1, 0, 20}},
        {kDoubled, "noRotationOrReflection", {2, 0, 0, 2, 0, 20}},
        {kDoubled, "noScale", {0, -1, 1, 0, 0, 20}},
        {kDoubled, "noScaleOrReflection", {0, -1, 1, 0, 0, 20}},
        {kMirrored, "noScale", {0, -1, -1, 0, 0, -10}},
        {kMirrored, "noScaleOrReflection", {0, 1, -1, 0, 0, -10}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(fill("{} under {}", test.mode, test.parent));
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root", {}}}, {{"name": "child", "parent": "root", "x": 10, "transform": "{}"}}]}})",
                                    test.parent, test.mode));
        ASSERT_TRUE(node);
        expectWorld(world(*node, "child"), test.expected);
    }
}

TEST_F(PoseTest, OlderFilesSayWhatIsInheritedWithFlags) {
    const auto node = load(R"({"skeleton": {"spine": "3.4.02"}, "bones": [
        {"name": "root", "rotation": 90, "scaleX": 2, "scaleY": 2},
        {"name": "still", "parent": "root", "x": 10, "inheritRotation": false},
        {"name": "small", "parent": "root", "x": 10, "inheritScale": false}]})");
    ASSERT_TRUE(node);
    expectWorld(world(*node, "still"), {2, 0, 0, 2, 0, 20});
    expectWorld(world(*node, "small"), {0, -1, 1, 0, 0, 20});
}

TEST_F(PoseTest, FilesBefore3AddAnglesAndScalesAndFlipWithFlags) {
    const auto node = load(R"({"skeleton": {"spine": "2.1.27"}, "bones": [
        {"name": "root", "rotation": 90, "scaleX": 2},
        {"name": "child", "parent": "root", "x": 10, "rotation": 90},
        {"name": "flipped", "parent": "root", "x": 10, "flipX": true}],
        "animations": {"turn": {"bones": {"child": {"flipY": [{"y": true}, {"time": 1, "y": false}]}}}}})");
    ASSERT_TRUE(node);
    // A parent stretched along its own x axis does not skew its child: the angles add, then the scales apply.
    expectWorld(world(*node, "child"), {-2, 0, 0, -1, 0, 20});
    expectWorld(world(*node, "flipped"), {0, 1, 2, 0, 0, 20});
    node->setAnimation(0, "turn", false);
    node->update(0.5f);
    expectWorld(world(*node, "child"), {-2, 0, 0, 1, 0, 20});
    node->update(1);
    expectWorld(world(*node, "child"), {-2, 0, 0, -1, 0, 20});
    // Flipping the whole skeleton mirrors it.
    node->setFlipX(true);
    expectWorld(world(*node, "child"), {2, 0, 0, -1, 0, 20});
}

TEST_F(PoseTest, ShearTurnsEachAxisOnItsOwn) {
    const auto node = load(R"({"bones": [{"name": "root", "shearX": 90, "shearY": -90, "scaleY": 2}]})");
    ASSERT_TRUE(node);
    expectWorld(world(*node, "root"), {0, 2, 1, 0, 0, 0});
}

TEST_F(PoseTest, WeightedVerticesBlendTheirBonesAndDeformPerInfluence) {
    // Bone 1 stands at (100, 50), bone 2 turned a quarter at (200, 50); the first vertex is weighted 3:1.
    constexpr const char* kRig = R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "a", "parent": "root", "x": 100, "y": 50},
                  {"name": "b", "parent": "root", "x": 200, "y": 50, "rotation": 90}],
        "slots": [{"name": "skin", "bone": "root", "attachment": "mesh"}],
        "skins": [{"name": "default", "attachments": {"skin": {"mesh": {"type": "mesh", "path": "quarters",
            "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "hull": 3,
            "vertices": [2, 1, 10, 5, 0.75, 2, -20, 5, 0.25, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1]}}}}],
        "animations": {"rest": {"bones": {"root": {"rotate": [{"time": 2}]}}}, "bend": {"deform": {"default": {"skin": {"mesh": [
            {"time": 0, "vertices": [2, 0, 0, -4]}, {"time": 1}]}}}}}})";
    const auto node = load(kRig);
    ASSERT_TRUE(node);
    const spine::Skeleton& skeleton = node->skeleton();
    const spine::Attachment& mesh = *skeleton.pose().slots[0].attachment;
    std::vector<float> vertices(6);
    skeleton.worldVertices(0, mesh, vertices);
    EXPECT_NEAR(vertices[0], 131.25f, kNear);
    EXPECT_NEAR(vertices[1], 48.75f, kNear);
    EXPECT_NEAR(vertices[2], 100, kNear);
    EXPECT_NEAR(vertices[5], 50, kNear);

    node->setAnimation(0, "bend", false);
    node->update(0);
    skeleton.worldVertices(0, mesh, vertices);
    EXPECT_NEAR(vertices[0], 133.75f, kNear);
    EXPECT_NEAR(vertices[1], 48.75f, kNear);
    node->update(0.5f);
    skeleton.worldVertices(0, mesh, vertices);
    EXPECT_NEAR(vertices[0], 132.5f, kNear);

    // Mixed out to an animation that does not deform, the offsets fade.
    node->setAnimation(0, "bend", false);
    node->update(0);
    node->setMix("bend", "rest", 1);
    node->setAnimation(0, "rest", false);
    node->update(0.75f);
    skeleton.worldVertices(0, mesh, vertices);
    EXPECT_NEAR(vertices[0], 131.25f + 2.5f * 0.25f * 0.25f, kNear);
}

TEST_F(PoseTest, TwoBoneIkBendsByTheLawOfCosines) {
    struct Case {
        const char* settings;
        float parent;
        float child;
    };
    const Case cases[] = {
        {R"("mix": 1)", -9.826f, 84.261f},
        {R"("bendPositive": false)", 62.956f, -84.261f},
        {R"("mix": 0.5)", -4.913f, 42.130f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.settings);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root"}}, {{"name": "upper", "parent": "root", "length": 100}},
                      {{"name": "lower", "parent": "upper", "x": 100, "length": 80}},
                      {{"name": "goal", "parent": "root", "x": 120, "y": 60}}],
            "ik": [{{"name": "reach", "bones": ["upper", "lower"], "target": "goal", {}}}]}})",
                                    test.settings));
        ASSERT_TRUE(node);
        EXPECT_NEAR(angleOf(world(*node, "upper")), test.parent, 0.01f);
        EXPECT_NEAR(angleOf(world(*node, "lower")), test.parent + test.child, 0.01f);
    }
}

TEST_F(PoseTest, IkReachesTheTargetSoftlyOrByStretching) {
    struct Case {
        const char* settings;
        float goal;
        float reach;  ///< How far the tip gets from the shoulder.
        float parentScale;
    };
    const Case cases[] = {
        {R"("softness": 20)", 170, 168.75f, 1},
        {R"("softness": 20)", 190, 178.75f, 1},
        {R"("softness": 20)", 230, 180, 1},
        {R"("stretch": true)", 225, 225, 1.25f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(fill("{} at {}", test.settings, test.goal));
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root"}}, {{"name": "upper", "parent": "root", "length": 100}},
                      {{"name": "lower", "parent": "upper", "x": 100, "length": 80}},
                      {{"name": "goal", "parent": "root", "x": {}}}],
            "ik": [{{"name": "reach", "bones": ["upper", "lower"], "target": "goal", {}}}]}})",
                                    test.goal, test.settings));
        ASSERT_TRUE(node);
        const WorldTransform& lower = world(*node, "lower");
        const Vec2 tip = lower.apply(80, 0);
        EXPECT_NEAR(tip.length(), test.reach, 0.05f);
        EXPECT_NEAR(std::hypot(world(*node, "upper").a, world(*node, "upper").c), test.parentScale, kNear);
    }
}

TEST_F(PoseTest, TwoBoneIkReachesUnderAMirroredOrStretchedParent) {
    struct Case {
        const char* parent;
        const char* childX;
    };
    const Case cases[] = {{R"("scaleX": -1)", "-100"}, {R"("scaleX": 2)", "50"}, {R"("scaleY": 0.5)", "100"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.parent);
        for (const char* bend : {"true", "false"}) {
            const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
                "bones": [{{"name": "root"}}, {{"name": "upper", "parent": "root", "length": 100, {}}},
                          {{"name": "lower", "parent": "upper", "x": {}, "length": 80}},
                          {{"name": "goal", "parent": "root", "x": 120, "y": 60}}],
                "ik": [{{"name": "reach", "bones": ["upper", "lower"], "target": "goal", "bendPositive": {}}}]}})",
                                        test.parent, test.childX, bend));
            ASSERT_TRUE(node);
            const Vec2 tip = world(*node, "lower").apply(80, 0);
            EXPECT_NEAR(tip.x, 120, 0.05f) << "bend " << bend;
            EXPECT_NEAR(tip.y, 60, 0.05f) << "bend " << bend;
        }
    }
}

TEST_F(PoseTest, OneBoneIkPointsAtTheTargetAndCompresses) {
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 50},
                  {"name": "hand", "parent": "arm", "x": 50}, {"name": "goal", "parent": "root", "y": 25}],
        "ik": [{"name": "aim", "bones": ["arm"], "target": "goal", "compress": true}]})");
    ASSERT_TRUE(node);
    expectWorld(world(*node, "arm"), {0, -1, 0.5f, 0, 0, 0});
    // The bone below follows what the constraint did.
    EXPECT_NEAR(world(*node, "hand").y, 25, kNear);
}

TEST_F(PoseTest, TransformConstraintMovesTowardTheTargetByEachMix) {
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "follower", "parent": "root", "x": 10},
                  {"name": "leader", "parent": "root", "x": 100, "y": 50, "rotation": 90}],
        "transform": [{"name": "follow", "bones": ["follower"], "target": "leader", "rotation": 10, "x": 5,
                       "rotateMix": 0.5, "translateMix": 1, "scaleMix": 0, "shearMix": 0}],
        "animations": {"half": {"transform": {"follow": [{"rotateMix": 0.5, "translateMix": 0.5}]}}}})");
    ASSERT_TRUE(node);
    EXPECT_NEAR(angleOf(world(*node, "follower")), 50, 0.01f);
    EXPECT_NEAR(world(*node, "follower").x, 100, kNear);
    EXPECT_NEAR(world(*node, "follower").y, 55, kNear);
    node->setAnimation(0, "half", false);
    node->update(0);
    EXPECT_NEAR(world(*node, "follower").x, 55, kNear);
    EXPECT_NEAR(world(*node, "follower").y, 27.5f, kNear);
}

TEST_F(PoseTest, LocalAndRelativeTransformConstraints) {
    struct Case {
        const char* flags;
        float x;
        float rotation;
    };
    // The follower stands at x 10 turned 20; the leader at x 30 turned 40.
    const Case cases[] = {
        {R"("local": true)", 30, 40},
        {R"("local": true, "relative": true)", 40, 60},
        {R"("relative": true)", 40, 60},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.flags);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root"}}, {{"name": "follower", "parent": "root", "x": 10, "rotation": 20}},
                      {{"name": "leader", "parent": "root", "x": 30, "rotation": 40}}],
            "transform": [{{"name": "follow", "bones": ["follower"], "target": "leader", {},
                           "scaleMix": 0, "shearMix": 0}}]}})",
                                    test.flags));
        ASSERT_TRUE(node);
        EXPECT_NEAR(world(*node, "follower").x, test.x, kNear);
        EXPECT_NEAR(angleOf(world(*node, "follower")), test.rotation, 0.01f);
    }
}

TEST_F(PoseTest, LocalValuesReadFromAWorldTransformBuildItAgain) {
    // Under a parent turned 30° and scaled by 2 and -0.5, which mirrors it, a sheared child is turned 25°, moved and
    // stretched along x in the world, as a constraint does. Its local values read back from that build the same
    // world transform in each mode, with the skeleton flipped or not.
    for (const char* mode : {"normal", "onlyTranslation", "noRotationOrReflection", "noScale", "noScaleOrReflection"}) {
        for (const bool flipped : {false, true}) {
            SCOPED_TRACE(fill("{}{}", mode, flipped ? ", flipped" : ""));
            const auto node = load(fill(R"({{"skeleton": {{"spine": "4.1.00"}}, "bones": [{{"name": "root"}},
                {{"name": "parent", "parent": "root", "rotation": 30, "scaleX": 2, "scaleY": -0.5}},
                {{"name": "child", "parent": "parent", "x": 10, "y": 5, "rotation": 40, "scaleX": 1.5, "scaleY": 0.8,
                  "shearX": 10, "shearY": 5, "transform": "{}"}}]}})",
                                        mode));
            ASSERT_TRUE(node);
            node->setFlipX(flipped);
            spine::Skeleton& skeleton = *node->getSkeleton();
            spine::Skeleton::Bone& child = skeleton.bone(2);
            child.world.rotate(25);
            child.world.a *= 1.3f;
            child.world.c *= 1.3f;
            child.world.x += 3;
            child.world.y -= 7;
            const WorldTransform moved = child.world;
            skeleton.updateApplied(2);
            EXPECT_EQ(child.applied.shearX, 0);
            skeleton.updateBone(2);
            expectWorld(child.world, moved);
        }
    }
}

TEST_F(PoseTest, PathConstraintPlacesBonesAlongThePath) {
    struct Case {
        float position;
        Vec2 first;
        Vec2 second;
    };
    const Case cases[] = {{0.1f, {30, 0}, {130, 0}}, {1.2f, {360, 0}, {460, 0}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.position);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root"}}, {{"name": "one", "parent": "root", "length": 100, "rotation": 45}},
                      {{"name": "two", "parent": "one", "x": 100, "length": 100}}],
            "slots": [{{"name": "rail", "bone": "root", "attachment": "rail"}}],
            "path": [{{"name": "ride", "bones": ["one", "two"], "target": "rail", "position": {}}}],
            "skins": [{{"name": "default", "attachments": {{"rail": {{"rail": {{"type": "path", "vertexCount": 6,
                "lengths": [300, 0], "vertices": [-100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400, 0]}}}}}}}}]}})",
                                    test.position));
        ASSERT_TRUE(node);
        EXPECT_NEAR(world(*node, "one").x, test.first.x, 0.05f);
        EXPECT_NEAR(world(*node, "one").y, test.first.y, 0.05f);
        EXPECT_NEAR(world(*node, "two").x, test.second.x, 0.05f);
        EXPECT_NEAR(world(*node, "two").y, test.second.y, 0.05f);
        EXPECT_NEAR(angleOf(world(*node, "one")), 0, 0.01f);
        EXPECT_NEAR(angleOf(world(*node, "two")), 0, 0.01f);
    }
}

TEST_F(PoseTest, BeyondItsEndsAClosedPathWrapsAroundAndAnOpenOneGoesOnStraight) {
    // A closed square of side 300, anticlockwise from the origin: 1200 round, each side straight.
    const char* const square = R"("closed": true, "vertexCount": 12, "vertices": [0, 100, 0, 0, 100, 0, 200, 0,
        300, 0, 300, 100, 300, 200, 300, 300, 200, 300, 100, 300, 0, 300, 0, 200])";
    // One curve from (0, 0) to (300, 0), leaving upwards towards (0, 100) and arriving from (200, 100); the handles
    // outside the curve, (-50, 50) and (400, 0), point elsewhere and must not count.
    const char* const open = R"("vertexCount": 6, "vertices": [-50, 50, 0, 0, 0, 100, 200, 100, 300, 0, 400, 0])";
    struct Case {
        const char* path;
        const char* constraint;
        const char* first;  ///< The first bone's own fields.
        Vec2 one;
        float oneAngle;
        Vec2 two;
        float twoAngle;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        // Before the start comes the end of the last side; spacing is a distance.
        {square,
         R"("positionMode": "fixed", "position": -50, "spacingMode": "fixed", "spacing": 100)",
         "",
         {0, 50},
         -90,
         {50, 0},
         0},
        // Past the end comes the first side again; spacing is a share of the whole round.
        {square, R"("position": 0.875, "spacingMode": "percent", "spacing": 0.25)", "", {0, 150}, -90, {150, 0}, 0},
        // The bones' lengths (100 and 300) share 40 % of the round.
        {square,
         R"("position": 0.375, "spacingMode": "proportional", "spacing": 40)",
         "",
         {300, 150},
         90,
         {300, 270},
         90},
        // The bone's length and the spacing, scaled by the bone.
        {square,
         R"("positionMode": "fixed", "position": 30, "spacing": 20)",
         R"(, "scaleX": 2)",
         {30, 0},
         0,
         {270, 0},
         0},
        // Before the start of the open path: down the line of its first handle.
        {open,
         R"("positionMode": "fixed", "position": -30, "spacingMode": "fixed", "spacing": 20)",
         "",
         {0, -30},
         90,
         {0, -10},
         90},
        // At its end, then past it along the line of the last handle.
        {open,
         R"("position": 1, "spacingMode": "fixed", "spacing": 50)",
         "",
         {300, 0},
         -45,
         {300 + 50 * r, -50 * r},
         -45},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.constraint);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "4.2.43"}},
            "bones": [{{"name": "root"}}, {{"name": "one", "parent": "root", "length": 100{}}},
                      {{"name": "two", "parent": "one", "x": 100, "length": 300}}],
            "slots": [{{"name": "rail", "bone": "root", "attachment": "rail"}}],
            "path": [{{"name": "ride", "bones": ["one", "two"], "target": "rail", {}}}],
            "skins": [{{"name": "default", "attachments": {{"rail": {{"rail": {{"type": "path", {}}}}}}}}}]}})",
                                    test.first, test.constraint, test.path));
        ASSERT_TRUE(node);
        EXPECT_NEAR(world(*node, "one").x, test.one.x, 0.01f);
        EXPECT_NEAR(world(*node, "one").y, test.one.y, 0.01f);
        EXPECT_NEAR(angleOf(world(*node, "one")), test.oneAngle, 0.01f);
        EXPECT_NEAR(world(*node, "two").x, test.two.x, 0.01f);
        EXPECT_NEAR(world(*node, "two").y, test.two.y, 0.01f);
        EXPECT_NEAR(angleOf(world(*node, "two")), test.twoAngle, 0.01f);
    }
}

TEST_F(PoseTest, ABoneWithoutLengthIsFollowedByTheSpacingAloneScaledByTheBone) {
    const auto node = load(R"({"skeleton": {"spine": "4.2.43"},
        "bones": [{"name": "root"}, {"name": "one", "parent": "root", "scaleX": 2},
                  {"name": "two", "parent": "one", "length": 100}],
        "slots": [{"name": "rail", "bone": "root", "attachment": "rail"}],
        "path": [{"name": "ride", "bones": ["one", "two"], "target": "rail", "positionMode": "fixed", "position": 10,
                  "spacing": 30}],
        "skins": [{"name": "default", "attachments": {"rail": {"rail": {"type": "path", "vertexCount": 6,
            "vertices": [-100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400, 0]}}}}]})");
    ASSERT_TRUE(node);
    EXPECT_NEAR(world(*node, "one").x, 10, 0.01f);
    EXPECT_NEAR(world(*node, "two").x, 70, 0.01f);
    EXPECT_NEAR(world(*node, "two").y, 0, 0.01f);
}

TEST_F(PoseTest, ChainedBonesTurnTowardTheNextPointFromWhereTheBoneBeforeEnds) {
    // A straight path along x from the origin; two bones of 100 that point up, the first at the origin; a rotate
    // mix of one half turns each half way.
    struct Case {
        const char* constraint;
        const char* first;  ///< The first bone's own fields.
        float oneAngle;
        float oneScale;  ///< The length of the first bone's x axis.
        Vec2 two;
        float twoAngle;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        // The first turns to 45°; the second starts at its tip and turns half way to (200, 0).
        {R"("rotateMode": "chain", "spacing": 100, "mixRotate": 0.5)", "", 45, 1, {100 * r, 100 * r}, 30.6625f},
        // With an offset the bones keep to the path.
        {R"("rotateMode": "chain", "spacing": 100, "mixRotate": 0.5, "rotation": 10)", "", 50, 1, {100, 0}, 50},
        // The first, 200 long in the world, reaches for (300, 0): stretched by half of the 1.5 it lacks, to 2.5,
        // its tip is 250 along 45°, from where the second reaches for (600, 0), beyond the end.
        {R"("rotateMode": "chainScale", "spacing": 300, "mixRotate": 0.5)",
         R"(, "scaleX": 2)",
         45,
         2.5f,
         {250 * r, 250 * r},
         33.6651f},
        // Tangent mode, unturned, each axis moved by its own mix: the second from (0, 200) toward (140, 0).
        {R"("position": 40, "spacing": 100, "mixRotate": 0, "mixX": 0.5, "mixY": 0.25)",
         R"(, "y": 100)",
         90,
         1,
         {70, 150},
         90},
        // The mix along y is the mix along x unless it says otherwise.
        {R"("position": 40, "spacing": 100, "mixRotate": 0, "mixX": 0.5)", R"(, "y": 100)", 90, 1, {70, 100}, 90},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.constraint);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "4.2.43"}},
            "bones": [{{"name": "root"}}, {{"name": "one", "parent": "root", "length": 100, "rotation": 90{}}},
                      {{"name": "two", "parent": "one", "x": 100, "length": 100}}],
            "slots": [{{"name": "rail", "bone": "root", "attachment": "rail"}}],
            "path": [{{"name": "ride", "bones": ["one", "two"], "target": "rail", "positionMode": "fixed",
                      "spacingMode": "fixed", {}}}],
            "skins": [{{"name": "default", "attachments": {{"rail": {{"rail": {{"type": "path", "vertexCount": 6,
                "vertices": [-100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400, 0]}}}}}}}}]}})",
                                    test.first, test.constraint));
        ASSERT_TRUE(node);
        const WorldTransform& one = world(*node, "one");
        EXPECT_NEAR(angleOf(one), test.oneAngle, 0.01f);
        EXPECT_NEAR(std::hypot(one.a, one.c), test.oneScale, kNear);
        EXPECT_NEAR(world(*node, "two").x, test.two.x, 0.01f);
        EXPECT_NEAR(world(*node, "two").y, test.two.y, 0.01f);
        EXPECT_NEAR(angleOf(world(*node, "two")), test.twoAngle, 0.01f);
    }
}

/// Where the editor's runtime puts the bones of the bent path's skeleton: the pose, then one line per bone.
struct BentPathBone {
    std::string pose;  ///< "setup", or the time into "stretch".
    std::string bone;
    float x = 0;
    float y = 0;
    float angle = 0;
};

std::vector<BentPathBone> bentPathBones() {
    std::istringstream lines(readTestFile("skeletons/spine/bent-path/bent-path-bones.txt"));
    std::vector<BentPathBone> bones;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        BentPathBone& bone = bones.emplace_back();
        std::istringstream(line) >> bone.pose >> bone.bone >> bone.x >> bone.y >> bone.angle;
    }
    return bones;
}

TEST_F(PoseTest, ConstantSpeedPathPlacesBonesAsTheEditorsRuntimeDoes) {
    // One strongly bent curve, which "stretch" bends further and lengthens; four bones of 40 ride it from its
    // start. The runtime measures a curve by four chords and finds a place within it along ten, so its bones
    // lead those placed by exact arc length by up to two units here.
    struct Case {
        const char* file;
        const char* version;  ///< Written over the file's own, for the versions that read its layout too.
    };
    const Case cases[] = {{"bent-path-3.8.json", "3.8.99"},
                          {"bent-path-3.8.json", "4.0.64"},
                          {"bent-path-4.2.json", "4.1.00"},
                          {"bent-path-4.2.json", "4.2.43"}};
    const std::vector<BentPathBone> expected = bentPathBones();
    ASSERT_EQ(expected.size(), 12u);
    writeFile("dot.png", readTestFile("skeletons/spine/bent-path/dot.png"));
    const std::string atlas = readTestFile("skeletons/spine/bent-path/bent-path.atlas");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        std::string json = readTestFile(fill("skeletons/spine/bent-path/{}", test.file));
        const std::size_t version = json.find(R"("spine": ")") + 10;
        json.replace(version, json.find('"', version) - version, test.version);
        const auto node = load(json, atlas);
        ASSERT_TRUE(node);
        std::string pose = "setup";
        for (const BentPathBone& bone : expected) {
            if (bone.pose != pose) {
                // A fresh track at its start then moved on by the key's time, as if played.
                pose = bone.pose;
                node->setAnimation(0, "stretch", false);
                node->update(0);
                node->update(std::stof(pose));
            }
            SCOPED_TRACE(fill("{} at {}", bone.bone, bone.pose));
            const WorldTransform& placed = world(*node, bone.bone);
            EXPECT_NEAR(placed.x, bone.x, 0.01f);
            EXPECT_NEAR(placed.y, bone.y, 0.01f);
            EXPECT_NEAR(angleOf(placed), bone.angle, 0.01f);
        }
    }
}

TEST_F(PoseTest, PathWithoutConstantSpeedTakesTheShareOfTheSetupLengthAsTheParameter) {
    // The bent path's curve again, measured in the setup pose as 200 long: 50 along it is a quarter of the way,
    // so parameter 0.25 whatever the curve's shape.
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "one", "parent": "root", "length": 50},
                  {"name": "two", "parent": "one", "x": 50, "length": 50}],
        "slots": [{"name": "rail", "bone": "root", "attachment": "rail"}],
        "path": [{"name": "ride", "bones": ["one", "two"], "target": "rail"}],
        "skins": [{"name": "default", "attachments": {"rail": {"rail": {"type": "path", "vertexCount": 6,
            "constantSpeed": false, "lengths": [200, 220],
            "vertices": [-20, 0, 0, 0, 60, 80, 140, 80, 220, 0, 240, 0]}}}}]})");
    ASSERT_TRUE(node);
    // At 0.25: (0.421875·60 + 0.140625·140 + 0.015625·220, (0.421875 + 0.140625)·80), heading (206.25, 120).
    EXPECT_NEAR(world(*node, "two").x, 48.4375f, 0.01f);
    EXPECT_NEAR(world(*node, "two").y, 45, 0.01f);
    EXPECT_NEAR(angleOf(world(*node, "two")), 30.1916f, 0.01f);
}

TEST_F(PoseTest, AScaledSkeletonScalesTheDistancesOfItsPaths) {
    // At scale 2 the straight path runs from the origin to (600, 0) and its setup length is 600; shares of it stay
    // shares, while fixed distances, bone lengths and length spacing double.
    struct Case {
        const char* constraint;
        float one;
        float two;
    };
    const Case cases[] = {
        {R"("positionMode": "fixed", "position": 30, "spacingMode": "fixed", "spacing": 50)", 60, 160},
        {R"("position": 0.1, "spacing": 20)", 60, 300},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.constraint);
        const std::string file = writeFile("rig.json", fill(R"({{"skeleton": {{"spine": "3.8.99"}},
            "bones": [{{"name": "root"}}, {{"name": "one", "parent": "root", "length": 100}},
                      {{"name": "two", "parent": "one", "x": 100, "length": 100}}],
            "slots": [{{"name": "rail", "bone": "root", "attachment": "rail"}}],
            "path": [{{"name": "ride", "bones": ["one", "two"], "target": "rail", {}}}],
            "skins": [{{"name": "default", "attachments": {{"rail": {{"rail": {{"type": "path", "vertexCount": 6,
                "constantSpeed": false, "lengths": [300, 0],
                "vertices": [-100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400, 0]}}}}}}}}]}})",
                                                            test.constraint));
        const RefPtr<spine::SkeletonAnimation> node(spine::SkeletonAnimation::createWithFile(file, atlasFile(), 2));
        ASSERT_TRUE(node);
        EXPECT_NEAR(world(*node, "one").x, test.one, 0.01f);
        EXPECT_NEAR(world(*node, "two").x, test.two, 0.01f);
    }
}

TEST_F(PoseTest, ChainScaleStretchesEachBoneToTheNext) {
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "one", "parent": "root", "length": 50},
                  {"name": "two", "parent": "one", "x": 50, "length": 50}],
        "slots": [{"name": "rail", "bone": "root", "attachment": "rail"}],
        "path": [{"name": "ride", "bones": ["one", "two"], "target": "rail", "rotateMode": "chainScale",
                  "spacingMode": "fixed", "spacing": 100, "positionMode": "fixed"}],
        "skins": [{"name": "default", "attachments": {"rail": {"rail": {"type": "path", "vertexCount": 6,
            "vertices": [0, -100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400]}}}}]})");
    ASSERT_TRUE(node);
    EXPECT_NEAR(angleOf(world(*node, "one")), 90, 0.01f);
    EXPECT_NEAR(std::hypot(world(*node, "one").a, world(*node, "one").c), 2, kNear);
    EXPECT_NEAR(world(*node, "two").y, 100, 0.05f);
}

TEST_F(PoseTest, SkinBonesAndConstraintsActOnlyWithTheirSkin) {
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"},
        "bones": [{"name": "root"}, {"name": "hat", "parent": "root", "x": 5, "skin": true},
                  {"name": "goal", "parent": "root", "y": 10}],
        "ik": [{"name": "aim", "bones": ["hat"], "target": "goal", "skin": true}],
        "skins": [{"name": "default"}, {"name": "dressed", "bones": ["hat"], "ik": ["aim"]}]})");
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->skeleton().bones()[1].active);
    expectWorld(world(*node, "hat"), {0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(node->setSkin("dressed"));
    EXPECT_TRUE(node->skeleton().bones()[1].active);
    EXPECT_NEAR(angleOf(world(*node, "hat")), 180 - 63.435f, 0.01f);
}

}  // namespace
}  // namespace engine::test
