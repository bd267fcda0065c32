/*
 * Checks how a scene file becomes a tree of nodes with components, triggers and music, and how
 * triggers and touch controllers behave on their own. The fixture writes one scene both as JSON
 * and as a binary document, along with files that it names; a test with a parameter loads either
 * form and expects the same result. Such tests look nodes up by object tag through the shared
 * SceneReader, while the render component tests hand a record straight to ComRender. Callbacks
 * leave words in a transcript, which the checks take and compare.
 */
#include "engine/editor-support/studio/scene/SceneReader.h"

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/scene/ComAttribute.h"
#include "engine/editor-support/studio/scene/ComAudio.h"
#include "engine/editor-support/studio/scene/ComController.h"
#include "engine/editor-support/studio/scene/ComRender.h"
#include "engine/editor-support/studio/scene/SerData.h"
#include "engine/editor-support/studio/scene/TriggerMng.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/Data.h"
#include "engine/foundation/ObjectFactory.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/support/DocWriter.h"
#include "tests/support/EngineTest.h"
#include "tests/support/IdleScriptEngine.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/Transcript.h"

namespace studio {
namespace {

using namespace engine;

// The members stand at the positions that the binary form needs.
constexpr std::string_view kScene = R"({
  "": 0, "classname": "CCNode", "name": "level", "objecttag": 1, "4": 0, "5": 0, "6": 0, "7": 0, "8": 0, "9": 0, "10": 0,
  "gameobjects": [
    {"": 0, "classname": "CCNode", "name": "hero", "objecttag": 2, "x": 30, "y": 40, "visible": false, "zorder": 5,
     "scalex": 2, "scaley": 3, "rotation": 45, "11": 0,
     "gameobjects": [
       {"": 0, "classname": "CCLayer", "objecttag": 4},
       {"": 0, "classname": "CCNode", "objecttag": 3, "3": 0, "4": 0, "5": 0, "6": 0, "7": 0, "8": 0, "9": 0, "10": 0,
        "11": 0, "12": 0, "components": [
          {"": 0, "classname": "CCArmature", "name": "rig", "3": 0,
           "fileData": {"path": "rig.ExportJson", "plistFile": "", "resourceType": 0},
           "5": 0, "selectedactionname": "walk"}]}],
     "components": [
       {"": 0, "classname": "CCSprite", "name": "look", "3": 0,
        "fileData": {"path": "hero.png", "plistFile": "", "resourceType": 0}},
       {"": 0, "classname": "CCSprite", "name": "lost", "3": 0,
        "fileData": {"path": "missing.png", "plistFile": "", "resourceType": 0}},
       {"": 0, "classname": "CCComAttribute", "name": "stats",
        "fileData": {"path": "stats.json", "plistFile": "", "resourceType": 0}},
       {"": 0, "classname": "CCScene"}]}],
  "12": 0,
  "Triggers": [
    {"id": 9, "events": [{"id": 2}, {"id": -1}, {"id": 7}],
     "conditions": [{"classname": "Never"}, {"classname": "Always"}, {"classname": "Never"}],
     "actions": [{"classname": "Shout", "dataitems": [{"key": "a", "value": 0.1}, {"key": "b", "value": "3"},
                                                      {"key": "c", "value": 3}]}]},
    {"id": 9, "events": [{"id": 8}], "actions": [{"classname": "Always"}, {"classname": "Shout"}]}],
  "14": 0,
  "components": [{"": 0, "classname": "CCBackgroundAudio", "name": "music", "3": 0,
                  "fileData": {"path": "tune.wav", "plistFile": "", "resourceType": 0}, "loop": true}]})";

// The movement name has to agree with selectedactionname of the rig component in kScene. The text
// serves as rig.ExportJson and, in binary form, as rig.csb.
constexpr std::string_view kRig = R"({"armature_data": [{"name": "rig", "bone_data": [{"name": "leg"}]}],
  "animation_data": [{"name": "rig", "mov_data": [{"name": "walk", "dr": 10, "lp": true}]}]})";

/// The parameter is the name of the scene's file.
struct SceneReaderTest : test::EngineTest, testing::WithParamInterface<const char*> {
    // Both level files come from kScene, so a change there reaches both forms. kScene also names
    // missing.png, which is not written: the component "lost" depends on that to fail.
    SceneReaderTest() {
        const std::uint8_t pixel[] = {255, 0, 0, 255};
        writeFile("hero.png", asText(encodePng(pixel, 1, 1, true)));
        writeFile("stats.json", R"({"life": 12, "title": "sir"})");
        writeFile("rig.ExportJson", kRig);
        writeFile("level.Json", kScene);
        writeFile("level.csb", test::writeBinaryDocument(kScene));
        test::writeMediaFile(bundlePath() / "tune.wav");
    }
    // Both instances end with the fixture, so that neither a target callback that refers to a
    // test's locals nor a script engine is carried into the next test.
    ~SceneReaderTest() override {
        SceneReader::destroyInstance();
        ScriptEngineManager::destroyInstance();
    }

    static SceneReader& reader() { return *SceneReader::getInstance(); }

    // Gives null when the node has no component of that name and also when the component is of
    // another kind. The tag must belong to a live node, because its component is asked for
    // directly.
    template <class Kind>
    static Kind* component(int tag, const std::string& name) {
        return dynamic_cast<Kind*>(reader().getNodeByTag(tag)->getComponent(name));
    }
};

TEST_P(SceneReaderTest, BuildsObjectsWithTheirComponents) {
    int entries = 0;
    // The expected 6 matches the component entries of the scene: four on hero, one on the object
    // with tag 3 and one on the root. Entries that yield no component, such as "lost", count too.
    reader().setTarget([&](Ref*, void*) { ++entries; });
    Node* root = reader().createNodeWithSceneFile(GetParam());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(entries, 6);
    // The object of class CCLayer gets no node, while its sibling with tag 3 is still built.
    EXPECT_EQ(reader().getNodeByTag(4), nullptr);

    Node* hero = reader().getNodeByTag(2);
    EXPECT_EQ(hero->getName(), "hero");
    EXPECT_EQ(hero->getPosition(), Vec2(30, 40));
    EXPECT_EQ(Vec2(hero->getScaleX(), hero->getScaleY()), Vec2(2, 3));
    EXPECT_EQ(hero->getRotation(), 45);
    EXPECT_EQ(hero->getLocalZOrder(), 5);
    EXPECT_FALSE(hero->isVisible());
    EXPECT_EQ(component<ComRender>(2, "look")->getNode()->getParent(), hero);
    // A picture that cannot be loaded leaves no component behind, and the entries after it are
    // still read.
    EXPECT_EQ(hero->getComponent("lost"), nullptr);

    auto* rig = dynamic_cast<Armature*>(component<ComRender>(3, "rig")->getNode());
    EXPECT_EQ(rig->getAnimation()->getCurrentMovementID(), "walk");

    auto* stats = component<ComAttribute>(2, "stats");
    EXPECT_EQ(stats->getInt("life"), 12);
    EXPECT_EQ(stats->getString("rank", "none"), "none");
    // A value set by hand wins over the one from stats.json, and getInt() turns the text "30" into
    // a number.
    stats->setString("life", "30");
    EXPECT_EQ(stats->getInt("life"), 30);

    // The reference keeps the component alive past removeComponent(), so that its state can still
    // be asked for.
    const RefPtr<ComAudio> music = component<ComAudio>(1, "music");
    EXPECT_TRUE(music->isLoop());
    // The component itself says whether the music will start, so the check holds in either case.
    EXPECT_EQ(music->isBackgroundMusicPlaying(), music->willPlayBackgroundMusic());
    root->removeComponent("music");
    EXPECT_FALSE(music->isBackgroundMusicPlaying());
}

// With RenderNode the sprite of "look" takes the place of hero's plain node: it answers to tag 2
// and hangs under the root, and no component called "look" exists. The entry "stats" is still
// attached to it as a component.
TEST_P(SceneReaderTest, TheRenderNodeCanBeTheObjectItself) {
    Node* root = reader().createNodeWithSceneFile(GetParam(), SceneReader::AttachComponentType::RenderNode);
    auto* hero = dynamic_cast<Sprite*>(reader().getNodeByTag(2));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getParent(), root);
    EXPECT_EQ(hero->getComponent("look"), nullptr);
    EXPECT_NE(hero->getComponent("stats"), nullptr);
}

using RenderComponentTest = SceneReaderTest;

// The alias gives these tests a suite name of their own, which the instantiation for
// SceneReaderTest does not reach. They run once and must not call GetParam().
TEST_F(RenderComponentTest, TakesOnlyAResourceThatFitsItsClass) {
    writeFile("hero.plist", R"(<plist><dict><key>frames</key><dict><key>face</key><dict>
        <key>width</key><integer>1</integer><key>height</key><integer>1</integer></dict></dict></dict></plist>)");
    writeFile("map.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="1" tileheight="1"/>)");
    writeFile("ui.json", R"({"version": "1.6.0.0", "widgetTree": {"classname": "Panel", "options": {}}})");
    writeFile("rig.csb", test::writeBinaryDocument(kRig));
    // fileData is the inside of a JSON object, so a row names just the members it needs. In these
    // rows type 0 goes with a file and type 1 with a sheet frame, here "face" from hero.plist. The
    // second row is refused although hero.png exists, because it gives no resourceType; a tiled
    // map is refused as a sheet frame.
    const struct {
        std::string className, fileData;
        bool accepted;
    } cases[] = {
        {"CCSprite", R"("path": "face", "plistFile": "hero.plist", "resourceType": 1)", true},
        {"CCSprite", R"("path": "hero.png")", false},
        {"CCTMXTiledMap", R"("path": "map.tmx", "resourceType": 0)", true},
        {"CCTMXTiledMap", R"("path": "face", "plistFile": "hero.plist", "resourceType": 1)", false},
        {"GUIComponent", R"("path": "ui.json", "resourceType": 0)", true},
        {"CCArmature", R"("path": "rig.csb", "resourceType": 0)", true},
        {"CCArmature", R"("path": "rig.xml", "resourceType": 0)", false},
    };
    for (const auto& [className, fileData, accepted] : cases) {
        const JsonDocument entry(R"({"classname": ")" + className + R"(", "fileData": {)" + fileData + "}}");
        SerData record{entry.root()};
        EXPECT_EQ(ComRender::create()->readSettings(&record), accepted) << className << fileData;
    }
}

TEST_F(RenderComponentTest, ParticlesSitAtTheirObjectWhereverTheirFilePutsThem) {
    writeFile("sparks.plist", R"(<plist><dict><key>maxParticles</key><integer>7</integer>
        <key>sourcePositionx</key><real>100</real><key>sourcePositiony</key><real>50</real>
        <key>textureFileName</key><string>hero.png</string></dict></plist>)");
    // Makes sure that the file by itself moves the system to (100, 50), so the (0, 0) below must
    // come from ComRender.
    ASSERT_EQ(ParticleSystemQuad::create("sparks.plist")->getPosition(), Vec2(100, 50));
    // Returns null when the settings are refused. Nothing here retains the component, so by the
    // engine's autorelease convention the node is good only until the frame ends.
    const auto nodeFor = [](const std::string& file) {
        const JsonDocument entry(R"({"classname": "CCParticleSystemQuad", "fileData": {"resourceType": 0, "path": ")" +
                                 file + "\"}}");
        SerData record{entry.root()};
        ComRender* render = ComRender::create();
        return render->readSettings(&record) ? render->getNode() : nullptr;
    };

    auto* sparks = dynamic_cast<ParticleSystemQuad*>(nodeFor("sparks.plist"));
    ASSERT_NE(sparks, nullptr);
    EXPECT_EQ(sparks->getTotalParticles(), 7);
    EXPECT_EQ(sparks->getPosition(), Vec2(0, 0));
    EXPECT_EQ(nodeFor("missing.plist"), nullptr);
}

TEST_P(SceneReaderTest, ADeadRootOrAFailedLoadLeavesNoScene) {
    reader().createNodeWithSceneFile(GetParam());
    // Nothing retains the root, so the end of the frame destroys it, and the reader must not hand
    // out the dead node.
    step();
    EXPECT_EQ(reader().getNodeByTag(1), nullptr);

    reader().createNodeWithSceneFile(GetParam());
    // The text is neither JSON nor a binary document. No frame passes between the two loads, so
    // the null for tag 1 shows that the failed load itself dropped the earlier scene.
    writeFile(GetParam(), "damaged");
    EXPECT_EQ(reader().createNodeWithSceneFile(GetParam()), nullptr);
    EXPECT_EQ(reader().getNodeByTag(1), nullptr);
}

TEST_P(SceneReaderTest, ScriptsGetTheTriggersAsCompactJson) {
    // Static because a local struct cannot use the automatic variables of the function around it.
    // It therefore serves the runs for both forms, and take() has to leave it empty for the next.
    static test::Transcript heard;
    struct Scripts : test::IdleScriptEngine {
        bool parseConfig(int type, const std::string& text) override {
            heard.add(std::to_string(type) + text);
            // Destroys the reader while createNodeWithSceneFile() is still running, which must
            // nevertheless return the root.
            SceneReader::destroyInstance();
            return true;
        }
    };
    ScriptEngineManager::getInstance()->setScriptEngine(new Scripts);
    EXPECT_NE(reader().createNodeWithSceneFile(GetParam()), nullptr);
    // The leading 1 is the type, the rest is the text. Members keep their order and values their
    // kind: 0.1 gains no digits, and the string "3" stays distinct from the number 3, even when
    // read from the binary form.
    EXPECT_EQ(heard.take(),
              R"(1[{"id":9,"events":[{"id":2},{"id":-1},{"id":7}],)"
              R"("conditions":[{"classname":"Never"},{"classname":"Always"},{"classname":"Never"}],)"
              R"("actions":[{"classname":"Shout","dataitems":[{"key":"a","value":0.1},)"
              R"({"key":"b","value":"3"},{"key":"c","value":3}]}]},)"
              R"({"id":9,"events":[{"id":8}],"actions":[{"classname":"Always"},{"classname":"Shout"}]}])");
}

TEST_P(SceneReaderTest, WithoutScriptsOneTrueConditionRunsTheActions) {
    static test::Transcript heard;
    struct Answer : BaseTriggerCondition {
        explicit Answer(bool given) : answer(given) {}
        bool detect() override {
            heard.add(answer ? "yes" : "no");
            return answer;
        }
        bool answer;
    };
    struct Shout : BaseTriggerAction {
        void done() override { heard.add("shout"); }
    };
    // Conditions and actions are made from the classname members in kScene, so these names have to
    // be registered before the scene is loaded.
    ObjectFactory::getInstance()->registerType({"Never", [] { return makeAutoreleased<Answer>(false); }});
    ObjectFactory::getInstance()->registerType({"Always", [] { return makeAutoreleased<Answer>(true); }});
    ObjectFactory::getInstance()->registerType({"Shout", [] { return makeAutoreleased<Shout>(); }});
    const auto send = [&] {
        for (const char* event : {"-1", "7", "8"})
            dispatcher().dispatchCustomEvent(event);
        return heard.take();
    };

    reader().createNodeWithSceneFile(GetParam());
    // Event -1 starts nothing. For 7 the conditions are asked in order up to the first true one,
    // which gives "no yes" and then "shout"; the third is not asked. For 8 the trigger has no
    // conditions and acts at once. Its action "Always" is really a condition and is passed over,
    // leaving one more "shout". Both triggers work although they share the id 9.
    EXPECT_EQ(send(), "no yes shout shout");
    TriggerMng::getInstance()->removeAll();
    EXPECT_EQ(send(), "");
}

// The values are names of files that the fixture's constructor writes; a further form needs its
// file there as well.
INSTANTIATE_TEST_SUITE_P(BothForms, SceneReaderTest, testing::Values("level.Json", "level.csb"));

using TriggerTest = test::EngineTest;

TEST_F(TriggerTest, ADisabledTriggerDetectsWithoutAskingAndDoesNothing) {
    static test::Transcript heard;
    struct Never : BaseTriggerCondition {
        bool detect() override {
            heard.add("asked");
            return false;
        }
    };
    struct Shout : BaseTriggerAction {
        void done() override { heard.add("shout"); }
    };
    struct Switchable : TriggerObj {
        using TriggerObj::_enabled;
    };
    ObjectFactory::getInstance()->registerType({"Never", [] { return makeAutoreleased<Never>(); }});
    ObjectFactory::getInstance()->registerType({"Shout", [] { return makeAutoreleased<Shout>(); }});
    const JsonDocument document(
        R"({"id": 3, "events": [{"id": 5}], "conditions": [{"classname": "Never"}], "actions": [{"classname": "Shout"}]})");
    const RefPtr<Switchable> trigger = makeRef<Switchable>();
    // Despite its name, serialize() reads: it fills the trigger from the JSON.
    trigger->serialize(document.root());
    EXPECT_EQ(trigger->getId(), 3u);

    // detect() and done() do not depend on each other: done() acts although detect() has just said
    // false, so a caller has to combine them.
    EXPECT_FALSE(trigger->detect());
    trigger->done();
    EXPECT_EQ(heard.take(), "asked shout");
    trigger->_enabled = false;
    // A disabled trigger answers true without asking its condition. That answer does not mean that
    // anything will happen, because done() then holds the actions back.
    EXPECT_TRUE(trigger->detect());
    trigger->done();
    dispatcher().dispatchCustomEvent("5");
    EXPECT_EQ(heard.take(), "");

    // Switched on again first, since a disabled trigger would be silent for that reason alone.
    trigger->_enabled = true;
    trigger->removeAll();
    dispatcher().dispatchCustomEvent("5");
    EXPECT_EQ(heard.take(), "") << "its listener left through the manager";
}

using ControllerTest = test::EngineTest;

TEST_F(ControllerTest, HearsTouchesInItsModeUntilItDies) {
    static test::Transcript heard;
    // The words tell the modes apart: "all" marks the start of touches delivered together, "one"
    // the end of a touch delivered singly.
    struct Listener : ComController {
        void onTouchesBegan(const std::vector<Touch*>&, Event*) override { heard.add("all"); }
        void onTouchEnded(Touch*, Event*) override { heard.add("one"); }
    };
    auto first = makeRef<Listener>();
    auto second = makeRef<Listener>();
    first->setTouchEnabled(true);
    second->setTouchEnabled(true);
    tap({5, 5});
    EXPECT_EQ(heard.take(), "all all");

    // In one-by-one mode the first controller takes the touch for itself, so the second, still in
    // the other mode, does not hear this tap.
    first->setTouchMode(InputDelegate::TouchMode::OneByOne);
    tap({5, 5});
    EXPECT_EQ(heard.take(), "one");

    // Drops the only reference. That the second controller hears the next tap shows that the dead
    // one no longer takes it.
    first = nullptr;
    tap({5, 5});
    EXPECT_EQ(heard.take(), "all");
}

}  // namespace
}  // namespace studio
