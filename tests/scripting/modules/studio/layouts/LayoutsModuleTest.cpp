/*
 * Runs one Lua script against the layout loader's bindings, in a fixture that registers the scene
 * and UI bindings before them.
 */
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/studio/layouts/LayoutsModule.h"
#include "engine/scripting/modules/ui/UIModule.h"
#include "tests/support/LuaTest.h"

namespace engine {
namespace {

struct LayoutsModuleTest : test::LuaTest {
    LayoutsModuleTest() : LuaTest({lua::registerScene, lua::registerUI, lua::registerLayoutLoader}) {}
};

TEST_F(LayoutsModuleTest, Layouts) {
    runFile("scripting/modules/studio/layouts/layouts.lua");
}

}  // namespace
}  // namespace engine
