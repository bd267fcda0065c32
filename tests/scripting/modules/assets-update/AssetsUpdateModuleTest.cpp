/*
 * Serves a version text and a zip package from a local server and runs a Lua script on the asset
 * update bindings. The server's address and the storage folder reach the script as the globals URL
 * and STORAGE, so they are set first.
 */
#include "engine/scripting/modules/assets-update/AssetsUpdateModule.h"

#include "engine/scripting/modules/events/EventsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/FileServer.h"
#include "tests/support/LuaTest.h"
#include "tests/support/ZipBytes.h"

namespace engine::test {
namespace {

struct AssetsUpdateModuleTest : LuaTest {
    AssetsUpdateModuleTest() : LuaTest({lua::registerEvents, lua::registerScene, lua::registerAssetsUpdate}) {}
};

TEST_F(AssetsUpdateModuleTest, BothManagers) {
    FileServer server;
    server.put("/version", "2");
    server.put("/package", zipBytes({{"a", "a"}}));
    run("URL = '" + server.url("/") + "'; STORAGE = '" + (bundlePath() / "storage").string() + "'");
    runFile("scripting/modules/assets-update/managers.lua");
}

}  // namespace
}  // namespace engine::test
