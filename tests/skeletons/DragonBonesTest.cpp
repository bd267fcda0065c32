/*
 * Builds DragonBones armatures from small XML and JSON texts, poses them, and checks both the
 * computed places of bones and slots and the pixels of drawn frames. The usual path is build, then
 * holdAt to fix an animation at a time, then show to draw the armature at kStage. Places are
 * mostly written as the files have them, with y down, and pixelPlace and onScreen convert to and
 * from y up. Tests of refused or partly read input replace the log sink and compare the lines it
 * collects.
 */
#include <gmock/gmock.h>

#include "engine/events/EventCustom.h"
#include "engine/foundation/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/skeletons/dragon-bones/Factory.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/skeletons/AlphaRamp.h"
#include "tests/support/EngineTest.h"
#include "tests/support/RepeatedText.h"

namespace engine::test {
namespace {

using dragonBones::DBCCArmature;
using dragonBones::DBCCArmatureNode;
using dragonBones::DBCCFactory;
using engine::skeletons::Pose;

/// Where the armature node stands on the screen; armature space has y down, the screen y up.
constexpr Vec2 kStage(200, 200);

/// Solid images of 40 by 30, one atlas for each colour, named after it.
struct DragonBonesTest : EngineTest {
    // The picture is written before its atlas is loaded, since an atlas whose image cannot be read
    // is refused. The one region of each atlas has the image's name, so a display named "red"
    // finds its picture in whatever rig a test builds.
    DragonBonesTest() {
        for (const auto& [name, color] : kImages) {
            writeFile(name + ".png", asText(solidPng(40, 30, color)));
            factory.loadTextureAtlas(writeFile(name + ".xml", "<TextureAtlas name=\"" + name + "\" imagePath=\"" +
                                                                  name + ".png\"><SubTexture name=\"" + name +
                                                                  "\" x=\"0\" y=\"0\" width=\"40\" height=\"30\"/>"
                                                                  "</TextureAtlas>"),
                                     "");
        }
    }

    /// Reads the file under the name "rig" and builds its armature `name`.
    std::shared_ptr<DBCCArmature> build(const std::string& file, const std::string& text,
                                        const std::string& name = "rig") {
        // Drops what an earlier build left under "rig", so that one test can build several files
        // in turn. A refused file gives null, which the tests of bad input rely on.
        factory.removeDragonBonesData("rig", false);
        if (!factory.loadDragonBonesData(writeFile(file, text), "rig")) return nullptr;
        return factory.buildArmature(name, "", "", "rig", "");
    }

    /// Puts the armature on the stage, alone or over what the scene holds, and draws a frame.
    Frame show(const std::shared_ptr<DBCCArmature>& armature, bool keepScene = false) {
        // What an earlier call put on the stage would otherwise stay and show beside or under the
        // new armature. A caller that needs a backdrop adds it first and passes true.
        if (!keepScene) scene().removeAllChildren();
        DBCCArmatureNode* node = DBCCArmatureNode::create(armature);
        node->setPosition(kStage);
        scene().addChild(node);
        return drawFrame();
    }

    /// Where a pixel of the image that a slot shows lands, in armature space with y down. (u, v) counts from the
    /// image's top left.
    static Vec2 pixelPlace(const DBCCArmature& armature, const std::string& slot, float u, float v) {
        // The node counts y from its bottom edge, so v is taken from the height: in an image 30
        // high, v = 0 becomes y = 30. The result is negated to get back to y down.
        const Node& node = *armature.getSlot(slot)->getDisplay();
        const Vec2 point = PointApplyTransform({u, node.getContentSize().height - v}, node.getNodeToParentTransform());
        return {point.x, -point.y};
    }
    /// The pixel on the screen that shows armature point (x, y).
    static Vec2 onScreen(float x, float y) { return kStage + Vec2(x, -y); }

    void expectTwoBones(const std::shared_ptr<DBCCArmature>& armature);

    /// Holds an animation of the armature at a time, and brings the pose up to date.
    static void holdAt(DBCCArmature& armature, const std::string& animation, float seconds) {
        // Moves the playhead without letting it run on; the step of zero seconds below then
        // recomputes the bones, so that their poses can be read without drawing a frame.
        armature.getAnimation()->gotoAndStop(animation, seconds, -1, 0, -1, 0, "",
                                             dragonBones::Animation::FadeOutMode::All);
        armature.advanceTime(0);
    }
    // The pose has y up, so a place 20 down in the file reads as -20, and a clockwise turn is a
    // negative angle. The reference follows the bone through later changes of pose.
    static const Pose& worldOf(const DBCCArmature& armature, const std::string& bone) {
        return armature.getBone(bone)->world;
    }

    // Brown has three different channels, so a multiplier or offset applied to the wrong one
    // shows. The veil is the one translucent image, for telling straight from premultiplied
    // arithmetic.
    static inline const std::vector<std::pair<std::string, Color4B>> kImages{{"red", Color4B::RED},
                                                                             {"green", Color4B::GREEN},
                                                                             {"brown", Color4B(200, 100, 50, 255)},
                                                                             {"veil", Color4B(255, 255, 255, 128)}};

    // GoogleTest makes a new fixture for each test, so atlases and data loaded in one test are not
    // seen by the next.
    DBCCFactory factory;
};

MATCHER_P2(IsNear, expected, tolerance, "") {
    return arg.distance(expected) <= tolerance;
}

// A difference of 2 is let through, because half of an odd value such as 255 may round either way.
MATCHER_P(Shows, expected, "") {
    return isNear(arg, expected, 2);
}

// Rounds to the nearest pixel, since the points are floats and a plain cast would cut them down.
Color4B pixel(const Frame& frame, const Vec2& point) {
    return frame.at(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

// A parent at (100, 50) turned 30 degrees clockwise, and its child at (150, 80) turned 75; a red image hangs on the
// parent at (10, -5) with its pivot at (20, 15), and a green one on the child with its pivot at its centre.
constexpr const char* kTwoBones = R"(<dragonBones name="rig" frameRate="24" version="2.3">
<armature name="rig">
  <bone name="upper"><transform x="100" y="50" skX="30" skY="30" scX="1" scY="1"/></bone>
  <bone name="lower" parent="upper"><transform x="150" y="80" skX="75" skY="75" scX="1" scY="1"/></bone>
  <skin name="">
    <slot name="upper" parent="upper" zOrder="0">
      <display name="red" type="image"><transform x="10" y="-5" skX="0" skY="0" pX="20" pY="15"/></display>
    </slot>
    <slot name="lower" parent="lower" zOrder="1">
      <display name="green" type="image"><transform x="0" y="0" pX="20" pY="15"/></display>
    </slot>
  </skin>
</armature></dragonBones>)";

// The same rig as kTwoBones, but without the scales and the zero values, so the defaults are
// tested too. The draw order is called "z" here and "zOrder" in the XML.
constexpr const char* kTwoBonesJson = R"({"name": "rig", "frameRate": 24, "version": "2.3", "armature": [{
  "name": "rig",
  "bone": [{"name": "upper", "transform": {"x": 100, "y": 50, "skX": 30, "skY": 30}},
           {"name": "lower", "parent": "upper", "transform": {"x": 150, "y": 80, "skX": 75, "skY": 75}}],
  "skin": [{"name": "", "slot": [
    {"name": "upper", "parent": "upper", "z": 0, "display": [
      {"name": "red", "type": "image", "transform": {"x": 10, "y": -5, "pX": 20, "pY": 15}}]},
    {"name": "lower", "parent": "lower", "z": 1, "display": [
      {"name": "green", "type": "image", "transform": {"pX": 20, "pY": 15}}]}]}]}]})";

// The same, relative to the parents: the child is at (58.30, 0.98), turned 45 degrees against its parent.
constexpr const char* kTwoLocalBones = R"(<dragonBones name="rig" frameRate="24" version="3.0" isGlobal="0">
<armature name="rig">
  <bone name="lower" parent="upper"><transform x="58.3013" y="0.9808" skX="45" skY="45"/></bone>
  <bone name="upper"><transform x="100" y="50" skX="30" skY="30"/></bone>
  <skin name="">
    <slot name="lower" parent="lower" zOrder="1"><display name="green"><transform pX="20" pY="15"/></display></slot>
    <slot name="upper" parent="upper" zOrder="0">
      <display name="red"><transform x="10" y="-5" pX="20" pY="15"/></display></slot>
  </skin>
</armature></dragonBones>)";

TEST_F(DragonBonesTest, BonesAreReadFromArmatureSpaceAndDisplaysSitOnTheirBones) {
    // Three spellings of one rig have to give the same result: armature space in XML and in JSON,
    // and places relative to the parents. The last also lists the child before its parent.
    for (const auto& [file, text] :
         {std::pair{"rig.xml", kTwoBones}, {"rig.json", kTwoBonesJson}, {"local.xml", kTwoLocalBones}}) {
        SCOPED_TRACE(file);
        const auto armature = build(file, text);
        ASSERT_TRUE(armature);
        expectTwoBones(armature);
    }
}

void DragonBonesTest::expectTwoBones(const std::shared_ptr<DBCCArmature>& armature) {
    // The child lies (50, 30) from its parent. Turned back by the parent's 30 degrees, that is 50
    // * 0.866 + 30 * 0.5 = 58.30 and 30 * 0.866 - 50 * 0.5 = 0.98.
    const auto lower = armature->getBone("lower");
    // Relative to the parent, with y up: (58.30, 0.98) in the file's terms, turned 45 degrees clockwise.
    EXPECT_THAT(lower->setup.position, IsNear(Vec2(58.30f, -0.98f), 0.01f));
    // 75 less the parent's 30 degrees; clockwise is negative with y up.
    EXPECT_NEAR(lower->setup.angleX, -45, 1e-3);
    EXPECT_THAT(armature->getSlot("lower")->getGlobalPosition(), IsNear(Vec2(150, -80), 1e-3f));

    // The last pair is the pivot: the display's (10, -5), turned 30 degrees with the bone, is
    // (8.66 + 2.5, 5 - 4.33), and added to (100, 50) it gives (111.16, 50.67). The other four are
    // the image's corners around it.
    const std::vector<std::pair<Vec2, Vec2>> corners{{{0, 0}, {101.34f, 27.68f}},
                                                     {{40, 0}, {135.98f, 47.68f}},
                                                     {{40, 30}, {120.98f, 73.66f}},
                                                     {{0, 30}, {86.34f, 53.66f}},
                                                     {{20, 15}, {111.16f, 50.67f}}};
    for (const auto& [pixel, place] : corners)
        EXPECT_THAT(pixelPlace(*armature, "upper", pixel.x, pixel.y), IsNear(place, 0.01f)) << pixel.x << pixel.y;
    EXPECT_THAT(pixelPlace(*armature, "lower", 20, 15), IsNear(Vec2(150, 80), 1e-3f));

    const Frame frame = show(armature);
    EXPECT_THAT(pixel(frame, onScreen(111, 51)), Shows(Color4B::RED));
    EXPECT_THAT(pixel(frame, onScreen(150, 80)), Shows(Color4B::GREEN));
    // Beside each image, where an image placed in armature space would have been.
    EXPECT_THAT(pixel(frame, onScreen(95, 30)), Shows(Color4B::BLACK));
    EXPECT_THAT(pixel(frame, onScreen(20, 5)), Shows(Color4B::BLACK));
}

/// One slot for each image, side by side, each with its own colour.
std::string colouredSlots(const std::vector<std::pair<std::string, std::string>>& slots,
                          const std::string& animations = "") {
    // Bones and slots are named by index, so a timeline named "0" drives the first image. Bones
    // stand 50 apart and the images are 40 wide, which leaves a gap of 10. The colour is attribute
    // text put into the tag as it stands.
    std::string text = R"(<dragonBones name="rig" frameRate="10" version="2.3"><armature name="rig">)";
    for (std::size_t i = 0; i < slots.size(); ++i)
        text += "<bone name=\"" + std::to_string(i) + "\"><transform x=\"" + std::to_string(50 * i) + "\"/></bone>";
    text += "<skin>";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const auto& [image, color] = slots[i];
        text += "<slot name=\"" + std::to_string(i) + "\" parent=\"" + std::to_string(i) + "\"><colorTransform " +
                color + "/><display name=\"" + image + "\"/></slot>";
    }
    return text + "</skin>" + animations + "</armature></dragonBones>";
}

/// The middle of image `index` of `colouredSlots`.
Color4B colourOf(const Frame& frame, int index) {
    // Without a pivot an image hangs from its top left corner, so its middle is 20 right of its
    // bone and 15 below. Image 1 is read at (200 + 50 + 20, 200 - 15) = (270, 185).
    return frame.at(static_cast<int>(kStage.x) + 50 * index + 20, static_cast<int>(kStage.y) - 15);
}

TEST_F(DragonBonesTest, ATrimmedImageIsDrawnWhereItsPixelsWereInTheWholeBitmap) {
    writeFile("trim.png", asText(solidPng(20, 10, Color4B::BLUE)));
    // The negative frameX and frameY say that the stored 20 by 10 pixels began at (5, 8) of a
    // bitmap of 40 by 30. The pivot in the rig below is counted in that whole bitmap, not in the
    // stored part.
    ASSERT_TRUE(factory.loadTextureAtlas(writeFile("trim.json", R"({"name": "trim", "imagePath": "trim.png",
        "SubTexture": [{"name": "trim", "x": 0, "y": 0, "width": 20, "height": 10,
                        "frameX": -5, "frameY": -8, "frameWidth": 40, "frameHeight": 30}]})"),
                                         ""));
    const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0">
      <armature name="rig"><bone name="b"/><skin><slot name="b" parent="b">
        <display name="trim"><transform pX="20" pY="15"/></display></slot></skin></armature></dragonBones>)");
    ASSERT_TRUE(armature);
    // The stored pixels span (5, 8) to (25, 18) of the bitmap, whose pivot (20, 15) is on the bone.
    const Frame frame = show(armature);
    // With the pivot taken off, the pixels span (-15, -7) to (5, 3). These two points lie one unit
    // inside opposite corners, and the four below lie one unit beyond each edge.
    EXPECT_THAT(pixel(frame, onScreen(-14, -6)), Shows(Color4B::BLUE));
    EXPECT_THAT(pixel(frame, onScreen(4, 2)), Shows(Color4B::BLUE));
    for (const Vec2& outside : {Vec2(-16, -6), Vec2(6, 2), Vec2(-5, -8), Vec2(-5, 4)})
        EXPECT_THAT(pixel(frame, onScreen(outside.x, outside.y)), Shows(Color4B::BLACK)) << outside.x << outside.y;
}

TEST_F(DragonBonesTest, AnAtlasThatTheFileCarriesServesItsArmatures) {
    // The image path is relative to the folder of the skeleton's file, so "../green.png" leads out
    // of "carried" to the picture that the fixture wrote. Nothing loads the atlas separately, yet
    // it can be fetched by its own name afterwards.
    const auto armature = build("carried/rig.json", R"({"name": "rig", "frameRate": 10, "version": "3.0",
      "armature": [{"name": "rig", "bone": [{"name": "b"}],
                    "skin": [{"slot": [{"name": "b", "parent": "b", "display": [{"name": "mark"}]}]}]}],
      "textureAtlas": {"name": "carried", "imagePath": "../green.png",
                       "SubTexture": [{"name": "mark", "x": 0, "y": 0, "width": 40, "height": 30}]}})");
    ASSERT_TRUE(armature);
    EXPECT_TRUE(factory.getTextureAtlas("carried"));
    EXPECT_THAT(pixel(show(armature), onScreen(20, 15)), Shows(Color4B::GREEN));
}

/// A rig that shows the image "mark" on its one bone, at the bone with its pivot at the image's top left.
constexpr const char* kMarkRig = R"(<dragonBones name="rig" frameRate="10" version="3.0"><armature name="rig">
  <bone name="b"/><skin><slot name="b" parent="b"><display name="mark"/></slot></skin></armature></dragonBones>)";

TEST_F(DragonBonesTest, AnAtlasThatNamesNoImageTakesTheOneOfItsNameBesideIt) {
    // Covers a missing imagePath in both formats and an empty one, which has to count as missing.
    const std::pair<std::string, std::string> atlases[] = {
        {"json/texture.json", R"({"name": "json", "SubTexture": [{"name": "mark", "x": 0, "y": 0, "width": 40,
                                 "height": 30}]})"},
        {"xml/texture.xml", R"(<TextureAtlas name="xml"><SubTexture name="mark" x="0" y="0" width="40"
                               height="30"/></TextureAtlas>)"},
        {"empty/texture.xml", R"(<TextureAtlas name="empty" imagePath=""><SubTexture name="mark" x="0" y="0"
                                 width="40" height="30"/></TextureAtlas>)"},
    };
    // Loads the rig's data once. The loop below builds from it again and again, so it must not be
    // removed until the loop is done.
    ASSERT_TRUE(build("rig.xml", kMarkRig));
    for (const auto& [file, text] : atlases) {
        SCOPED_TRACE(file);
        // The folder is also the atlas's name: "json/texture.json" gives "json". Each atlas has an
        // image "mark", so the armature is built with the name of the atlas it is to take it from.
        const std::string folder = file.substr(0, file.find('/'));
        writeFile(folder + "/texture.png", asText(solidPng(40, 30, Color4B::BLUE)));
        ASSERT_TRUE(factory.loadTextureAtlas(writeFile(file, text), ""));
        EXPECT_THAT(pixel(show(factory.buildArmature("rig", "", "", "rig", folder)), onScreen(20, 15)),
                    Shows(Color4B::BLUE));
    }

    // Also through an armature that the older form nests in another.
    factory.removeDragonBonesData("rig", false);
    // The gun's bone is at (10, 5) and the arm at the origin, so the image spans (10, 5) to (50,
    // 35): (30, 20) is its middle and (5, 2) is outside. The atlas is named for the outer armature
    // alone and has to reach the inner one.
    ASSERT_TRUE(
        factory.loadDragonBonesData(writeFile("cyborg.xml", R"(<skeleton name="rig" frameRate="10" version="2.0">
      <armatures><armature name="gun"><b name="g" x="10" y="5"><d name="mark"/></b></armature>
        <armature name="cyborg"><b name="arm"><d name="gun" isArmature="1"/></b></armature></armatures>
      <animations/></skeleton>)"),
                                    "rig"));
    const Frame nested = show(factory.buildArmature("cyborg", "", "", "rig", "json"));
    EXPECT_THAT(pixel(nested, onScreen(30, 20)), Shows(Color4B::BLUE));
    EXPECT_THAT(pixel(nested, onScreen(5, 2)), Shows(Color4B::BLACK));

    // An atlas inside the skeleton's file is beside the skeleton's image.
    writeFile("carried/rig.png", asText(solidPng(40, 30, Color4B::GREEN)));
    // With no imagePath, the image is sought under the skeleton's own file name, so rig.json leads
    // to rig.png and not to texture.png.
    const auto carried = build("carried/rig.json", R"({"name": "rig", "frameRate": 10, "version": "3.0",
      "armature": [{"name": "rig", "bone": [{"name": "b"}],
                    "skin": [{"slot": [{"name": "b", "parent": "b", "display": [{"name": "mark"}]}]}]}],
      "textureAtlas": {"name": "carried", "SubTexture": [{"name": "mark", "x": 0, "y": 0, "width": 40,
                                                           "height": 30}]}})");
    ASSERT_TRUE(carried);
    EXPECT_THAT(pixel(show(factory.buildArmature("rig", "", "", "rig", "carried")), onScreen(20, 15)),
                Shows(Color4B::GREEN));

    std::vector<std::string> lines;
    // Keeps just this reader's lines, so that messages from other parts of the engine do not upset
    // the count. The sink refers to a local vector, so the previous one has to be back before the
    // test returns.
    LogSink previous = setLogSink([&](std::string_view line) {
        if (line.starts_with("DragonBones: ")) lines.emplace_back(line);
    });
    EXPECT_FALSE(factory.loadTextureAtlas(writeFile("lost/texture.xml", "<TextureAtlas/>"), ""));
    setLogSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr("texture.xml: its image " + (bundlePath() / "lost/texture.png").string() +
                                             " cannot be read"));
}

// A bone at (100, 50) with a head of 40 by 30 on it, whose pivot at (20, 15) only the atlas gives, and an arm whose
// display puts its pivot at the image's top left itself.
constexpr const char* kOldFormPivots = R"(<skeleton name="rig" frameRate="10" version="1.4">
  <armatures><armature name="rig">
    <b name="head" x="100" y="50" kX="0" kY="0" cX="1" cY="1" z="0"><d name="head"/></b>
    <b name="arm" x="0" y="100" kX="0" kY="0" cX="1" cY="1" z="1"><d name="arm" pX="0" pY="0"/></b>
  </armature></armatures>
  <animations/>
</skeleton>)";

TEST_F(DragonBonesTest, TheOldestAtlasesGiveThePivotsThatTheSkeletonLeavesOut) {
    writeFile("parts.png", asText(solidPng(80, 30, Color4B::BLUE)));
    // Both regions state the pivot (20, 15), but the skeleton gives the arm one of its own, (0,
    // 0). The head therefore takes the atlas's pivot, and the arm keeps the skeleton's.
    ASSERT_TRUE(factory.loadTextureAtlas(writeFile("parts.xml", R"(<TextureAtlas name="parts" imagePath="parts.png">
      <SubTexture name="head" x="0" y="0" width="40" height="30" pX="20" pY="15"/>
      <SubTexture name="arm" x="40" y="0" width="40" height="30" pX="20" pY="15"/></TextureAtlas>)"),
                                         ""));
    factory.removeDragonBonesData("rig", false);
    ASSERT_TRUE(factory.loadDragonBonesData(writeFile("old.xml", kOldFormPivots), "rig"));
    const auto armature = factory.buildArmature("rig", "", "", "rig", "parts");
    ASSERT_TRUE(armature);
    EXPECT_THAT(pixelPlace(*armature, "head", 20, 15), IsNear(Vec2(100, 50), 1e-4f));
    // The top left corner is the pivot's distance from the bone: (100 - 20, 50 - 15).
    EXPECT_THAT(pixelPlace(*armature, "head", 0, 0), IsNear(Vec2(80, 35), 1e-4f));
    EXPECT_THAT(pixelPlace(*armature, "arm", 0, 0), IsNear(Vec2(0, 100), 1e-4f));

    const Frame frame = show(armature);
    // The head's left half is left of its bone; an image hung by its corner would leave it black.
    EXPECT_THAT(pixel(frame, onScreen(85, 40)), Shows(Color4B::BLUE));
    // The head spans (80, 35) to (120, 65), so this point is just outside it; hung by its corner
    // the head would reach (140, 80) and cover it.
    EXPECT_THAT(pixel(frame, onScreen(125, 70)), Shows(Color4B::BLACK));
    // Near the arm's far corner, as it spans (0, 100) to (40, 130). With the atlas's pivot it
    // would end at (20, 115) and leave this point black.
    EXPECT_THAT(pixel(frame, onScreen(35, 125)), Shows(Color4B::BLUE));
}

TEST_F(DragonBonesTest, ColourOffsetsAreAddedAfterTheMultipliers) {
    // Multipliers are percentages and offsets are in steps of 255. For the second slot red is 200
    // + 64, held at 255, green is 100 * 0.8 = 80 and blue is 50 - 32 = 18.
    const auto armature = build("rig.xml", colouredSlots({
                                               // A hit flash: bright red, whatever the image.
                                               {"green", R"(rM="0" gM="0" bM="0" rO="255")"},
                                               {"brown", R"(rM="100" gM="80" bM="100" aM="50" rO="64" bO="-32")"},
                                               // Half transparent: the offset works on straight colours.
                                               {"veil", R"(rM="0" bM="0" rO="255")"},
                                               {"brown", ""},
                                           }));
    ASSERT_TRUE(armature);
    const Frame frame = show(armature);
    EXPECT_THAT(colourOf(frame, 0), Shows(Color4B::RED));
    // (255, 80, 18) at half alpha, over black.
    EXPECT_THAT(colourOf(frame, 1), Shows(Color4B(128, 40, 9, 255)));
    // The offset makes red 255 before the alpha of 128 halves it over black. Added to a
    // premultiplied colour instead, it would leave red at 255.
    EXPECT_THAT(colourOf(frame, 2), Shows(Color4B(128, 128, 0, 255)));
    // A slot without colour attributes keeps its image's colour, whatever its neighbours have.
    EXPECT_THAT(colourOf(frame, 3), Shows(Color4B(200, 100, 50, 255)));
}

TEST_F(DragonBonesTest, KeysTweenTheEightNumbersOfAColour) {
    // The first key has no colour, so it counts as multipliers of 1 and offsets of 0. At 0.5 of
    // the one second both are half way: green is 50 - 127.5, which is held at 0.
    const auto armature = build("rig.xml", colouredSlots({{"brown", ""}}, R"(
        <animation name="flash" duration="10"><timeline name="0">
          <frame duration="10"><transform/></frame>
          <frame duration="0"><transform/><colorTransform rM="0" gM="0" bM="0" rO="255" gO="-255"/></frame>
        </timeline></animation>)"));
    ASSERT_TRUE(armature);
    armature->getAnimation()->gotoAndStop("flash", 0.5f, -1, 0, -1, 0, "", dragonBones::Animation::FadeOutMode::All);
    // Half of each: 200 / 2 + 255 / 2, 100 / 2 - 255 / 2, 50 / 2.
    EXPECT_THAT(colourOf(show(armature), 0), Shows(Color4B(228, 0, 25, 255)));
}

TEST_F(DragonBonesTest, ASlotsColourAppliesToTheWholeArmatureItShows) {
    // Both colours have to act on the one image: without the outer slot's, the picture would be
    // red at 128 with no green.
    const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="10" version="2.3">
      <armature name="dark"><bone name="b"/><skin><slot name="b" parent="b">
        <colorTransform rM="50" gM="0" bM="0"/><display name="red"/></slot></skin></armature>
      <armature name="rig"><bone name="b"/><skin><slot name="b" parent="b">
        <colorTransform rM="50" gO="128"/><display name="dark" type="armature"/></slot></skin></armature>
    </dragonBones>)");
    ASSERT_TRUE(armature);
    // Red 255 times 0.5 times 0.5; green 0 plus 128.
    EXPECT_THAT(colourOf(show(armature), 0), Shows(Color4B(64, 128, 0, 255)));
}

TEST_F(DragonBonesTest, ALongChainListedChildrenFirstIsPlacedParentsFirst) {
    constexpr int kLength = 5000;
    std::string text = R"(<dragonBones name="rig" frameRate="10" version="3.0" isGlobal="0"><armature name="rig">)";
    // Bones are written from 4999 down to 1, with bone 0 last, so each name of a parent is met
    // before that parent has been read.
    for (int i = kLength - 1; i > 0; --i)
        text += "<bone name=\"" + std::to_string(i) + "\" parent=\"" + std::to_string(i - 1) +
                "\"><transform x=\"1\"/></bone>";
    text += R"(<bone name="0"/></armature></dragonBones>)";
    const auto armature = build("chain.xml", text);
    ASSERT_TRUE(armature);
    // Reading reorders the bones, so that a single pass in list order finds each parent placed
    // before its child.
    EXPECT_EQ(armature->getArmatureData()->bones.front().name, "0");
    EXPECT_NEAR(worldOf(*armature, std::to_string(kLength - 1)).position.x, kLength - 1, 1e-2);
}

/// The same in JSON, up to the end of its frames when `whole` is false.
std::string framesOfOneBoneInJson(int count, bool whole = true) {
    // When `whole` is false the text stops after the last frame with its brackets open. A reader
    // that refuses the frames by their number never gets to that broken end.
    std::string text = R"({"name": "rig", "frameRate": 10, "version": "3.0", "armature": [{"name": "rig",
      "bone": [{"name": "b"}], "skin": [{"slot": [{"name": "b", "parent": "b", "display": [{"name": "red"}]}]}],
      "animation": [{"name": "move", "duration": )" +
                       std::to_string(count) + R"(, "timeline": [{"name": "b", "frame": [)";
    for (int i = 0; i < count; ++i)
        text += i ? R"(, {"duration": 1})" : R"({"duration": 1})";
    return whole ? text + "]}]}]}]}" : text;
}

/// A chain of bones in armature space, each one a step to the right of its parent with an image on it, and an
/// animation "stretch" that doubles every step over ten frames.
std::string globalChain(int length) {
    // Bone i stands at x = i and moves to 2 * i, both in armature space. Relative to its parent
    // that is a step from 1 to 2, so the first key repeats the setup pose.
    std::string bones, slots, timelines;
    for (int i = 0; i < length; ++i) {
        const std::string name = std::to_string(i);
        const std::string parent = i ? R"( parent=")" + std::to_string(i - 1) + "\"" : "";
        bones += "<bone name=\"" + name + "\"" + parent + "><transform x=\"" + name + "\"/></bone>";
        slots += "<slot name=\"" + name + "\" parent=\"" + name + "\"><display name=\"red\"/></slot>";
        timelines += "<timeline name=\"" + name + "\"><frame duration=\"10\"><transform x=\"" + name +
                     "\"/></frame><frame duration=\"0\"><transform x=\"" + std::to_string(2 * i) +
                     "\"/></frame></timeline>";
    }
    return R"(<dragonBones name="rig" frameRate="10" version="2.3"><armature name="rig">)" + bones + "<skin>" + slots +
           R"(</skin><animation name="stretch" duration="10">)" + timelines + "</animation></armature></dragonBones>";
}

TEST_F(DragonBonesTest, ALongChainInArmatureSpaceLoadsAndPlays) {
    // Long enough that a walk to the root for each bone, or a search of the bones for each name, takes minutes, and
    // that releasing each bone inside its child's release runs out of stack.
    constexpr int kLength = 40000;
    const auto armature = build("chain.xml", globalChain(kLength));
    ASSERT_TRUE(armature);
    const std::string last = std::to_string(kLength - 1);
    // The file gives the last bone x = 39999, and relative to its parent at 39998 that has to
    // become 1.
    EXPECT_NEAR(armature->getBone(last)->setup.position.x, 1, 1e-3);
    EXPECT_NEAR(worldOf(*armature, last).position.x, kLength - 1, 1e-2);
    // Half way each step is 1.5 long, so the last bone is at 1.5 * 39999. The wider tolerance
    // below leaves room for float error summed over the chain.
    holdAt(*armature, "stretch", 0.5f);
    EXPECT_NEAR(worldOf(*armature, last).position.x, 1.5f * (kLength - 1), 1e-1);
    EXPECT_THAT(armature->getSlot(last)->getGlobalPosition(), IsNear(Vec2(1.5f * (kLength - 1), 0), 1e-1f));
}

TEST_F(DragonBonesTest, ABoneTakesItsParentsRotationButNotItsScale) {
    // The child's 10 along the parent's x axis becomes 20 by the scale, and the quarter turn
    // clockwise points it down the screen, which is y = -20 with y up.
    const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0" isGlobal="0">
      <armature name="rig"><bone name="big"><transform skX="90" skY="90" scX="2" scY="2"/></bone>
        <bone name="small" parent="big"><transform x="10"/></bone>
        <skin><slot name="small" parent="small"><display name="red"/></slot></skin></armature></dragonBones>)");
    ASSERT_TRUE(armature);
    // The parent's scale doubles the way to the child, down the screen; the child's image keeps its size.
    EXPECT_THAT(armature->getSlot("small")->getGlobalPosition(), IsNear(Vec2(0, -20), 1e-4f));
    // The far corner (40, 30) turns to (-30, 40) and is added to the bone's (0, 20) in y down.
    // With the parent's scale it would land at (-60, 100).
    EXPECT_THAT(pixelPlace(*armature, "small", 40, 30), IsNear(Vec2(-30, 60), 1e-4f));
}

/// An animation "move" of ten frames at ten a second, over the keys given for the bone "b".
std::string oneBoneMoving(const std::string& keys, const std::string& animation = R"(duration="10")",
                          const std::string& timeline = "") {
    // The last two arguments are attribute text for the animation and timeline tags. With the
    // default duration the animation lasts one second, so a time in seconds is also the fraction
    // played.
    return R"(<dragonBones name="rig" frameRate="10" version="3.0"><armature name="rig"><bone name="b"/>
      <skin><slot name="b" parent="b"><display name="red"/></slot></skin>
      <animation name="move" )" +
           animation + R"(><timeline name="b" )" + timeline + ">" + keys +
           "</timeline></animation></armature></dragonBones>";
}

TEST_F(DragonBonesTest, KeysEaseAsTheirEasingAndTheAnimationsSay) {
    const std::string end = R"(<frame duration="0"><transform x="100"/></frame>)";
    const std::string plain = R"(duration="10")";
    // With t = 0.4, an easing e gives t + e * t * (1 - t): 0.52 for 0.5 and 0.16 for -1. "NaN" and
    // autoTween="0" hold the key's value until the next one, which leaves x at 0. In the fifth
    // case the animation's -1 outranks the key's 1, which would give 64.
    struct Case {
        std::string animation, easing;
        float x;  ///< At 0.4 of the way.
    } cases[] = {
        {plain, "", 40},
        {plain, R"(tweenEasing="0.5")", 52},  // 0.4 + 0.5 * 0.4 * 0.6
        {plain, R"(tweenEasing="-1")", 16},
        {plain, R"(tweenEasing="NaN")", 0},
        {R"(duration="10" tweenEasing="-1")", R"(tweenEasing="1")", 16},
        {R"(duration="10" autoTween="0")", R"(tweenEasing="0.5")", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation + c.easing);
        const auto armature =
            build("rig.xml",
                  oneBoneMoving(R"(<frame duration="10" )" + c.easing + "><transform/></frame>" + end, c.animation));
        ASSERT_TRUE(armature);
        holdAt(*armature, "move", 0.4f);
        EXPECT_NEAR(worldOf(*armature, "b").position.x, c.x, 1e-3);
    }
}

TEST_F(DragonBonesTest, ExtraTurnsAreAddedToTheShorterWay) {
    // From 170 to -170 degrees is 20 clockwise; a quarter of the way with a turn more or less.
    for (const auto& [turns, angle] : {std::pair{0, 175.0f}, {1, 265.0f}, {-1, 85.0f}}) {
        // A quarter of 20 degrees takes 170 to 175. One turn more makes the way 380 degrees, a
        // quarter of which is 95, giving 265; one turn less makes it -340, giving 170 - 85 = 85.
        const auto armature =
            build("rig.xml", oneBoneMoving(R"(<frame duration="10" tweenRotate=")" + std::to_string(turns) +
                                           R"("><transform skX="170" skY="170"/></frame>
              <frame duration="0"><transform skX="-170" skY="-170"/></frame>)"));
        ASSERT_TRUE(armature);
        // The remainder below brings the sum to within half a turn of zero, so an angle that is a
        // whole number of turns away passes as the same.
        holdAt(*armature, "move", 0.25f);
        // Clockwise on the screen is negative with y up.
        EXPECT_NEAR(std::remainder(worldOf(*armature, "b").angleX + angle, 360.0f), 0, 1e-3) << turns;
    }
}

TEST_F(DragonBonesTest, ATimelinesScaleAndOffsetShiftItsBonesCycle) {
    // Forty frames at ten a second last four seconds, so the 1.2 seconds held below are 0.3 of the
    // animation. The bone's own place, 0.85 of its 40 frames, falls on x = 34.
    const auto armature = build("rig.xml", oneBoneMoving(R"(<frame duration="40"><transform/></frame>
          <frame duration="0"><transform x="40"/></frame>)",
                                                         R"(duration="40" loop="0")", R"(scale="0.5" offset="0.25")"));
    ASSERT_TRUE(armature);
    // At 0.3 of the animation the bone is at frac(0.3 / 0.5 + 0.25) = 0.85 of its own: frame 34.
    holdAt(*armature, "move", 1.2f);
    EXPECT_NEAR(worldOf(*armature, "b").position.x, 34, 1e-3);
}

TEST_F(DragonBonesTest, KeysOfGlobalDataAreMadeRelativeToTheParentsPoseAtTheirTime) {
    // The child's keys at 30, 80 and 130 meet the parent at 0, 50 and 100, so each becomes 30. The
    // middle key falls between the parent's two keys: measured from the parent's first key instead
    // of its tweened place, it would be 80.
    const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="10" version="2.3">
      <armature name="rig"><bone name="parent"/><bone name="child" parent="parent"><transform x="30"/></bone>
        <animation name="move" duration="10">
          <timeline name="parent"><frame duration="10"><transform/></frame>
            <frame duration="0"><transform x="100"/></frame></timeline>
          <timeline name="child"><frame duration="5"><transform x="30"/></frame>
            <frame duration="5"><transform x="80"/></frame><frame duration="0"><transform x="130"/></frame></timeline>
          </animation></armature></dragonBones>)");
    ASSERT_TRUE(armature);
    // The child keeps 30 from its parent all the way.
    holdAt(*armature, "move", 0.75f);
    EXPECT_NEAR(worldOf(*armature, "child").position.x, 105, 1e-3);
}

TEST_F(DragonBonesTest, AKeysPivotMovesItsBoneAlongItsAxes) {
    // The bone is turned a quarter clockwise, so its x axis points down the screen. The pivot's 5
    // along that axis moves it from (10, 0) to (10, -5) with y up.
    const auto armature =
        build("rig.xml", oneBoneMoving(R"(<frame duration="10"><transform x="10" skX="90" skY="90" pX="5"/></frame>)"));
    ASSERT_TRUE(armature);
    holdAt(*armature, "move", 0);
    EXPECT_THAT(worldOf(*armature, "b").position, IsNear(Vec2(10, -5), 1e-4f));
}

// The images of an armature cover one another, so a single pixel tells which is on top. In "rig"
// red lies at depth 2 over green at 1, and the key of "raise" lifts the green one. In "added" and
// "wrapped" green is added to red, which gives yellow; the latter has the blend mode on a slot
// that shows an armature, so it has to be handed down to the images inside.
constexpr const char* kOrders = R"(<dragonBones name="rig" frameRate="10" version="3.0">
<armature name="rig"><bone name="b"/><bone name="c"/><bone name="d"/>
  <skin>
    <slot name="top" parent="b" zOrder="2"><display name="red"/></slot>
    <slot name="under" parent="c" zOrder="1"><display name="green"/></slot>
    <slot name="chosen" parent="d" zOrder="0" displayIndex="1"><display name="red"/><display name="green"/></slot>
  </skin>
  <animation name="raise" duration="10">
    <timeline name="b"><frame duration="10"/></timeline>
    <timeline name="c"><frame duration="10" zOrder="3"/></timeline></animation>
  <animation name="lose" duration="10"><timeline name="b"><frame duration="10"/></timeline></animation>
</armature>
<armature name="added"><bone name="b"/><skin>
    <slot name="under" parent="b"><display name="red"/></slot>
    <slot name="over" parent="b" blendMode="add"><display name="green"/></slot></skin></armature>
<armature name="plain"><bone name="b"/><skin><slot name="b" parent="b"><display name="green"/></slot></skin></armature>
<armature name="wrapped"><bone name="b"/><skin>
    <slot name="under" parent="b"><display name="red"/></slot>
    <slot name="over" parent="b" blendMode="add"><display name="plain" type="armature"/></slot></skin></armature>
</dragonBones>)";

TEST_F(DragonBonesTest, SlotsAreDrawnInTheirDepthOrderAndBlendAsTheySay) {
    const auto armature = build("rig.xml", kOrders);
    ASSERT_TRUE(armature);
    EXPECT_EQ(armature->getSlot("chosen")->getDisplayIndex(), 1);
    const Vec2 middle = onScreen(20, 15);
    EXPECT_THAT(pixel(show(armature), middle), Shows(Color4B::RED));
    // The node of the last show is still in the scene, so drawFrame alone shows the changed pose.
    holdAt(*armature, "raise", 0);
    EXPECT_THAT(pixel(drawFrame(), middle), Shows(Color4B::GREEN));
    // A bone that the animation has no keys for shows nothing while it plays.
    holdAt(*armature, "lose", 0);
    // An index of -1 means that the slot shows no display; "lose" has keys for the bone "b" alone,
    // and this slot hangs on "c".
    EXPECT_EQ(armature->getSlot("under")->getDisplayIndex(), -1);
    EXPECT_THAT(pixel(drawFrame(), middle), Shows(Color4B::RED));

    // Also where the slot shows an armature, whose images blend normally of their own.
    for (const char* added : {"added", "wrapped"})
        EXPECT_THAT(pixel(show(factory.buildArmature(added, "", "", "rig", "")), middle), Shows(Color4B::YELLOW))
            << added;
}

TEST_F(DragonBonesTest, PagesBlendByWhetherTheirTexturesHoldPremultipliedAlpha) {
    namespace ramp = alpha_ramp;
    const std::pair<const char*, ramp::Blend> modes[] = {{"normal", ramp::Blend::Normal},
                                                         {"add", ramp::Blend::Additive},
                                                         {"multiply", ramp::Blend::Multiply},
                                                         {"screen", ramp::Blend::Screen}};
    // Each page goes through all four blend modes, since whether it counts as premultiplied can
    // change the result of each mode in a different way.
    for (const ramp::Page& page : ramp::pages()) {
        writeFile(page.file, asText(page.bytes));
        const std::string stem = page.stem();
        factory.loadTextureAtlas(writeFile(stem + ".xml", "<TextureAtlas name=\"" + stem + "\" imagePath=\"" +
                                                              page.file + "\"><SubTexture name=\"" + stem +
                                                              "\" x=\"0\" y=\"0\" width=\"6\" height=\"1\"/>"
                                                              "</TextureAtlas>"),
                                 "");
        for (const auto& [mode, blend] : modes) {
            SCOPED_TRACE(std::string(page.file) + " blended " + mode);
            // The page is 6 texels by 1. A scale of 20 makes it 120 by 20 units, and the pivot at
            // (3, 0.5) centres it on the bone, where texelAt expects it.
            const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="24" version="3.0">
                <armature name="rig"><bone name="b"/><skin><slot name="s" parent="b" blendMode=")" +
                                                       std::string(mode) + R"("><display name=")" + stem +
                                                       R"("><transform scX="20" scY="20" pX="3" pY="0.5"/>
                </display></slot></skin></armature></dragonBones>)");
            ASSERT_TRUE(armature);
            // The scene is cleared here and not by show, because the backdrop has to be in place
            // under the armature before the frame is drawn.
            scene().removeAllChildren();
            scene().addChild(LayerColor::create(ramp::kBackdrop));
            const Frame frame = show(armature, /*keepScene*/ true);
            for (std::size_t i = 0; i < ramp::kAlphas.size(); ++i) {
                // Reads the middle of each enlarged texel, away from blurred edges: with the stage
                // at 200, texel 0 is read at x = 200 - 60 + 10 = 150 and texel 5 at 250.
                const Color4B seen = ramp::texelAt(frame, i, kStage.x, kStage.y);
                // The alpha of the seen pixel is passed in and comes back unchanged, so just the
                // three colours can differ.
                const Color4B expected = ramp::expected(page, blend, i, 1, seen.a);
                EXPECT_TRUE(isNear(seen, expected, 3))
                    << "alpha " << int(ramp::kAlphas[i]) << ": " << ramp::text(seen) << " for " << ramp::text(expected);
            }
        }
    }
}

TEST_F(DragonBonesTest, KeysRaiseEventsAndSoundsAndPlayWhatTheirActionsName) {
    // At ten frames a second "start" falls at 0, the bone's second key at 0.2 and the animation's
    // second key at 0.5 seconds. Steps of 0.3 put the first two before the first check and the
    // last one before the second.
    const auto armature = build("rig.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0">
      <armature name="spinner"><bone name="s"/>
        <animation name="idle" duration="10"><timeline name="s"><frame duration="10"/></timeline></animation>
        <animation name="spin" duration="10"><timeline name="s"><frame duration="10"/></timeline></animation>
      </armature>
      <armature name="rig"><bone name="b"/><skin><slot name="b" parent="b">
        <display name="spinner" type="armature"/></slot></skin>
        <animation name="wave" duration="10">
          <frame duration="5" event="start"/><frame duration="5" action="rest"/>
          <timeline name="b"><frame duration="2"/><frame duration="8" sound="swish" action="spin" event="hit"/>
          </timeline></animation>
        <animation name="rest" duration="10"><timeline name="b"><frame duration="10"/></timeline></animation>
      </armature></dragonBones>)");
    ASSERT_TRUE(armature);
    std::vector<std::string> heard;
    for (const char* name : {"animationFrameEvent", "boneFrameEvent", "sound"}) {
        // The name is captured by value because the loop variable changes, while the list is
        // captured by reference so that the three listeners write to one list in the order of the
        // events.
        armature->getCCEventDispatcher()->addCustomEventListener(name, [&heard, name](EventCustom* event) {
            const auto& data = *static_cast<const dragonBones::EventData*>(event->getUserData());
            heard.push_back(std::string(name) + " " + data.frame->label + " " + data.frame->bone);
        });
    }
    armature->getAnimation()->gotoAndPlay("wave");
    armature->advanceTime(0.3f);
    // The frame of the whole animation has no bone, which leaves a space at the end of its entry.
    // One key gives both an event and a sound, in that order.
    EXPECT_THAT(heard, testing::ElementsAre("animationFrameEvent start ", "boneFrameEvent hit b", "sound swish b"));
    // The action on a bone's key plays in the armature that its slot shows. The action on the
    // animation's own key, checked after the next step, plays in the armature itself.
    EXPECT_EQ(armature->getSlot("b")->getChildArmature()->getAnimation()->getLastAnimationState()->getName(), "spin");
    armature->advanceTime(0.3f);
    EXPECT_EQ(armature->getAnimation()->getLastAnimationState()->getName(), "rest");
}

// The older form: bones in armature space with their displays on them, movements apart, abbreviated names and
// multipliers as fractions.
constexpr const char* kOldForm = R"(<skeleton name="rig" frameRate="10" version="2.0">
  <armatures><armature name="rig">
    <b name="torso" x="100" y="50" kX="0" kY="0" cX="1" cY="1" z="0"><d name="green" isArmature="0" pX="20" pY="15"/></b>
    <b name="arm" parent="torso" x="100" y="20" kX="90" kY="90" cX="1" cY="1" z="1">
      <d name="red" isArmature="0" pX="0" pY="0"/></b>
  </armature></armatures>
  <animations><animation name="rig">
    <mov name="wave" dr="10" drTW="20" lp="1" to="5">
      <f dr="10" evt="halfway"/>
      <b name="arm" sc="1" dl="0">
        <f x="100" y="20" kX="90" kY="90" dr="10" twE="0"><colorTransform rM="0" gM="0" bM="0" r="255"/></f>
        <f x="100" y="20" kX="180" kY="180" dr="0" visible="1"/>
      </b>
      <b name="torso"><f x="100" y="50" dr="10"/></b>
    </mov>
  </animation></animations>
</skeleton>)";

TEST_F(DragonBonesTest, TheOlderFormIsTheSameModel) {
    // This form is read through the same call as the newer one; the root element and the short
    // names differ, not the resulting armature.
    const auto armature = build("old.xml", kOldForm);
    ASSERT_TRUE(armature);
    EXPECT_THAT(armature->getSlot("arm")->getGlobalPosition(), IsNear(Vec2(100, -20), 1e-4f));
    // The display sits on the bone's origin: the red image's top left, turned a quarter clockwise.
    EXPECT_THAT(pixelPlace(*armature, "arm", 40, 0), IsNear(Vec2(100, 60), 1e-4f));
    EXPECT_THAT(pixelPlace(*armature, "torso", 20, 15), IsNear(Vec2(100, 50), 1e-4f));

    const auto state = armature->getAnimation()->gotoAndPlay("wave");
    ASSERT_TRUE(state);
    // In this form lp="1" asks for looping, which the model holds as 0 play times.
    EXPECT_EQ(state->getPlayTimes(), 0);
    // The fade "to" is given in frames: 5 at ten a second are 0.5 seconds.
    EXPECT_EQ(state->getClip()->fadeInTime, 0.5f);
    // The playhead waits out the fade in. It plays in twenty frames, not ten: a second later the arm has turned
    // half way, 135 degrees clockwise, and is red.
    armature->advanceTime(1.5f);
    // The 1.5 seconds less the fade leave one second of the two that twenty frames last, and half
    // way from 90 to 180 degrees is 135.
    EXPECT_NEAR(std::remainder(worldOf(*armature, "arm").angleX + 135, 360.0f), 0, 1e-3);
    // Turned back by 135 degrees about the arm's (100, 20), this point is near the image's middle.
    // The image is still full red, as half the multiplier and half the offset add up to 255.
    EXPECT_THAT(pixel(show(armature), onScreen(75, 23)), Shows(Color4B::RED));
}

TEST_F(DragonBonesTest, EachRefusedFileOrKindIsNamedInOneLogLine) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) {
        if (line.starts_with("DragonBones: ")) lines.emplace_back(line);
    });
    const std::string ring = R"(<dragonBones name="rig" frameRate="10"><armature name="rig">
      <bone name="a" parent="b"/><bone name="b" parent="a"/></armature></dragonBones>)";
    // Each text has a single fault and gives a single line, in this order, so the messages below
    // can be compared by position.
    const std::pair<std::string, std::string> files[] = {
        {"empty.xml", ""},
        {"plist.xml", "<plist/>"},
        {"broken.json", R"({"armature": [)"},
        {"later.json", R"({"version": "4.5", "armature": []})"},
        {"ring.xml", ring},
        {"orphan.xml", R"(<dragonBones name="rig" frameRate="10"><armature name="rig">
           <bone name="a" parent="c"/></armature></dragonBones>)"},
        {"still.xml", R"(<dragonBones name="rig" frameRate="0"/>)"},
    };
    for (const auto& [name, text] : files)
        EXPECT_FALSE(factory.loadDragonBonesData(writeFile(name, text), name)) << name;
    EXPECT_FALSE(factory.loadTextureAtlas(writeFile("atlas.xml", R"(<TextureAtlas imagePath="none.png"/>)"), ""));
    // This file loads, so what it cannot draw costs a line and not the armature. Its two mesh
    // displays share one line, and the blend mode has the other.
    EXPECT_TRUE(factory.loadDragonBonesData(writeFile("kinds.xml", R"(<dragonBones name="rig" frameRate="10">
      <armature name="rig"><bone name="b"/><skin><slot name="b" parent="b" blendMode="overlay">
        <display type="mesh" name="m"/><display type="mesh" name="n"/><display name="red"/></slot></skin>
      </armature></dragonBones>)"),
                                            "kinds"));
    setLogSink(std::move(previous));
    // The three further lines are one for the atlas and two for the file of unknown kinds.
    ASSERT_EQ(lines.size(), std::size(files) + 3);
    const std::vector<std::string> says{
        "empty.xml: it is missing or empty",
        "plist.xml: its root is plist, not dragonBones",
        "broken.json: it is not JSON",
        "later.json: its data version 4.5 is not read",
        "ring.xml: in armature rig, bones form a ring at b",
        "orphan.xml: in armature rig, bone a has no parent c",
        "still.xml: its frame rate is not positive",
        "atlas.xml: its image " + (bundlePath() / "none.png").string() + " cannot be read",
        "kinds.xml: blend mode \"overlay\" is drawn as normal",
        "kinds.xml: display type \"mesh\" is not drawn",
    };
    for (std::size_t i = 0; i < says.size(); ++i)
        EXPECT_THAT(lines[i], testing::HasSubstr(says[i]));
}

/// A timeline of the bone "b" with so many frames.
std::string framesOfOneBone(int count) {
    // The keys hold nothing but a duration, because this text serves to test how frames are
    // counted, not what they do.
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += R"(<frame duration="1"/>)";
    return oneBoneMoving(keys, "duration=\"" + std::to_string(count) + "\"");
}

/// A chain of bones in armature space and as many animations of it, in each of which the bones from `keyedFrom` on
/// have keys that fall at times of their own, so that each key needs the places of all its ancestors at its time.
std::string chainKeyedApart(int length, int keys, int animations = 1, int keyedFrom = 0) {
    std::string bones, timelines;
    for (int i = 0; i < length; ++i) {
        const std::string name = std::to_string(i);
        bones += "<bone name=\"" + name + "\"" + (i ? " parent=\"" + std::to_string(i - 1) + "\"" : "") + "/>";
        // Bones before `keyedFrom` stay in the chain without a timeline, so they add to the way to
        // the root but not to the number of keys.
        if (i < keyedFrom) continue;
        // The first frame of bone i lasts i * keys + 1, so the later keys of two bones never
        // coincide. With 4 keys, bone 0 has them at 0, 1, 2 and 3, and bone 1 at 0, 5, 6 and 7.
        timelines += "<timeline name=\"" + name + "\"><frame duration=\"" + std::to_string(i * keys + 1) +
                     "\"><transform/></frame>";
        for (int key = 1; key < keys; ++key)
            timelines += R"(<frame duration="1"><transform x="1"/></frame>)";
        timelines += "</timeline>";
    }
    std::string text = R"(<dragonBones name="rig" frameRate="10" version="2.3"><armature name="rig">)" + bones;
    for (int i = 0; i < animations; ++i) {
        text += "<animation name=\"apart" + std::to_string(i) + "\" duration=\"" + std::to_string(length * keys + 1) +
                "\">" + timelines + "</animation>";
    }
    return text + "</armature></dragonBones>";
}

TEST_F(DragonBonesTest, WhatAFileLeavesOutIsSaidInOneLineAndTheRestIsDrawn) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) {
        if (line.starts_with("DragonBones: ")) lines.emplace_back(line);
    });
    // Values that are not numbers are their defaults: the image hangs by its corner at the origin.
    auto armature = build("odd.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0"><armature name="rig">
      <bone name="b"><transform x="nan" y="-inf" skX="1e999" scX="NaN"/></bone>
      <skin><slot name="b" parent="b"><display name="red"><transform pX="nan"/></display></slot></skin>
      </armature></dragonBones>)");
    ASSERT_TRUE(armature);
    // With the position, turn, scale and pivot all at their defaults, the image's far corner is at
    // its own size.
    EXPECT_THAT(pixelPlace(*armature, "b", 40, 30), IsNear(Vec2(40, 30), 1e-4f));
    EXPECT_THAT(pixel(show(armature), onScreen(20, 15)), Shows(Color4B::RED));

    // An armature that shows itself is not shown in itself; the rest of it is.
    armature = build("ring.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0"><armature name="rig">
      <bone name="b"/><skin><slot name="self" parent="b"><display name="rig" type="armature"/></slot>
        <slot name="b" parent="b"><display name="green"/></slot></skin></armature></dragonBones>)");
    ASSERT_TRUE(armature);
    // The slot itself stays, with no display in it, so a lookup by name still works.
    EXPECT_FALSE(armature->getSlot("self")->getDisplay());
    EXPECT_THAT(pixel(show(armature), onScreen(20, 15)), Shows(Color4B::GREEN));

    // Images that would take pixels from beyond their page are left out of the atlas.
    ASSERT_TRUE(factory.loadTextureAtlas(writeFile("over.xml", R"(<TextureAtlas name="over" imagePath="red.png">
      <SubTexture name="wide" x="20" y="0" width="40" height="30"/>
      <SubTexture name="left" x="-1" y="0" width="10" height="10"/>
      <SubTexture name="inside" x="20" y="0" width="20" height="30"/></TextureAtlas>)"),
                                         ""));
    const auto over = factory.getTextureAtlas("over");
    // The first region would end at 20 + 40 = 60 in an image 40 wide, and the second begins at -1.
    // The last ends at exactly 40, which still fits.
    ASSERT_EQ(over->regions.size(), 1u);
    EXPECT_EQ(over->regions[0].name, "inside");

    // A timeline may have as many frames as one of a Spine skeleton. More are refused as soon as they are counted,
    // before the text has been read to its end, which here is missing.
    EXPECT_TRUE(build("most.xml", framesOfOneBone(65535)));
    EXPECT_TRUE(build("most.json", framesOfOneBoneInJson(65535)));
    const std::string more = framesOfOneBone(65536);
    // The text is cut before the timeline's end tag, so a reader that went through all of it
    // before counting would report broken XML instead.
    EXPECT_FALSE(build("more.xml", more.substr(0, more.find("</timeline>"))));
    EXPECT_FALSE(build("more.json", framesOfOneBoneInJson(65536, false)));
    // Placing keys takes time in proportion to their number, with an allowance for the file: chains of hundreds of
    // bones whose keys each need a walk to the root are placed, but a file whose many animations each walk a chain of
    // 20,000 for one key is refused. The animations share the allowance.
    EXPECT_TRUE(build("apart.xml", chainKeyedApart(400, 4)));
    EXPECT_TRUE(build("apart.xml", chainKeyedApart(150, 60)));
    // Only the last of 20,000 bones has a key, one in each of 2,000 animations. That is few keys,
    // but a walk to the root for each takes some forty million steps.
    EXPECT_FALSE(build("further.xml", chainKeyedApart(20000, 1, 2000, 19999)));
    setLogSink(std::move(previous));

    const std::vector<std::string> says{
        "odd.xml: a value that is NaN, infinite or not a number is read as its default",
        "\"rig\": armature \"rig\" shows itself inside itself; the display is left empty",
        "over.xml: sub-textures that reach outside its 40 by 30 image are not drawn: \"wide\" and 1 more",
        "more.xml: a timeline has more than 65535 frames",
        "more.json: a timeline has more than 65535 frames",
        "further.xml: in armature rig, the keys of animation apart",
    };
    // Being exact, the count also shows that the texts at or under a limit were read without a
    // word.
    ASSERT_EQ(lines.size(), says.size());
    for (std::size_t i = 0; i < says.size(); ++i)
        EXPECT_THAT(lines[i], testing::HasSubstr(says[i]));
    // The message is checked in two pieces because the name between them ends in the number of the
    // animation at which the allowance ran out, which the test leaves open.
    EXPECT_THAT(lines.back(), testing::HasSubstr("fall at too many times along too long a chain of bones"));
}

TEST_F(DragonBonesTest, AListLongerThanItsBoundIsRefusedAsSoonAsItIsCounted) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) {
        if (line.starts_with("DragonBones: ")) lines.emplace_back(line);
    });
    // Each text ends one entry past a bound, before it is whole: what is refused is the list, not the text.
    const std::string current = R"(<dragonBones name="rig" frameRate="10" version="3.0"><armature name="rig">)";
    const std::string old = R"(<skeleton name="rig" frameRate="10"><armatures><armature name="rig">)";
    const std::string json = R"({"name": "rig", "version": "3.0", "armature": [{"name": "rig", )";
    // The repeat counts are one more than the limit that the message names, such as 65536 for
    // 65535. In the cases about all elements, the 1 << 20 unread ones pass the limit together with
    // those before them.
    const struct {
        const char* file;
        std::string text;
        const char* says;
    } cases[] = {
        {"bones.xml", current + repeated("<bone/>", 65536), "an armature has more than 65535 bones"},
        {"bones.json", json + R"("bone": [)" + repeated("{}, ", 65536), "an armature has more than 65535 bones"},
        {"slots.json", json + R"("skin": [{"slot": [)" + repeated("{}, ", 65536), "a skin has more than 65535 slots"},
        {"displays.xml", current + "<skin><slot>" + repeated("<display/>", 4097), "a slot has more than 4096 displays"},
        {"animations.json", json + R"("animation": [)" + repeated("{}, ", 4097),
         "an armature has more than 4096 animations"},
        {"timelines.xml", current + "<animation>" + repeated("<timeline/>", 65536),
         "an animation has more than 65535 timelines"},
        {"armatures.xml", R"(<dragonBones name="rig" frameRate="10" version="3.0">)" + repeated("<armature/>", 4097),
         "the file has more than 4096 armatures"},
        {"old-bones.xml", old + repeated("<b/>", 65536), "an armature or movement has more than 65535 bones"},
        {"old-displays.xml", old + "<b name=\"b\">" + repeated("<d/>", 4097), "a slot has more than 4096 displays"},
        {"movements.xml",
         R"(<skeleton name="rig" frameRate="10"><animations><animation name="rig">)" + repeated("<mov/>", 4097),
         "an armature has more than 4096 animations"},
        {"old-frames.xml",
         R"(<skeleton name="rig" frameRate="10"><animations><animation name="rig"><mov>)" + repeated("<f/>", 65536),
         "a timeline has more than 65535 frames"},
        {"attributes.xml", current + "<bone " + repeated("a=\"\" ", 65), "an element has more than 64 attributes"},
        {"members.json", json + R"("bone": [{)" + repeated("\"a\": 0, ", 65), "an element has more than 64 attributes"},
        // Lists that each keep within their bounds, or that the reader does not read, still add up to a bound.
        {"elements.xml", current + repeated("<skin/>", 1000) + repeated("<unread/>", 1 << 20),
         "it has more than 1048576 elements"},
        {"elements.json", json + R"("unread": [)" + repeated("{}, ", 1 << 20), "it has more than 1048576 elements"},
    };
    // Each text is refused under its own file name, and the lines below are matched to the cases
    // by position.
    for (const auto& [file, text, says] : cases)
        EXPECT_FALSE(factory.loadDragonBonesData(writeFile(file, text), file)) << file;
    EXPECT_FALSE(factory.loadTextureAtlas(
        writeFile("images.xml", R"(<TextureAtlas name="big" imagePath="red.png">)" + repeated("<SubTexture/>", 65536)),
        ""));
    setLogSink(std::move(previous));

    // The one line beyond the cases comes from the atlas, which is loaded last.
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THAT(lines[i], testing::HasSubstr(cases[i].file + std::string(": ") + cases[i].says));
    EXPECT_THAT(lines.back(), testing::HasSubstr("images.xml: an atlas has more than 65535 images"));
}

TEST_F(DragonBonesTest, AnImageThatNoLoadedAtlasHoldsIsNamedOnce) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](std::string_view line) {
        if (line.starts_with("DragonBones: ")) lines.emplace_back(line);
    });
    const std::string text = R"(<dragonBones name="rig" frameRate="10"><armature name="rig"><bone name="b"/>
      <skin><slot name="s" parent="b"><display name="absent"/></slot></skin></armature></dragonBones>)";
    // The second round removes the data and reads the file again, and it must not repeat the
    // message. The armature is built both times, as a missing image leaves just its display
    // without a picture.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(build("absent.xml", text));
    }
    setLogSink(std::move(previous));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], testing::HasSubstr("\"rig\": image \"absent\" is in no texture atlas that is loaded"));
}

}  // namespace
}  // namespace engine::test
