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

/// The debug library can tie class tables into a ring.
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

/// Pushes the class table behind the value at `index`, as `getmetatable` shows it: an object without a peer has a
/// metatable of its own that stands for the class table, and so has a class table for its base.
bool pushClassTable(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    pushRawField(L, -1, "__metatable");
    lua_istable(L, -1) ? lua_replace(L, -2) : lua_pop(L, 1);
    return true;
}

/// Looks the key up in the class of self, whose table leads to its bases by itself, and leaves what it finds on top.
bool pushMember(lua_State* L) {
    if (!pushClassTable(L, kSelf)) return false;
    lua_pushvalue(L, kKey);
    lua_gettable(L, -2);
    return !lua_isnil(L, -1);
}

/// The same for the table of getters or setters that each class table may hold under `field`, and leaves the stack
/// as it was when there is none.
bool pushAccessor(lua_State* L, const char* field) {
    const int top = lua_gettop(L);
    if (!pushClassTable(L, kSelf)) return false;
    for (int level = 0; level < kMostAncestors; ++level) {
        pushRawField(L, -1, field);
        if (lua_istable(L, -1) && pushEntry(L)) return true;
        lua_settop(L, top + 1);
        if (!pushClassTable(L, -1)) break;
        lua_replace(L, -2);
    }
    lua_settop(L, top);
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

void storeInPeer(lua_State* L, const ObjectBox& box) {
    if (!pushPeer(L)) {
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfenv(L, kSelf);
        setObjectMetatable(L, kSelf, *box.type);
    }
    lua_pushvalue(L, kKey);
    lua_pushvalue(L, kValue);
    lua_settable(L, -3);
}

/// A metamethod that a script adds to a class table reaches the objects of the class that have no peer, and the class
/// tables that derive from it, as before. Lua reads metamethods from the metatable itself, and a copy there would miss
/// what the script later sets under the key, which no longer comes through here; so from then on they have the class
/// table itself as their metatable.
void giveUpFastTable(lua_State* L) {
    std::size_t length = 0;
    const char* key = lua_type(L, kKey) == LUA_TSTRING ? lua_tolstring(L, kKey, &length) : nullptr;
    if (length < 2 || key[0] != '_' || key[1] != '_') return;
    lua_pushvalue(L, kSelf);
    lua_rawget(L, LUA_REGISTRYINDEX);  // tolua++ keeps each class table's type name there.
    const ClassInfo* type = lua_type(L, -1) == LUA_TSTRING ? findClassByTypeName(lua_tostring(L, -1)) : nullptr;
    lua_pop(L, 1);
    if (!type) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, type->table);
    const bool isClassTable = lua_rawequal(L, -1, kSelf);
    lua_pop(L, 1);
    if (!isClassTable) return;
    showScriptMetamethods(L, *type);
    refitObjects(L, *type);
}

int newIndex(lua_State* L) {
    lua_settop(L, kValue);
    const ObjectBox* box = ObjectBox::at(L, kSelf);
    if (lua_istable(L, kSelf)) {
        giveUpFastTable(L);
        lua_rawset(L, kSelf);
    } else if (!box) {
        luaL_typerror(L, kSelf, "object");
    } else if (pushAccessor(L, kSettersField)) {
        lua_pushvalue(L, kSelf);
        lua_pushvalue(L, kValue);
        lua_call(L, 2, 0);
    } else {
        storeInPeer(L, *box);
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
    const ObjectBox* box = ObjectBox::at(L, kSelf);
    if (!box) luaL_error(L, "Invalid argument #1 to setpeer: userdata expected.");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TTABLE);
    lua_pushvalue(L, lua_istable(L, 2) ? 2 : LUA_REGISTRYINDEX);
    lua_setfenv(L, kSelf);
    setObjectMetatable(L, kSelf, *box->type);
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
