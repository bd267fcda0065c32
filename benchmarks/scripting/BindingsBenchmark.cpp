#include "benchmarks/support/Targets.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/foundation/FoundationModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "engine/scripting/modules/text/TextModule.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

/// Times a Lua statement; an iteration runs it 10,000 times, with `i` counting.
void runStatement(benchmark::State& state, const std::string& statement) {
    const test::EngineHarness harness;
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    lua_State* L = lua::mainState();
    lua::registerFoundation(L);
    lua::registerScene(L);
    lua::registerText(L);

    // The objects are made once, outside the timed chunk: the first sprite also compiles the sprite program.
    luaL_dostring(L, R"(
        benchSprite = cc.Sprite:create() benchSprite:retain()
        benchLabel = cc.Label:createWithTTF("", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16)
        benchLabel:retain()
        benchTexts = {"Longest combo of the day: 12345 hits", "Longest combo of the week: 67890 hits"})");
    const std::string code =
        "local max, sprite, label, texts = math.max, benchSprite, benchLabel, benchTexts "
        "for i = 1, 10000 do " +
        statement + " end return true";
    luaL_loadstring(L, code.c_str());
    const lua::LuaHandler loop(L, -1);
    if (!loop()) state.SkipWithError("the script failed");
    bench::countAllocations(state, [&] {
        if (!loop()) state.SkipWithError("the script failed");
    });
    ScriptEngineManager::destroyInstance();
}

void mathMax(benchmark::State& state) {
    runStatement(state, "max(i, 2, 3)");
}
BENCHMARK(mathMax);

void setPosition(benchmark::State& state) {
    runStatement(state, "sprite:setPosition(i, 2)");
}
BENCHMARK(setPosition);

/// Texts longer than a string's own small buffer, which each call reads into a string of its own.
void setLongString(benchmark::State& state) {
    runStatement(state, "label:setString(texts[i % 2 + 1])");
}
BENCHMARK(setLongString);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(
        argc, argv, {{"sprite:setPosition against math.max", "setPosition", "mathMax", 2}},
        {{"allocations in 10,000 calls of label:setString with long texts", "setLongString", "allocations", 0}});
}
