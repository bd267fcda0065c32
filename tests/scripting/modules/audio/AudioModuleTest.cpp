/*
 * Writes a sound of 0.05 seconds into the bundle folder, then runs one Lua script against the
 * audio bindings.
 */
#include "engine/scripting/modules/audio/AudioModule.h"

#include "tests/support/LuaTest.h"
#include "tests/support/MediaFiles.h"

namespace engine::test {
namespace {

struct AudioModuleTest : LuaTest {
    AudioModuleTest() : LuaTest({lua::registerAudio}) {}
};

TEST_F(AudioModuleTest, BothEngines) {
    writeMediaFile(bundlePath() / "short.wav", {.seconds = 0.05});
    runFile("scripting/modules/audio/audio.lua");
}

}  // namespace
}  // namespace engine::test
