/*
 * Runs Lua scripts against the physics bindings. The fixture's constructor runs stage.lua before
 * the body of each test, so what that script defines is there for the others, and an error in it
 * concerns all three tests.
 */
#include "engine/scripting/modules/physics/PhysicsModule.h"

#include "engine/scripting/modules/events/EventsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct PhysicsModuleTest : LuaTest {
    PhysicsModuleTest() : LuaTest({lua::registerEvents, lua::registerScene, lua::registerPhysics}) {
        runFile("scripting/modules/physics/stage.lua");
    }
};

TEST_F(PhysicsModuleTest, ShapesAndBodies) {
    runFile("scripting/modules/physics/shapes.lua");
}

TEST_F(PhysicsModuleTest, WorldsJointsAndContacts) {
    runFile("scripting/modules/physics/worlds.lua");
}

TEST_F(PhysicsModuleTest, NoValueAbortsTheSimulation) {
    runFile("scripting/modules/physics/wild_values.lua");
}

}  // namespace
}  // namespace engine::test
