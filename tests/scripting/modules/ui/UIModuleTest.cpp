/*
 * Runs Lua scripts against the UI bindings, with a white picture that the fixture writes for each
 * test. The two video tests also write a film into the bundle folder before their script opens it;
 * the second lowers the texture limit and carries its script inline.
 */
#include "engine/foundation/Configuration.h"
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

// It plays to its end without its pictures, and says so once however many it has.
TEST_F(UIModuleTest, AFilmWiderThanTheLargestTextureSaysSoOnce) {
    writeMediaFile(bundlePath() / "film.mp4", {.pictures = true});
    // The film is 34 by 16 pixels, so a limit of 32 is passed by its width alone. It is set before
    // the script creates the player.
    Configuration::getInstance()->gatherGPUInfo({.maxTextureSize = 32});
    // The script keeps adding what takeLog returns to one string until the film has completed, so
    // a message repeated later would be counted too. The second result of gsub is the number of
    // matches, and the capital in "Film" keeps the file's name from counting.
    run(R"(
        local COMPLETED = 3
        local player = ccexp.VideoPlayer:create()
        player:setContentSize({width = 300, height = 80})
        player:setPosition(240, 160)
        player:setFileName("film.mp4")
        local completed = false
        player:addEventListener(function(_, event) completed = completed or event == COMPLETED end)
        runningScene():addChild(player)
        player:play()
        local said = ""
        waitUntil(function() said = said .. takeLog() return said:find("Film") end)
        expect(player:isPlaying())
        waitUntil(function() return completed end)
        said = said .. takeLog()
        expectEqual(select(2, said:gsub("Film", "")), 1)
        expect(said:find('Film "film.mp4": its pictures, of 34 x 16 pixels, are not shown: the largest texture of '
                         .. 'this GL is 32 x 32\n', 1, true), said)
        expectEqual(pixelAt(240, 185).r, 0)
    )");
}

}  // namespace
}  // namespace engine::test
