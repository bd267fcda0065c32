// What a script that moves every sprite of a scene adds to a frame of the same sprites standing still.

#include "benchmarks/support/Targets.h"
#include "engine/renderer/Renderer.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/foundation/FoundationModule.h"
#include "engine/scripting/modules/main-loop/MainLoopModule.h"
#include "engine/scripting/modules/scene/SceneModule.h"
#include "tests/support/EngineHarness.h"

using namespace engine;

namespace {

constexpr const char* kSetUp = R"(
local scene, sprites = cc.Director:getInstance():getRunningScene(), {}
for i = 0, 9999 do
  local sprite = cc.Sprite:create()
  sprite:setTextureRect({x = 0, y = 0, width = 8, height = 8})
  sprite:setPosition(i * 37 % 940 + 10, i * 53 % 620 + 10)
  scene:addChild(sprite)
  sprites[i] = sprite
end
local frame = 0
return function()
  frame = frame + 1
  for i = 0, 9999 do sprites[i]:setPosition((i * 37 + frame) % 940 + 10, i * 53 % 620 + 10) end
  return true
end)";

/// A frame of 10,000 8x8 sprites on a 960x640 window; with `moving`, a script first gives each a new position.
void spriteFrame(benchmark::State& state, bool moving) {
    test::EngineHarness harness(Size(960, 640));
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    lua_State* L = lua::mainState();
    lua::registerFoundation(L);
    lua::registerMainLoop(L);
    lua::registerScene(L);
    if (luaL_loadstring(L, kSetUp) != 0 || lua_pcall(L, 0, 1, 0) != 0) return state.SkipWithError("no scene");
    const lua::LuaHandler move(L, -1);
    lua_pop(L, 1);
    for (int frame = 0; frame < 3; ++frame) {
        move();
        harness.step();
    }

    bench::countAllocations(state, [&] {
        if (moving && !move()) state.SkipWithError("the script failed");
        harness.step();
    });
    state.counters["drawCalls"] = static_cast<double>(harness.director().getRenderer()->getDrawnBatches());
    ScriptEngineManager::destroyInstance();
}

void stillSprites(benchmark::State& state) {
    spriteFrame(state, false);
}
BENCHMARK(stillSprites);

void movedSprites(benchmark::State& state) {
    spriteFrame(state, true);
}
BENCHMARK(movedSprites);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"10,000 sprites moved by a script against still ones", "movedSprites", "stillSprites", 2.2}},
                      {{"allocations in frames of moved sprites", "movedSprites", "allocations", 0}});
}
