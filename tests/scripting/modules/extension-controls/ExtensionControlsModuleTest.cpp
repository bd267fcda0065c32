/*
 * Runs three Lua scripts against the extension controls, with the scene and UI bindings registered
 * beside them. Only the controls script is given pictures, plain white ones encoded as PNG just
 * before it runs.
 */
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scripting/modules/extension-controls/ExtensionControlsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/ui/UIModule.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

struct ExtensionControlsModuleTest : LuaTest {
    ExtensionControlsModuleTest() : LuaTest({lua::registerScene, lua::registerUI, lua::registerExtensionControls}) {}

    void writeWhitePicture(const std::string& name, int width, int height) {
        // Four bytes a pixel, so 20 by 20 takes 1600. The cast comes first so that the whole
        // product is computed as size_t and not as int.
        const std::vector<uint8_t> white(static_cast<std::size_t>(width) * height * 4, 255);
        const std::vector<uint8_t> png = encodePng(white.data(), width, height, true);
        writeFile(name, std::string(png.begin(), png.end()));
    }
};

TEST_F(ExtensionControlsModuleTest, Controls) {
    writeWhitePicture("bar.png", 100, 20);
    writeWhitePicture("disc.png", 100, 100);
    writeWhitePicture("thumb.png", 20, 20);
    writeWhitePicture("extensions/CCControlColourPickerSpriteSheet.png", 200, 200);
    runFile("scripting/modules/extension-controls/controls.lua");
}

TEST_F(ExtensionControlsModuleTest, ScrollView) {
    runFile("scripting/modules/extension-controls/scroll_view.lua");
}

TEST_F(ExtensionControlsModuleTest, TableView) {
    runFile("scripting/modules/extension-controls/table_view.lua");
}

}  // namespace
}  // namespace engine::test
