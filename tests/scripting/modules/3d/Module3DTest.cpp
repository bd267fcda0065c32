/*
 * Runs one Lua script against the 3D bindings, with a 4 by 4 picture and a binary model written
 * first, and with the scene and action bindings registered beside them.
 */
#include "engine/scripting/modules/3d/Module3D.h"
#include "engine/scripting/modules/actions/ActionsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/3d/SampleModel.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct Module3DTest : LuaTest {
    Module3DTest() : LuaTest({lua::registerScene, lua::registerActions, lua::register3D}) {}
};

TEST_F(Module3DTest, ModelsLightsAndVolumes) {
    writeFile("skin.png", plainImage(4, 4, 200, 100, 0));
    writeFile("model.c3b", binaryModel(5));
    runFile("scripting/modules/3d/models.lua");
}

}  // namespace
}  // namespace engine::test
