/*
 * Runs one Lua script against the transition bindings, in a fixture that also registers those for
 * scenes, actions and the main loop.
 */
#include "engine/scripting/modules/actions/ActionsModule.h"
#include "engine/scripting/modules/main-loop/MainLoopModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/transitions/TransitionsModule.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct TransitionsModuleTest : LuaTest {
    TransitionsModuleTest()
        : LuaTest({lua::registerScene, lua::registerActions, lua::registerMainLoop, lua::registerTransitions}) {}
};

TEST_F(TransitionsModuleTest, Transitions) {
    runFile("scripting/modules/transitions/transitions.lua");
}

}  // namespace
}  // namespace engine::test
