#include "engine/scripting/host/runtime/ObjectEvents.h"

#include <tolua++.h>

#include "engine/scripting/host/runtime/LuaState.h"
#include "engine/scripting/host/runtime/ObjectBox.h"
#include "engine/scripting/host/runtime/Objects.h"

namespace engine::lua {
namespace {

constexpr int kSelf = 1;
constexpr int kKey = 2;
constexpr int kValue = 3;

/// Scripts can tie class tables into a ring.
constexpr int kMostAncestors = 64;

/// The registry of the one state, which is the environment of every userdata without a peer. Every method call asks
/// whether self has one, and comparing addresses takes a call into Lua fewer than comparing values.
const void* registry = nullptr;

/// Whether the environment that `lua_getfenv` has pushed is a peer.
bool isPeer(lua_State* L) {
    return lua_topointer(L, -1) != registry;
}

/// Pushes the table that holds the fields which scripts have given the userdata; nothing when it has none.
bool pushPeer(lua_State* L) {
    lua_getfenv(L, kSelf);
    if (isPeer(L)) return true;
    lua_pop(L, 1);
    return false;
}

/// Looks the key up in the table on top of the stack, and pushes the value there; nil counts as not found.
bool pushEntry(lua_State* L) {
    lua_pushvalue(L, kKey);
    lua_rawget(L, -2);
    return !lua_isnil(L, -1);
}

/// Looks the key up in each class table from the metatable of self upwards, and leaves what it finds on top. Every
/// method call comes through here, so it lets the stack grow rather than tidy up on the way.
bool pushMember(lua_State* L) {
    constexpr int kLevelsThatAlwaysFit = 6;
    for (int level = 0; level < kMostAncestors && lua_getmetatable(L, level == 0 ? kSelf : -2); ++level) {
        if (pushEntry(L)) return true;
        if (level >= kLevelsThatAlwaysFit) luaL_checkstack(L, LUA_MINSTACK, "too many base classes");
    }
    return false;
}

/// The same for the table of getters or setters that each class table may hold under `field`.
bool pushAccessor(lua_State* L, const char* field) {
    const int top = lua_gettop(L);
    lua_pushvalue(L, kSelf);
    for (int level = 0; level < kMostAncestors && lua_getmetatable(L, -1); ++level) {
        lua_replace(L, -2);
        pushRawField(L, -1, field);
        if (lua_istable(L, -1) && pushEntry(L)) return true;
        lua_settop(L, top + 1);
    }
    return false;
}

/// The peer first, then the methods, and the properties only when both miss.
int index(lua_State* L) {
    lua_getfenv(L, kSelf);
    if (isPeer(L) && lua_type(L, kSelf) == LUA_TUSERDATA) {
        lua_pushvalue(L, kKey);
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1)) return 1;
    }
    if (pushMember(L)) return 1;
    lua_settop(L, kKey);
    if (lua_type(L, kSelf) != LUA_TUSERDATA || !pushAccessor(L, kGettersField)) return 0;
    lua_pushvalue(L, kSelf);
    lua_call(L, 1, 1);
    return 1;
}

void storeInPeer(lua_State* L) {
    if (!pushPeer(L)) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfenv(L, kSelf);
    }
    lua_pushvalue(L, kKey);
    lua_pushvalue(L, kValue);
    lua_settable(L, -3);
}

int newIndex(lua_State* L) {
    lua_settop(L, kValue);
    if (lua_istable(L, kSelf)) {
        lua_rawset(L, kSelf);
    } else if (!ObjectBox::at(L, kSelf)) {
        luaL_typerror(L, kSelf, "object");
    } else if (pushAccessor(L, kSettersField)) {
        lua_pushvalue(L, kSelf);
        lua_pushvalue(L, kValue);
        lua_call(L, 2, 0);
    } else {
        storeInPeer(L);
    }
    return 0;
}

int typeName(lua_State* L) {
    tolua_typename(L, std::max(lua_gettop(L), 1));
    return 1;
}

int isNull(lua_State* L) {
    const ObjectBox* box = ObjectBox::behind(L, 1);
    lua_pushboolean(L, !box || !box->isAlive());
    return 1;
}

int cast(lua_State* L) {
    pushCast(L, 1, lua_isstring(L, 2) ? findClassByTypeName(lua_tostring(L, 2)) : nullptr);
    return 1;
}

int getPeer(lua_State* L) {
    if (!ObjectBox::at(L, kSelf) || !pushPeer(L)) lua_pushnil(L);
    return 1;
}

int setPeer(lua_State* L) {
    if (!ObjectBox::at(L, kSelf)) luaL_error(L, "Invalid argument #1 to setpeer: userdata expected.");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
    lua_pushvalue(L, lua_istable(L, 2) ? 2 : LUA_REGISTRYINDEX);
    lua_setfenv(L, kSelf);
    return 0;
}

int inherit(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 2);
    setRawField(L, 1, kInheritedObjectField);
    return 0;
}

/// Who owns an object follows from how it was made; a script cannot change that.
int refuseOwnershipChange(lua_State* L) {
    lua_pushboolean(L, false);
    return 1;
}

void install(lua_State* L, std::initializer_list<luaL_Reg> functions) {
    for (const auto& [name, function] : functions) {
        lua_pushcfunction(L, function);
        setRawField(L, -2, name);
    }
}

}  // namespace

void installObjectEvents(lua_State* L) {
    registry = lua_topointer(L, LUA_REGISTRYINDEX);  // A state installs these before it has any object.
    install(L, {{"__index", index}, {"__newindex", newIndex}, {"__gc", collectObject}});
}

void installToluaFunctions(lua_State* L) {
    install(L, {{"type", typeName},
                {"isnull", isNull},
                {"cast", cast},
                {"getpeer", getPeer},
                {"setpeer", setPeer},
                {"inherit", inherit},
                {"takeownership", refuseOwnershipChange},
                {"releaseownership", refuseOwnershipChange}});
}

}  // namespace engine::lua
