/*
 * Runs two Lua scripts against the scene bindings alone, one on nodes and one on their touches,
 * each in a fixture of its own.
 */
#include "engine/scripting/modules/scene/SceneModule.h"

#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct SceneModuleTest : LuaTest {
    SceneModuleTest() : LuaTest({lua::registerScene}) {}
};

TEST_F(SceneModuleTest, Nodes) {
    runFile("scripting/modules/scene/nodes.lua");
}

TEST_F(SceneModuleTest, NodeTouches) {
    runFile("scripting/modules/scene/node_touches.lua");
}

}  // namespace
}  // namespace engine::test
