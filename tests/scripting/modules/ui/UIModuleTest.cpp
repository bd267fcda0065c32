#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scripting/modules/events/EventsModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/text/TextModule.h"
#include "engine/scripting/modules/ui/UIModule.h"
#include "tests/support/LuaTest.h"
#include "tests/support/MediaFiles.h"

namespace engine::test {
namespace {

struct UIModuleTest : LuaTest {
    UIModuleTest() : LuaTest({lua::registerEvents, lua::registerScene, lua::registerText, lua::registerUI}) {
        const std::vector<uint8_t> white(30 * 12 * 4, 255);
        const std::vector<uint8_t> png = encodePng(white.data(), 30, 12, true);
        writeFile("white.png", std::string(png.begin(), png.end()));
    }
};

TEST_F(UIModuleTest, Calls) {
    runFile("scripting/modules/ui/calls.lua");
}

TEST_F(UIModuleTest, Events) {
    runFile("scripting/modules/ui/events.lua");
}

TEST_F(UIModuleTest, Pictures) {
    runFile("scripting/modules/ui/pictures.lua");
}

TEST_F(UIModuleTest, EditBox) {
    runFile("scripting/modules/ui/edit_box.lua");
}

TEST_F(UIModuleTest, VideoPlayer) {
    writeMediaFile(bundlePath() / "film.mp4", {.pictures = true});
    runFile("scripting/modules/ui/video_player.lua");
}

}  // namespace
}  // namespace engine::test
