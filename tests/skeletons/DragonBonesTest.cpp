#include <gmock/gmock.h>

#include "engine/scene/Scene.h"
#include "engine/skeletons/dragon-bones/Factory.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

using dragonBones::DBCCArmature;
using dragonBones::DBCCArmatureNode;
using dragonBones::DBCCFactory;

/// Where the armature node stands on the screen; armature space has y down, the screen y up.
constexpr Vec2 kStage(200, 200);

/// Solid images of 40 by 30, one atlas for each colour, named after it.
struct DragonBonesTest : EngineTest {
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
        factory.removeDragonBonesData("rig", false);
        if (!factory.loadDragonBonesData(writeFile(file, text), "rig")) return nullptr;
        return factory.buildArmature(name, "", "", "rig", "");
    }

    /// Puts the armature on the stage and draws a frame.
    Frame show(const std::shared_ptr<DBCCArmature>& armature) {
        scene().removeAllChildren();
        DBCCArmatureNode* node = DBCCArmatureNode::create(armature);
        node->setPosition(kStage);
        scene().addChild(node);
        return drawFrame();
    }

    /// Where a pixel of the image that a slot shows lands, in armature space with y down. (u, v) counts from the
    /// image's top left.
    static Vec2 pixelPlace(const DBCCArmature& armature, const std::string& slot, float u, float v) {
        const Node& node = *armature.getSlot(slot)->getDisplay();
        const Vec2 point = PointApplyTransform({u, node.getContentSize().height - v}, node.getNodeToParentTransform());
        return {point.x, -point.y};
    }
    /// The pixel on the screen that shows armature point (x, y).
    static Vec2 onScreen(float x, float y) { return kStage + Vec2(x, -y); }

    static inline const std::vector<std::pair<std::string, Color4B>> kImages{{"red", Color4B::RED},
                                                                             {"green", Color4B::GREEN},
                                                                             {"brown", Color4B(200, 100, 50, 255)},
                                                                             {"veil", Color4B(255, 255, 255, 128)}};

    DBCCFactory factory;
};

MATCHER_P2(IsNear, expected, tolerance, "") {
    return arg.distance(expected) <= tolerance;
}

MATCHER_P(Shows, expected, "") {
    return isNear(arg, expected, 2);
}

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

TEST_F(DragonBonesTest, BonesAreReadFromArmatureSpaceAndDisplaysSitOnTheirBones) {
    const auto armature = build("rig.xml", kTwoBones);
    ASSERT_TRUE(armature);
    const auto lower = armature->getBone("lower");
    // Relative to the parent, with y up: (58.30, 0.98) in the file's terms, turned 45 degrees clockwise.
    EXPECT_THAT(lower->setup.position, IsNear(Vec2(58.30f, -0.98f), 0.01f));
    EXPECT_NEAR(lower->setup.angleX, -45, 1e-3);
    EXPECT_THAT(armature->getSlot("lower")->getGlobalPosition(), IsNear(Vec2(150, -80), 1e-3f));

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
    return frame.at(static_cast<int>(kStage.x) + 50 * index + 20, static_cast<int>(kStage.y) - 15);
}

TEST_F(DragonBonesTest, ColourOffsetsAreAddedAfterTheMultipliers) {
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
    EXPECT_THAT(colourOf(frame, 2), Shows(Color4B(128, 128, 0, 255)));
    EXPECT_THAT(colourOf(frame, 3), Shows(Color4B(200, 100, 50, 255)));
}

TEST_F(DragonBonesTest, KeysTweenTheEightNumbersOfAColour) {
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

}  // namespace
}  // namespace engine::test
