/*
 * Runs Lua scripts against the Spine and DragonBones bindings, with a red and a green picture of
 * 32 by 32 written by the fixture. One more test checks from C++ which skeleton files the game
 * context names during a load and after it.
 */
#include "engine/foundation/Log.h"
#include "engine/scripting/modules/events/EventsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/skeletons/DragonBonesModule.h"
#include "engine/scripting/modules/skeletons/SpineModule.h"
#include "game/extras/Extras.h"
#include "game/services/GameContext.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct SkeletonModulesTest : LuaTest {
    SkeletonModulesTest()
        : LuaTest({lua::registerEvents, lua::registerScene, lua::registerSpine, lua::registerDragonBones,
                   extra::registerSkeletonAnimationExtras}) {
        writeFile("red.png", asText(solidPng(32, 32, Color4B::RED)));
        writeFile("green.png", asText(solidPng(32, 32, Color4B::GREEN)));
    }
};

TEST_F(SkeletonModulesTest, Spine) {
    runFile("scripting/modules/skeletons/spine.lua");
}

TEST_F(SkeletonModulesTest, TheContextNamesTheFilesOnlyWhileTheyLoad) {
    const auto files = [] {
        return GameContext::get()->getValue("skeleton_json") + "|" + GameContext::get()->getValue("skeleton_atlas");
    };
    std::string whileLoading;
    // The log line of the failed load serves as a probe: the sink runs while the load is under way
    // and reads both names from the context at that moment.
    LogSink previous = setLogSink([&](std::string_view) { whileLoading = files(); });
    run("sp.SkeletonAnimation:create('lost.json', 'lost.atlas')");
    setLogSink(std::move(previous));
    EXPECT_EQ(whileLoading, "lost.json|lost.atlas");
    // Both values are empty again after the load, which leaves the separator that the lambda adds.
    EXPECT_EQ(files(), "|");
}

TEST_F(SkeletonModulesTest, DragonBones) {
    runFile("scripting/modules/skeletons/dragon_bones.lua");
}

}  // namespace
}  // namespace engine::test
