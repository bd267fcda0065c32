// What a script that moves every sprite of a scene adds to a frame of the same sprites standing still, against the
// least that stock Lua lets any engine pay for it: the same loop calling a bare C function on a plain userdata.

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

/// Objects that only keep a position, which the loop of `kSetUp` moves as it moves sprites.
constexpr const char* kBarePositions = R"(
local positions, frame = {}, 0
for i = 0, 9999 do positions[i] = newPosition() end
return function()
  frame = frame + 1
  for i = 0, 9999 do positions[i]:setPosition((i * 37 + frame) % 940 + 10, i * 53 % 620 + 10) end
  return true
end)";

int setBarePosition(lua_State* L) {
    auto* position = static_cast<float*>(lua_touserdata(L, 1));
    if (!position) return luaL_argerror(L, 1, "no position");
    position[0] = static_cast<float>(luaL_checknumber(L, 2));
    position[1] = static_cast<float>(luaL_checknumber(L, 3));
    return 0;
}

int newBarePosition(lua_State* L) {
    auto* position = static_cast<float*>(lua_newuserdata(L, 2 * sizeof(float)));
    position[0] = position[1] = 0;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_setmetatable(L, -2);
    return 1;
}

enum class Moves { None, Sprites, BarePositions };

/// A frame of 10,000 8x8 sprites on a 960x640 window. A script first gives each sprite a new position, or the same
/// number of bare positions, or nothing.
void spriteFrame(benchmark::State& state, Moves moves) {
    test::EngineHarness harness(Size(960, 640));
    ScriptEngineManager::getInstance()->setScriptEngine(LuaEngine::getInstance());
    lua_State* L = lua::mainState();
    lua::registerFoundation(L);
    lua::registerMainLoop(L);
    lua::registerScene(L);
    if (luaL_loadstring(L, kSetUp) != 0 || lua_pcall(L, 0, 1, 0) != 0) return state.SkipWithError("no scene");
    lua::LuaHandler move(L, -1);
    lua_pop(L, 1);
    if (moves == Moves::BarePositions) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushcfunction(L, setBarePosition);
        lua_setfield(L, -2, "setPosition");
        lua_setfield(L, -2, "__index");
        lua_pushcclosure(L, newBarePosition, 1);
        lua_setglobal(L, "newPosition");
        if (luaL_loadstring(L, kBarePositions) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            return state.SkipWithError("no positions");
        move = lua::LuaHandler(L, -1);
        lua_pop(L, 1);
    }
    for (int frame = 0; frame < 3; ++frame) {
        move();
        harness.step();
    }

    bench::countAllocations(state, [&] {
        if (moves != Moves::None && !move()) state.SkipWithError("the script failed");
        harness.step();
    });
    state.counters["drawCalls"] = static_cast<double>(harness.director().getRenderer()->getDrawnBatches());
    ScriptEngineManager::destroyInstance();
}

void stillSprites(benchmark::State& state) {
    spriteFrame(state, Moves::None);
}
BENCHMARK(stillSprites);

void movedSprites(benchmark::State& state) {
    spriteFrame(state, Moves::Sprites);
}
BENCHMARK(movedSprites);

void stillSpritesAndMovedPositions(benchmark::State& state) {
    spriteFrame(state, Moves::BarePositions);
}
BENCHMARK(stillSpritesAndMovedPositions);

}  // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"10,000 sprites moved by a script against still ones and bare moves", "movedSprites",
                        "stillSpritesAndMovedPositions", 2}},
                      {{"allocations in frames of moved sprites", "movedSprites", "allocations", 0}});
}
