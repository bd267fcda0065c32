// Rules that differ with the editor version that wrote a file: what a constraint's result is worth to the
// constraints after it, the order of constraints before files gave one, and the age of a file without a version.

#include "engine/foundation/Json.h"
#include "tests/skeletons/spine/SpineTest.h"

namespace engine::test {
namespace {

constexpr float kNear = 2e-3f;

using VersionTest = SpineTest;

/// The far end of a bone of that length.
Vec2 tip(const spine::WorldTransform& world, float length) {
    return world.apply(length, 0);
}

TEST_F(VersionTest, FromFourOneABoneKeepsWhatATransformConstraintMadeOfIt) {
    // `turnHand` turns the hand a quarter, to `aim`; `liftArm` then moves the arm up 50 to `lift`, which computes
    // the hand again. From 4.1 on the hand keeps its quarter turn: its tip goes from (100, 50) up 50 to (100, 100).
    // Before, it is computed from its animated pose, straight along the arm: the tip is at (150, 50).
    struct Case {
        const char* version;
        Vec2 tip;
    };
    const Case cases[] = {{"3.8.99", {150, 50}}, {"4.0.64", {150, 50}}, {"4.1.00", {100, 100}}, {"4.2.22", {100, 100}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        const bool fourth = test.version[0] == '4';
        const char* turn = fourth ? R"("mixX": 0, "mixScaleX": 0, "mixShearY": 0)"
                                  : R"("translateMix": 0, "scaleMix": 0, "shearMix": 0)";
        const char* lift = fourth ? R"("mixRotate": 0, "mixScaleX": 0, "mixShearY": 0)"
                                  : R"("rotateMix": 0, "scaleMix": 0, "shearMix": 0)";
        const auto node = load(fill(R"({{"skeleton": {{"spine": "{}"}}, "bones": [{{"name": "root"}},
            {{"name": "arm", "parent": "root", "length": 100}}, {{"name": "hand", "parent": "arm", "x": 100, "length": 50}},
            {{"name": "aim", "parent": "root", "x": 100, "rotation": 90}}, {{"name": "lift", "parent": "root", "y": 50}}],
            "transform": [{{"name": "turnHand", "order": 0, "bones": ["hand"], "target": "aim", {}}},
                          {{"name": "liftArm", "order": 1, "bones": ["arm"], "target": "lift", {}}}]}})",
                                    test.version, turn, lift));
        ASSERT_TRUE(node);
        const Vec2 hand = tip(world(*node, "hand"), 50);
        EXPECT_NEAR(hand.x, test.tip.x, kNear);
        EXPECT_NEAR(hand.y, test.tip.y, kNear);
    }
}

TEST_F(VersionTest, AConstraintAfterATransformConstraintStartsFromWhatItMade) {
    // `turnHand` turns the hand a quarter in the world; the IK then points it at (200, 0), along the arm, at half
    // mix. In every version the IK starts from the quarter turn, not from the animated pose the turn left behind:
    // half way from 90° to 0° is 45°. The local `copyTurn` then gives the hand's 45° to `pointer`.
    for (const char* version : {"3.5.51", "3.8.99", "4.0.64", "4.1.00"}) {
        SCOPED_TRACE(version);
        const bool fourth = version[0] == '4';
        const char* turn = fourth ? R"("mixX": 0, "mixScaleX": 0, "mixShearY": 0)"
                                  : R"("translateMix": 0, "scaleMix": 0, "shearMix": 0)";
        const char* copy = fourth ? R"("mixX": 0, "mixScaleX": 0, "mixShearY": 0, "local": true)"
                                  : R"("translateMix": 0, "scaleMix": 0, "shearMix": 0, "local": true)";
        const auto node = load(fill(R"({{"skeleton": {{"spine": "{}"}}, "bones": [{{"name": "root"}},
            {{"name": "arm", "parent": "root", "length": 100}}, {{"name": "hand", "parent": "arm", "x": 100, "length": 50}},
            {{"name": "aim", "parent": "root", "x": 100, "rotation": 90}}, {{"name": "goal", "parent": "root", "x": 200}},
            {{"name": "pointer", "parent": "root", "y": 30}}],
            "transform": [{{"name": "turnHand", "order": 0, "bones": ["hand"], "target": "aim", {}}},
                          {{"name": "copyTurn", "order": 2, "bones": ["pointer"], "target": "hand", {}}}],
            "ik": [{{"name": "point", "order": 1, "bones": ["hand"], "target": "goal", "mix": 0.5}}]}})",
                                    version, turn, copy));
        ASSERT_TRUE(node);
        EXPECT_NEAR(angleOf(world(*node, "hand")), 45, kNear);
        EXPECT_NEAR(angleOf(world(*node, "pointer")), 45, kNear);
    }
}

TEST_F(VersionTest, ConstraintsRunByDepthBeforeThreeFiveAndKeepIkFromFourOne) {
    // A leg: thigh and shin of 100 from the origin along x, and a foot of 20. The leg's IK reaches (100, 100): the
    // law of cosines gives the thigh 0° and the shin 90°, so the foot starts at (100, 100). The foot's IK points it
    // at (200, 100).
    //  - 3.4 has no order: IK by the depth of its first bone, so the leg (thigh, depth 1) runs before the foot
    //    (depth 3). The foot points along x, 0°.
    //  - 3.8, in the file's order: the foot first, from (200, 0) up to (200, 100), 90° in the shin's space; then
    //    the leg computes the foot again from its animated pose, 0° in the shin's space: 90° in the world.
    //  - 4.1, the same order: the foot keeps the IK's 90° in the shin's space, which now turns 90°: 180°.
    // Each region is 10 high and lies along its bone: the thigh's over x 0..100, the shin's over x 95..105 and
    // y 0..100, the foot's from (100, 100) along its angle. The editor's bounds, worked the same way, are those of
    // each file's `skeleton`.
    struct Case {
        const char* version;
        const char* skins;
        float footAngle;
    };
    constexpr const char* kAttachments =
        R"({"thigh": {"red": {"x": 50, "width": 100, "height": 10}}, "shin": {"red": {"x": 50, "width": 100, "height": 10}},
            "foot": {"red": {"x": 10, "width": 20, "height": 10}}})";
    const std::string object = fill(R"({{"default": {}}})", kAttachments);
    const std::string array = fill(R"([{{"name": "default", "attachments": {}}}])", kAttachments);
    const Case cases[] = {{R"("spine": "3.4.02", "width": 120, "height": 110)", object.c_str(), 0},
                          {R"("spine": "3.8.99", "x": 0, "y": -5, "width": 105, "height": 125)", array.c_str(), 90},
                          {R"("spine": "4.1.00", "x": 0, "y": -5, "width": 105, "height": 110)", array.c_str(), 180}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        const std::string json = fill(R"({{"skeleton": {{{}}}, "bones": [{{"name": "root"}},
            {{"name": "thigh", "parent": "root", "length": 100}}, {{"name": "shin", "parent": "thigh", "x": 100, "length": 100}},
            {{"name": "foot", "parent": "shin", "x": 100, "length": 20}},
            {{"name": "legTarget", "parent": "root", "x": 100, "y": 100}}, {{"name": "footTarget", "parent": "root", "x": 200, "y": 100}}],
            "slots": [{{"name": "thigh", "bone": "thigh", "attachment": "red"}}, {{"name": "shin", "bone": "shin", "attachment": "red"}},
                      {{"name": "foot", "bone": "foot", "attachment": "red"}}],
            "ik": [{{"name": "foot", "bones": ["foot"], "target": "footTarget"}},
                   {{"name": "leg", "bones": ["thigh", "shin"], "target": "legTarget"}}],
            "skins": {}}})",
                                      test.version, test.skins);
        const auto node = load(json);
        ASSERT_TRUE(node);
        EXPECT_NEAR(angleOf(world(*node, "shin")), 90, kNear);
        EXPECT_NEAR(world(*node, "foot").x, 100, kNear);
        EXPECT_NEAR(world(*node, "foot").y, 100, kNear);
        EXPECT_NEAR(angleOf(world(*node, "foot")), test.footAngle, kNear);
        const JsonDocument document(json);
        const JsonValue skeleton = document.root()["skeleton"];
        const Rect bounds = node->getBoundingBox();
        EXPECT_NEAR(bounds.origin.x, skeleton["x"].asFloat(), kNear);
        EXPECT_NEAR(bounds.origin.y, skeleton["y"].asFloat(-5), kNear);
        EXPECT_NEAR(bounds.size.width, skeleton["width"].asFloat(), kNear);
        EXPECT_NEAR(bounds.size.height, skeleton["height"].asFloat(), kNear);
    }
}

TEST_F(VersionTest, BeforeThreeFivePathConstraintsRunBeforeTransformConstraints) {
    // Two IK constraints at the same depth turn `b` to 0° and then to 90°; `ride` puts it on a rail at (30, 0) and
    // `stick` on `t` at (0, 50), neither turning it. Before 3.5 the IK constraints run in the file's order, then the
    // path and last the transform constraint. Later files with orders of 0 run by kind: IK, transform, path. A
    // file without a version that orders nothing runs as one before 3.5.
    struct Case {
        const char* skeleton;
        Vec2 place;
    };
    const Case cases[] = {{R"({"spine": "3.4.02"})", {0, 50}}, {R"({"spine": "3.8.99"})", {30, 0}}, {"{}", {0, 50}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.skeleton);
        const auto node = load(fill(R"({{"skeleton": {}, "bones": [{{"name": "root"}},
            {{"name": "b", "parent": "root", "length": 10}}, {{"name": "t", "parent": "root", "y": 50}},
            {{"name": "east", "parent": "root", "x": 100}}, {{"name": "north", "parent": "root", "y": 100}}],
            "slots": [{{"name": "rail", "bone": "root", "attachment": "rail"}}],
            "ik": [{{"name": "first", "bones": ["b"], "target": "east"}}, {{"name": "second", "bones": ["b"], "target": "north"}}],
            "transform": [{{"name": "stick", "bones": ["b"], "target": "t", "rotateMix": 0, "scaleMix": 0, "shearMix": 0}}],
            "path": [{{"name": "ride", "bones": ["b"], "target": "rail", "position": 0.1, "rotateMix": 0}}],
            "skins": {{"default": {{"rail": {{"rail": {{"type": "path", "vertexCount": 6, "lengths": [300, 0],
                "vertices": [-100, 0, 0, 0, 100, 0, 200, 0, 300, 0, 400, 0]}}}}}}}}}})",
                                    test.skeleton));
        ASSERT_TRUE(node);
        EXPECT_NEAR(world(*node, "b").x, test.place.x, 0.05f);
        EXPECT_NEAR(world(*node, "b").y, test.place.y, 0.05f);
        EXPECT_NEAR(angleOf(world(*node, "b")), 90, kNear);
    }
}

TEST_F(VersionTest, AFileWithoutAVersionIsTakenForTwoByTheKeysOnlyTwoWrites) {
    // The thigh turns a quarter and scales its axes by 2 and 0.5; the shin, 10 along it, turns 30° more. Bones of
    // 2.x add their angles: 120°, at the thigh's x scale of 2 or, taking none of it, 1. Those of 3.x push the shin's
    // own direction through the thigh: (cos 30°, sin 30°) becomes (-0.25, 1.7321), at 98.21°, of length 1.75 or,
    // taking no scale, 1. One mark that only 3.x writes outweighs every older one.
    constexpr const char* kNoScale = R"(, "inheritScale": false)";
    constexpr const char* kIk = R"(, "ik": [{"name": "k", "bones": ["shin"], "target": "root", "mix": 0}])";
    struct Case {
        const char* skeleton;
        const char* shin;
        std::string more;
        float angle;
        float scale;
    };
    const Case cases[] = {
        {R"({"hash": "x"})", kNoScale, "", 120,
         1},  // inheritScale is written only before 3.5, without a version only before 3.0
        {R"({"spine": "2.1.27"})", kNoScale, "", 120, 1},  // as the editor said
        {R"({"spine": "3.4.02"})", kNoScale, "", 98.213f, 1},
        {R"({"hash": "x"})", R"(, "inheritScale": false, "shearX": 0)", "", 98.213f, 1},  // shear came with 3.2
        {R"({"hash": "x", "fps": 30})", kNoScale, "", 98.213f, 1},
        {R"({"hash": "x"})", "", "", 98.213f, 1.75f},  // nothing tells: 3.x
        // A key writes the bend that is not the default: positive until 3.0, negative from then on.
        {R"({"hash": "x"})", "",
         fill(R"({}, "animations": {{"a": {{"ik": {{"k": [{{"bendPositive": true}}]}}}}}})", kIk), 120, 2},
        {R"({"hash": "x"})", kNoScale,
         fill(R"({}, "animations": {{"a": {{"ik": {{"k": [{{"bendPositive": false}}]}}}}}})", kIk), 98.213f, 1},
        // A mesh with weights under that name came with 3.3; `skinnedmesh` is only 2.x's.
        {R"({"hash": "x"})", kNoScale,
         fill(R"(, "slots": [{{"name": "s", "bone": "root"}}], "skins": {{"default": {{"s": {{"red": {{"type": "{}",
            "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1]}}}}}}}})",
              "mesh"),
         98.213f, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(fill("{} {} {}", test.skeleton, test.shin, test.more));
        const auto node = load(fill(R"({{"skeleton": {}, "bones": [{{"name": "root"}},
            {{"name": "thigh", "parent": "root", "rotation": 90, "scaleX": 2, "scaleY": 0.5}},
            {{"name": "shin", "parent": "thigh", "x": 10, "rotation": 30{}}}]{}}})",
                                    test.skeleton, test.shin, test.more));
        ASSERT_TRUE(node);
        const spine::WorldTransform& shin = world(*node, "shin");
        EXPECT_NEAR(angleOf(shin), test.angle, kNear);
        EXPECT_NEAR(std::hypot(shin.a, shin.c), test.scale, kNear);
        EXPECT_NEAR(shin.x, 0, kNear);
        EXPECT_NEAR(shin.y, 20, kNear);
    }
}

}  // namespace
}  // namespace engine::test
