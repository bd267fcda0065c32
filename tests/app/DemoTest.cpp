#include "app/ScriptModules.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/foundation/ObjectCensus.h"
#include "engine/platform/GL.h"
#include "engine/scripting/binding/Binding.h"
#include "tests/support/LuaTest.h"

namespace engine::test {
namespace {

// Unoptimised builds are too slow for the whole distance. A leak of one object a round shows there too.
#ifdef __OPTIMIZE__
constexpr int kRounds = 200;
#else
constexpr int kRounds = 8;
#endif

/// GL cannot list its objects, so this tries more names than the test could use up.
int glObjectCount() {
    constexpr GLuint kNames = 100'000;
    int count = 0;
    for (const auto exists : {glIsTexture, glIsBuffer, glIsFramebuffer, glIsRenderbuffer, glIsProgram, glIsShader}) {
        for (GLuint name = 1; name < kNames; ++name) {
            count += exists(name);
        }
    }
    return count;
}

struct DemoTest : LuaTest {
    DemoTest() : LuaTest({}, Size(96, 64)) {
        setenv("ALSOFT_DRIVERS", "null", true);
        registerScriptModules(stack());
        lua::Module(state(), "", "census")
            .function("objectCount", [] { return static_cast<int>(livingObjectCount()); })
            .function("glObjectCount", &glObjectCount);
        for (const char* folder : {"src", "res"}) {
            copy(std::filesystem::path(LANTERN_DEMO_BUNDLE) / folder, bundlePath() / folder,
                 std::filesystem::copy_options::recursive);
        }
    }
    ~DemoTest() override { simpleaudio::SimpleAudioEngine::end(); }
};

TEST_F(DemoTest, EveryPageDrawsMoreThanTheSky) {
    runFile("app/demo_pages.lua");
}

TEST_F(DemoTest, CyclingThePagesLeavesNothingBehind) {
    run("ROUNDS = " + std::to_string(kRounds));
    runFile("app/endurance.lua");
}

}  // namespace
}  // namespace engine::test
