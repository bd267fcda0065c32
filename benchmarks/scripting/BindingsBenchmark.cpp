#include "benchmarks/support/Targets.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/foundation/FoundationModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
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

    // The sprite is made once, outside the timed chunk: its first creation also compiles the sprite program.
    luaL_dostring(L, "benchSprite = cc.Sprite:create() benchSprite:retain()");
    const std::string code =
        "local max, sprite = math.max, benchSprite for i = 1, 10000 do " + statement + " end return true";
    luaL_loadstring(L, code.c_str());
    const lua::LuaHandler loop(L, -1);
    for (auto _ : state) {
        if (!loop()) state.SkipWithError("the script failed");
    }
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

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, {{"sprite:setPosition against math.max", "setPosition", "mathMax", 2}});
}
