/*
 * Runs one Lua script that covers timelines and studio scenes together, so the fixture registers
 * the bindings of both, after those for scenes and actions.
 */
#include "engine/scripting/modules/studio/timeline/TimelineModule.h"

#include "engine/scripting/modules/actions/ActionsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/studio/scene/StudioSceneModule.h"
#include "tests/support/LuaTest.h"

namespace engine {
namespace {

struct TimelineModuleTest : test::LuaTest {
    TimelineModuleTest()
        : LuaTest({lua::registerScene, lua::registerActions, lua::registerTimelines, lua::registerStudioScenes}) {}
};

TEST_F(TimelineModuleTest, TimelinesAndScenes) {
    runFile("scripting/modules/studio/timeline/timelines.lua");
}

}  // namespace
}  // namespace engine
