/*
 * Turns a stack value into a shared handler id, released with its last copy; non-functions leave a
 * `LuaHandler` empty.
 */
#include "engine/scripting/binding/LuaHandler.h"

namespace engine::lua {

LuaReference::LuaReference(lua_State* L, int index) {
    if (const int id = keepValue(L, index)) _kept.reset(new Kept{id});
}

LuaHandler::LuaHandler(lua_State* L, int index)
    : LuaReference(lua_isfunction(L, index) ? LuaReference(L, index) : LuaReference()) {}

}  // namespace engine::lua
