/*
 * Checks that the JSON, binary and XML forms of an armature file give the same result on screen,
 * and pins down the conversions and defaults in which they differ. Some tests load files through
 * the manager and play them, while others call a decoder directly and look into the returned
 * ArmatureFile. Binary input is made from JSON text, so one source serves both forms. The last
 * test feeds damaged input to the three decoders and plays what comes out.
 */
#include <gmock/gmock.h>

#include "engine/editor-support/studio/armature/loading/ArmatureFile.h"
#include "engine/math/Scalar.h"
#include "tests/editor-support/studio/armature/ArmatureTest.h"
#include "tests/support/DocWriter.h"

namespace studio {
namespace {

using test::writeBinaryDocument;
using testing::ElementsAre;

// The base path "base/" ends up in front of the plist names of displays. The temporary document
// lives until decodeBinary() has returned.
ArmatureFile decodeAsBinary(std::string_view json) {
    return decodeBinary(asBytes(writeBinaryDocument(json)), "base/");
}

// Needs a first animation with a movement "m" and a bone "b" in it. The result points into `file`,
// which must outlive it.
const MovementBoneData& trackOf(const ArmatureFile& file) {
    return *file.animations[0]->getMovement("m")->getMovementBoneData("b");
}

std::vector<int> keyTimes(const MovementBoneData& track) {
    std::vector<int> times;
    for (const FrameData* key : track.frames) {
        times.push_back(key->frameIndex);
    }
    return times;
}

TEST_F(ArmatureTest, AllThreeFormsPlayAndDrawAlike) {
    const std::pair<std::string, std::string> forms[] = {
        {"arm.ExportJson", std::string(kArmJson)},
        {"arm.csb", writeBinaryDocument(kArmJson, test::Packing::Compressed)},
        {"arm.xml", xmlFile(kArmXmlSkeleton, kArmXmlRest)}};
    for (const auto& [name, content] : forms) {
        SCOPED_TRACE(name);
        load(name, content);
        // The XML form names no sheet, whereas the other two list it under "config_file_path";
        // without this call its displays would have no frames to draw.
        if (name == "arm.xml") manager().addSpriteFrameFromFile("rigs/sheet.plist", "rigs/sheet.png");
        Armature* arm = show("arm");
        // Two frames of 20 by 10 lie end to end from x = 100; their pivot at half the height puts
        // them 5 below and 5 above y = 100.
        EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 95, 40, 10));
        EXPECT_EQ(arm->getContentSize(), Size(40, 10));

        arm->getAnimation()->play("swing");
        // Frame 5 is halfway through the ten: "upper" is at 50, so "lower" is at 50 + 20 = 70 and
        // has done half of its quarter turn.
        playFrames(arm, 5);
        const Pose& lower = *arm->getBone("lower")->getWorldInfo();
        EXPECT_NEAR(lower.x, 70, 1e-3);
        EXPECT_NEAR(lower.skewX, kPi / 4, 1e-4);
        EXPECT_NEAR(lower.skewY, -kPi / 4, 1e-4);

        // Runs past the last frame, so that the end event and the completion are noted too.
        advance(0.2f);
        EXPECT_EQ(events.take(), "lower.go@0 swing:start upper.end@10 swing:complete");
        const test::Frame frame = drawFrame();
        EXPECT_EQ(frame.at(205, 100), Color4B::RED);
        // Both frames cover this point: red spans x 200 to 220 and y 95 to 105, while green, now
        // pointing down from (220, 100), spans x 215 to 225 and y 80 to 100.
        EXPECT_EQ(frame.at(217, 97), Color4B::GREEN) << "the higher z order is in front";
        EXPECT_EQ(frame.drawnBounds(), Rect(200, 80, 25, 25));
        EXPECT_THAT(arm->getBone("upper")->getColliderDetector()->getColliderBodyList()[0]->getCalculatedVertexList(),
                    ElementsAre(Vec2(200, 100), Vec2(220, 105)));

        // An arm left in the scene would add to the drawn bounds of the next pass, and data left
        // in the manager under the name "arm" could be played in place of the next form's.
        arm->removeFromParent();
        manager().removeArmatureFileInfo("rigs/" + name);
    }
}

// Easing, times, offsets, angles, colours and pivots are each written in XML units and expected in
// those of the decoded data. The second, empty "b" must not replace the first, or the track would
// have no keys.
TEST(ArmatureFormsTest, XmlConvertsItsUnits) {
    const ArmatureFile file = decodeXml(R"(<s><animations><animation name="a"><mov name="m" twE="2">
        <b name="b" dl="1.25">
          <f dr="2" y="10" kX="170" kY="90" bd="8" twE="NaN" twR="2" tweenFrame="false" x="NaN"/>
          <f dr="3" kX="-170" bd="2" twE="5" evt="e"><colorTransform a="0" aM="100" r="0" rM="50" g="0" gM="0"/></f>
        </b>
        <b name="b"/> <b name="empty"/></mov></animation></animations>
        <TextureAtlas><SubTexture pX="16" pY="8" width="32" height="64"/><SubTexture pX="3"/></TextureAtlas></s>)",
                                        {});
    // The movement's easing of 2 becomes 3, while a key's 5 further down is kept.
    EXPECT_EQ(file.animations[0]->getMovement("m")->tweenEasing, 3);
    const MovementBoneData& track = trackOf(file);
    // Keys have durations, not times: 2 and 3 add up to starts at 0 and 2, and a closing key is
    // added at 5.
    EXPECT_THAT(keyTimes(track), ElementsAre(0, 2, 5));
    EXPECT_EQ(track.delay, 0.25f);

    const FrameData& first = *track.frames[0];
    // An x that is not a number counts as 0, and y changes its sign.
    EXPECT_EQ(Vec2(first.x, first.y), Vec2(0, -10));
    // The next key is at -170, which is 340 degrees from 170. Taking 360 off the first gives -190,
    // so the turn is the short one of 20 degrees.
    EXPECT_NEAR(radiansToDegrees(first.skewX), -190, 1e-3);
    EXPECT_NEAR(radiansToDegrees(first.skewY), -90, 1e-3);
    EXPECT_EQ(first.blendFunc, BlendFunc::ADDITIVE);
    EXPECT_EQ(first.tweenRotate, 2);
    EXPECT_FALSE(first.tweenFrame);

    const FrameData& closing = *track.frames[2];
    // Multipliers are percentages of 255, rounded down: 50 gives 127, and 100 gives 254 rather
    // than 255. Blue has no entry and comes out as 100.
    EXPECT_EQ(closing.getColor(), Color4B(127, 0, 100, 254));
    EXPECT_EQ(closing.tweenEasing, 5);
    // The closing key repeats the last key's colour and easing but not its event, which would
    // otherwise occur twice.
    EXPECT_EQ(closing.eventName, "");
    // Pixels from the top become fractions from the bottom: 16 / 32 = 0.5 and (64 - 8) / 64 =
    // 0.875. The second texture has no size to divide by and gets the centre.
    EXPECT_EQ(Vec2(file.textures[0]->pivotX, file.textures[0]->pivotY), Vec2(0.5f, 0.875f));
    EXPECT_EQ(Vec2(file.textures[1]->pivotX, file.textures[1]->pivotY), Vec2(0.5f, 0.5f));
}

// In version 0.2 times are summed from "dr", with a closing key; from 0.3 on they are read from
// "fi". Below 1.0 the angle 3 before -3 is unwrapped to 3 - 2π, about -3.28, hence the check for a
// negative skew. Colour is read in 1.1 but stays white in the earlier versions tried.
TEST(ArmatureFormsTest, TheVersionDecidesTimesAnglesAndColour) {
    const struct {
        std::string version;
        std::vector<int> times;
        bool unwraps;
        bool readsColor;
    } cases[] = {{"0.2", {0, 2, 5}, true, false},
                 {"0.3", {1, 7}, true, false},
                 {"1.0", {1, 7}, false, false},
                 {"1.1", {1, 7}, false, true}};
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.version);
        const std::string json = R"({"armature_data": [{"s": 0, "version": )" + expected.version + R"(}],
            "animation_data": [{"mov_data": [{"name": "m", "mov_bone_data": [{"name": "b", "frame_data": [
              {"dr": 2, "fi": 1, "kX": 3, "color": {"a": 1, "r": 2, "g": 3, "b": 4}}, {"dr": 3, "fi": 7, "kX": -3}
            ]}]}]}]})";
        for (const ArmatureFile& file : {decodeJson(json, ""), decodeAsBinary(json)}) {
            const MovementBoneData& track = trackOf(file);
            EXPECT_EQ(keyTimes(track), expected.times);
            EXPECT_EQ(track.frames[0]->skewX < 0, expected.unwraps);
            EXPECT_EQ(track.frames[0]->getColor(), expected.readsColor ? Color4B(2, 3, 4, 1) : Color4B::WHITE);
        }
    }
}

TEST(ArmatureFormsTest, JsonAndBinaryHaveDefaultsOfTheirOwn) {
    constexpr std::string_view kJson = R"({"content_scale": 0.5,
        "armature_data": [{"s": 0, "version": 1, "name": "a", "bone_data": [{"name": "b", "x": 8, "display_data": [
          {"name": "skin", "displayType": 0, "skin_data": [{"y": 6}]},
          {"$value": "own", "name": "child", "displayType": 1},
          {"plist": "fire.plist", "displayType": 2},
          {"displayType": 7, "name": "odd"}]}]}],
        "animation_data": [{"mov_data": [{"name": "m", "sc": 2}]}],
        "texture_data": [{"name": "t"}]})";
    for (const bool binary : {false, true}) {
        const ArmatureFile file = binary ? decodeAsBinary(kJson) : decodeJson(kJson, "base/");
        const BoneData& bone = *file.armatures[0]->getBoneData("b");
        // The cast is valid because the first display has type 0, a sprite.
        const Pose& skin = static_cast<SpriteDisplayData*>(bone.displays[0])->skinData;
        // The content scale of 0.5 applies to bones and skins alike: 8 becomes 4 and 6 becomes 3.
        EXPECT_EQ(Vec2(bone.x, skin.y), Vec2(4, 3));
        EXPECT_EQ(skin.skewX, binary ? 0 : 1);
        EXPECT_EQ(bone.displays[1]->displayName, binary ? "own" : "child");
        EXPECT_EQ(bone.displays[2]->displayName, "base/fire.plist");
        // The display of unknown type 7 is kept by JSON and dropped by binary.
        EXPECT_EQ(bone.displays.size(), binary ? 3u : 4u);
        EXPECT_EQ(file.animations[0]->getMovement("m")->scale, binary ? 2 : 1);
        EXPECT_EQ(file.textures[0]->pivotX, binary ? 0.5f : 0);
    }
}

// Has no expectations: it passes if decoding and playing get through every damaged input without a
// crash, a hang or an exception.
TEST_F(ArmatureTest, DamagedFilesDoNoHarm) {
    // The decoders are called without the manager's file loading, so the sheet must be registered
    // by hand.
    manager().addSpriteFrameFromFile("rigs/sheet.plist", "rigs/sheet.png");
    const auto play = [&](const ArmatureFile& file) {
        if (file.armatures.empty()) return;
        manager().addArmatureData("damaged", file.armatures[0]);
        // With at(), an armature without an animation throws and fails the test instead of reading
        // past the end.
        manager().addAnimationData("damaged", file.animations.at(0));
        const auto armature = makeRef<Armature>();
        armature->init("damaged");
        armature->getAnimation()->playWithIndex(0, 1, 1);
        // Four steps of 4 frames make 16, more than the 11 of the undamaged movement, so its end
        // is passed as well.
        for (int i = 0; i < 4; ++i) {
            playFrames(armature, 4);
        }
    };
    const auto damage = [](std::string bytes, std::size_t at) {
        // Flips one of the four lowest bits, chosen by position: at 6 it is bit 2, so the byte is
        // XORed with 4. `bytes` is a copy, so each input has exactly one damaged byte.
        bytes[at] ^= 1 << at % 4;
        return bytes;
    };
    const std::string json(kArmJson), xml = xmlFile(kArmXmlSkeleton, kArmXmlRest), binary = writeBinaryDocument(json);
    for (std::size_t at = 0; at < binary.size(); ++at) {
        play(decodeBinary(asBytes(damage(binary, at)), ""));
        // The loop is as long as the binary form, so a shorter text drops out once `at` reaches
        // its end.
        if (at < json.size()) play(decodeJson(damage(json, at), ""));
        if (at < xml.size()) play(decodeXml(damage(xml, at), {}));
    }
}

}  // namespace
}  // namespace studio
