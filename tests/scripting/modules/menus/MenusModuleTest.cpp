/*
 * Encodes a white picture, writes it as button.png and runs one Lua script against the menu
 * bindings.
 */
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scripting/modules/menus/MenusModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct MenusModuleTest : LuaTest {
    MenusModuleTest() : LuaTest({lua::registerScene, lua::registerMenus}) {}
};

TEST_F(MenusModuleTest, Menus) {
    // Four bytes for each of 8 by 4 pixels, with alpha also at 255, so the picture is opaque.
    const std::vector<uint8_t> white(8 * 4 * 4, 255);
    const std::vector<uint8_t> png = encodePng(white.data(), 8, 4, true);
    writeFile("button.png", std::string(png.begin(), png.end()));
    runFile("scripting/modules/menus/menus.lua");
}

}  // namespace
}  // namespace engine::test
