/*
 * Runs one Lua script against the armature bindings, in a fixture that registers them after the
 * scene bindings.
 */
#include "engine/scripting/modules/studio/armature/ArmatureModule.h"

#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/LuaTest.h"

namespace engine {
namespace {

struct ArmatureModuleTest : test::LuaTest {
    ArmatureModuleTest() : LuaTest({lua::registerScene, lua::registerArmature}) {}
};

TEST_F(ArmatureModuleTest, Armatures) {
    runFile("scripting/modules/studio/armature/armatures.lua");
}

}  // namespace
}  // namespace engine
