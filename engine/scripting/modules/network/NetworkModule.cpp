#include "engine/scripting/modules/network/NetworkModule.h"

#include "engine/scripting/binding/Binding.h"

extern "C" {
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace engine::lua {
namespace {

struct Script {
    const char* name;
    std::string_view source;
};

constexpr Script kSocketScripts[] = {
#include "SocketScripts.inc"
};

/// Compiles a script only when it is required.
int loadSocketScript(lua_State* L) {
    const Script& script = kSocketScripts[lua_tointeger(L, lua_upvalueindex(1))];
    const char* chunkName = lua_pushfstring(L, "=%s", script.name);
    if (luaL_loadbuffer(L, script.source.data(), script.source.size(), chunkName) != 0) return lua_error(L);
    lua_pushstring(L, script.name);
    lua_call(L, 1, 1);
    return 1;
}

void preloadSocketLibrary(lua_State* L) {
    constexpr luaL_Reg kCores[] = {{"socket.core", luaopen_socket_core}, {"mime.core", luaopen_mime_core}, {}};
    const StackScope scope(L);
    pushSubtable(L, LUA_GLOBALSINDEX, "package");
    pushSubtable(L, -1, "preload");
    luaL_register(L, nullptr, kCores);
    for (const Script& script : kSocketScripts) {
        lua_pushinteger(L, &script - kSocketScripts);
        lua_pushcclosure(L, loadSocketScript, 1);
        setRawField(L, -2, script.name);
    }
}

}  // namespace

void registerNetwork(lua_State* L) {
    preloadSocketLibrary(L);
    registerWebSocket(L);
    registerXmlHttpRequest(L);
}

}  // namespace engine::lua
