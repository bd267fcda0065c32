#include "engine/scripting/host/runtime/ObjectEvents.h"

#include <tolua++.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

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

/// Whether Lua reads the field from a metatable itself, and no forwarder stands in for it.
bool isReadFromMetatable(const char* key) {
    constexpr std::array<const char*, 5> kFields = {"__index", "__newindex", "__gc", "__mode", "__metatable"};
    return std::any_of(kFields.begin(), kFields.end(), [&](const char* field) { return std::strcmp(field, key) == 0; });
}

/// A field of the machinery, such as `__index`, that a script adds to a class table reaches its objects and the class
/// tables that derive from it, as the operators do through their forwarders. Lua reads those fields from the metatable
/// itself, and a copy there would miss what the script later sets under the key, which no longer comes through here;
/// so from then on they have the class table itself as their metatable. Any other field, such as a class name that a
/// script keeps under `__cname`, is found through `__index` as a method is, and changes nothing; so objects of two
/// classes that hold the same `__eq` still compare through it.
void giveUpFastTable(lua_State* L) {
    const char* key = lua_type(L, kKey) == LUA_TSTRING ? lua_tostring(L, kKey) : nullptr;
    if (!key || !isReadFromMetatable(key)) return;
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

// Forwarded events

enum Event { kCall, kAdd, kSub, kMul, kDiv, kMod, kPow, kUnm, kLen, kConcat, kEq, kLt, kLe, kToString, kEventCount };

constexpr std::array<const char*, kEventCount> kEventNames = {"__call", "__add", "__sub", "__mul",     "__div",
                                                              "__mod",  "__pow", "__unm", "__len",     "__concat",
                                                              "__eq",   "__lt",  "__le",  "__tostring"};

/// The key of the registry's table of the forwarding functions, by event.
constexpr char kForwardersKey = 0;

int forwardEvent(lua_State* L);

bool isForwarder(lua_State* L, int index) {
    return lua_tocfunction(L, index) == forwardEvent;
}

/// Pushes what the value at `index` has for an event: what its class table holds now, for an object or a class table
/// whose metatable forwards the event, else its metatable's own field. Nil when there is none.
void pushEvent(lua_State* L, int index, Event event) {
    if (!lua_getmetatable(L, index)) {
        lua_pushnil(L);
        return;
    }
    pushRawField(L, -1, kEventNames[event]);
    if (isForwarder(L, -1)) {
        lua_pop(L, 1);
        pushRawField(L, -1, "__metatable");
        const bool isClassTable = lua_istable(L, -1);
        if (isClassTable) {
            pushRawField(L, -1, kEventNames[event]);
            lua_remove(L, -2);
        }
        // Only the debug library can put a forwarder into a class table, and that one would call itself.
        if (!isClassTable || isForwarder(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
        }
    }
    lua_remove(L, -2);
}

/// Pushes the function of a comparison, when both operands have the same one, as Lua compares only then.
bool pushSharedEvent(lua_State* L, Event event) {
    pushEvent(L, 1, event);
    pushEvent(L, 2, event);
    const bool shared = !lua_isnil(L, -2) && lua_rawequal(L, -1, -2);
    lua_pop(L, shared ? 1 : 2);
    return shared;
}

/// Calls the function on top with the operands in the given order, and answers the truth of its result.
bool compareThrough(lua_State* L, int left, int right) {
    lua_pushvalue(L, left);
    lua_pushvalue(L, right);
    lua_call(L, 2, 1);
    const bool result = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return result;
}

[[noreturn]] void failComparison(lua_State* L) {
    const char* left = luaL_typename(L, 1);
    const char* right = luaL_typename(L, 2);
    if (std::strcmp(left, right) == 0) luaL_error(L, "attempt to compare two %s values", left);
    luaL_error(L, "attempt to compare %s with %s", left, right);
    std::abort();  // Not reached: the error unwinds to the script.
}

[[noreturn]] void failOperand(lua_State* L, Event event) {
    if (event == kConcat) {
        const int type = lua_type(L, 1);
        luaL_error(L, "attempt to concatenate a %s value",
                   luaL_typename(L, type == LUA_TSTRING || type == LUA_TNUMBER ? 2 : 1));
    } else if (event == kLen) {
        luaL_error(L, "attempt to get length of a %s value", luaL_typename(L, 1));
    }
    luaL_error(L, "attempt to perform arithmetic on a %s value", luaL_typename(L, lua_isnumber(L, 1) ? 2 : 1));
    std::abort();
}

/// The function of one event, as Lua calls it: with the operands, or with the value called and its arguments.
int forwardEvent(lua_State* L) {
    const auto event = static_cast<Event>(lua_tointeger(L, lua_upvalueindex(1)));
    switch (event) {
        case kCall: {
            const int count = lua_gettop(L);
            pushEvent(L, 1, event);
            if (lua_isnil(L, -1)) luaL_error(L, "attempt to call a %s value", luaL_typename(L, 1));
            lua_insert(L, 1);
            lua_call(L, count, LUA_MULTRET);
            return lua_gettop(L);
        }
        case kToString:
            lua_settop(L, 1);
            pushEvent(L, 1, event);
            if (lua_isnil(L, -1)) {
                lua_pushfstring(L, "%s: %p", luaL_typename(L, 1), lua_topointer(L, 1));
                return 1;
            }
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        case kEq:
            lua_settop(L, 2);
            lua_pushboolean(L, pushSharedEvent(L, kEq) && compareThrough(L, 1, 2));
            return 1;
        case kLt:
            lua_settop(L, 2);
            if (!pushSharedEvent(L, kLt)) failComparison(L);
            lua_pushboolean(L, compareThrough(L, 1, 2));
            return 1;
        case kLe:
            // Without its own, a <= b is not b < a.
            lua_settop(L, 2);
            if (pushSharedEvent(L, kLe)) {
                lua_pushboolean(L, compareThrough(L, 1, 2));
            } else if (pushSharedEvent(L, kLt)) {
                lua_pushboolean(L, !compareThrough(L, 2, 1));
            } else {
                failComparison(L);
            }
            return 1;
        default:
            // As Lua, the first operand's, else the second's.
            lua_settop(L, 2);
            pushEvent(L, 1, event);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                pushEvent(L, 2, event);
                if (lua_isnil(L, -1)) failOperand(L, event);
            }
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 2);
            lua_call(L, 2, 1);
            return 1;
    }
}

void install(lua_State* L, std::initializer_list<luaL_Reg> functions) {
    for (const auto& [name, function] : functions) {
        lua_pushcfunction(L, function);
        setRawField(L, -2, name);
    }
}

}  // namespace

void installForwardedEvents(lua_State* L) {
    // The functions by event name, made once for the state; every class installs them three times or four.
    lua_pushlightuserdata(L, const_cast<char*>(&kForwardersKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_createtable(L, 0, kEventCount);
        for (int event = 0; event < kEventCount; ++event) {
            lua_pushinteger(L, event);
            lua_pushcclosure(L, forwardEvent, 1);
            setRawField(L, -2, kEventNames[event]);
        }
        lua_pushlightuserdata(L, const_cast<char*>(&kForwardersKey));
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    for (lua_pushnil(L); lua_next(L, -2);) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -5);
    }
    lua_pop(L, 1);
}

bool isForwardedEvent(const char* key) {
    return std::any_of(kEventNames.begin(), kEventNames.end(),
                       [&](const char* name) { return std::strcmp(name, key) == 0; });
}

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
