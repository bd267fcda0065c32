/*
 * Supplies a sheet of two frames, a sample arm in JSON and XML, and a fixture that shows armatures
 * in the scene. load() writes a file and registers it with the manager; show() then creates an
 * armature by the name given inside that file, so load() has to come first. Callbacks set in
 * show() write to one transcript, which lets a test check the order of events as a single string.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/foundation/Data.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Transcript.h"

namespace studio {

using namespace engine;

/// An arm: "upper" slides 100 to the right in frames 0 to 10; "lower" hangs 20 from it and turns a quarter clockwise.
/// The members are in the order that the binary form needs.
inline constexpr std::string_view kArmJson = R"({
  "content_scale": 1,
  "armature_data": [{"strVersion": "", "version": 1.2, "name": "arm", "bone_data": [
    {"name": "lower", "parent": "upper", "x": 20, "z": 1, "display_data": [
      {"name": "green.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]}]},
    {"name": "upper", "display_data": [
      {"name": "red.png", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]},
      {"name": "green", "displayType": 0, "skin_data": [{"kX": 0, "kY": 0}]}]}]}],
  "animation_data": [{"name": "arm", "mov_data": [
    {"name": "swing", "dr": 11, "drTW": 10, "lp": false, "mov_bone_data": [
      {"name": "upper", "frame_data": [{"fi": 0}, {"fi": 10, "x": 100, "evt": "end"}]},
      {"name": "lower", "frame_data": [{"fi": 0, "evt": "go"}, {"fi": 10, "kX": 1.5707963, "kY": -1.5707963}]}]}]}],
  "texture_data": [
    {"name": "red", "pX": 0, "pY": 0.5, "contour_data": [{"vertex": [{"x": 20, "y": 5}, {"x": 0, "y": 0}]}]},
    {"name": "green", "pX": 0, "pY": 0.5}],
  "config_file_path": ["sheet.plist"]})";

// The bones have no positions here: the offset of "lower" comes from the tracks in kArmXmlRest.
inline constexpr std::string_view kArmXmlSkeleton = R"(<armatures><armature name="arm">
    <b name="lower" parent="upper"><d name="green.png"/></b> <b name="upper"><d name="red"/><d name="green"/></b>
  </armature></armatures>)";

// The motion of kArmJson in the units of XML. Positions are relative to the armature, not to the
// parent: "lower" ends at 120, which is 20 from "upper" at 100. Angles are in degrees, and kY has
// the opposite sign. Pivots are in pixels, so 5 of a height of 10 is 0.5. As y points down, the
// contour's -5 stands for 5.
inline constexpr std::string_view kArmXmlRest = R"(<animations><animation name="arm">
    <mov name="swing" dr="11" drTW="10" lp="0">
      <b name="upper"><f dr="10"/><f e_x="100" evt="end"/></b>
      <b name="lower"><f dr="10" e_x="20" z="1" evt="go"/><f e_x="120" z="1" kX="90" kY="90"/></b>
    </mov></animation></animations>
  <TextureAtlas>
    <SubTexture name="red" width="20" height="10" e_pX="0" e_pY="5">
      <con><con_vt x="0" y="0"/><con_vt x="20" y="-5"/></con></SubTexture>
    <SubTexture name="green" width="20" height="10" e_pX="0" e_pY="5"/>
  </TextureAtlas>)";

// Puts both parts under one root element, since an XML document can have only one; `second` may be
// left out.
inline std::string xmlFile(std::string_view first, std::string_view second = {}) {
    return R"(<skeleton version="2.2">)" + std::string(first) + std::string(second) + "</skeleton>";
}

/// The folder "rigs" holds a sheet with the frames red.png and green.png, each 20 by 10.
class ArmatureTest : public test::EngineTest {
protected:
    ArmatureTest() {
        std::vector<Color4B> pixels(20 * 10, Color4B::RED);
        // The first 200 pixels are kept, so rows 0 to 9 stay red and the added rows 10 to 19 are
        // green.
        pixels.resize(20 * 20, Color4B::GREEN);
        writeFile("rigs/sheet.png", asText(encodePng(&pixels.front().r, 20, 20, true)));
        // `y` counts from the top of the image. The source size equals the frame's, so no trimmed
        // border has to be made up for.
        const auto frame = [](const std::string& name, const std::string& y) {
            return "<key>" + name + "</key><dict><key>frame</key><string>{{0," + y +
                   "},{20,10}}</string><key>sourceSize</key><string>{20,10}</string></dict>";
        };
        writeFile("rigs/sheet.plist",
                  "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict>" + frame("red.png", "0") +
                      frame("green.png", "10") +
                      "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
    }

    static ArmatureDataManager& manager() { return *ArmatureDataManager::getInstance(); }

    // The file has to be written before the manager is given its path. The same path, with
    // "rigs/", is what removeArmatureFileInfo() needs later.
    void load(const std::string& name, std::string_view content) {
        writeFile("rigs/" + name, content);
        manager().addArmatureFileInfo("rigs/" + name);
    }

    /// Adds the armature at (100, 100), and notes its events in `events`.
    Armature* show(const std::string& name) {
        Armature* armature = Armature::create(name);
        armature->setPosition(100, 100);
        scene().addChild(armature);
        // Notes a frame event as bone, event and key frame, such as "upper.end@10".
        armature->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& event, int key, int) {
            events.add(bone->getName() + "." + event + "@" + std::to_string(key));
        });
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& movement) {
                // A type other than START and COMPLETE is noted as a loop.
                events.add(movement + (type == START ? ":start" : type == COMPLETE ? ":complete" : ":loop"));
            });
        return armature;
    }

    Armature* showArm() {
        load("arm.json", kArmJson);
        return show("arm");
    }

    /// Shows an armature "rig" with those bones and movements, given as the elements of JSON arrays.
    Armature* showRig(const std::string& bones, const std::string& movements = "") {
        // Each call reuses the same path and armature name, so the previous rig is removed first;
        // this lets a test show several rigs in turn. On the first call there is nothing to
        // remove.
        manager().removeArmatureFileInfo("rigs/rig.json");
        load("rig.json", R"({"armature_data": [{"name": "rig", "version": 1.2, "bone_data": [)" + bones +
                             R"(]}], "animation_data": [{"name": "rig", "mov_data": [)" + movements +
                             R"(]}], "config_file_path": ["sheet"]})");
        return show("rig");
    }

    /// Moves the armature's clock alone, by exactly that many frames.
    static void playFrames(Armature* armature, float frames) { armature->update(frames * kFrameTime); }

    // Filled by the callbacks from show(), in the order in which they are called; armatures shown
    // in the same test share it.
    test::Transcript events;
};

}  // namespace studio
