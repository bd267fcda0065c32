#include "engine/scripting/host/runtime/Classes.h"

#include <tolua++.h>

#include <map>
#include <typeindex>
#include <unordered_map>

#include "engine/scripting/host/runtime/LuaState.h"
#include "engine/scripting/host/runtime/ObjectEvents.h"

namespace engine::lua {
namespace {

using ClassesByName = std::map<std::string, ClassInfo*, std::less<>>;

struct Registry {
    std::unordered_map<std::type_index, ClassInfo*> byTypeId;
    ClassesByName byTypeName;
    ClassesByName byShortName;
};

Registry& registry() {
    static auto* const instance = new Registry;  // The state may outlast static destructors.
    return *instance;
}

const ClassInfo* findIn(const ClassesByName& classes, std::string_view name) {
    const auto found = classes.find(name);
    return found == classes.end() ? nullptr : found->second;
}

/// Copies the fields that Lua reads as metamethods, and those of tolua++, from the table at `from` into the one on top.
void copyMetamethods(lua_State* L, int from) {
    from = absoluteIndex(L, from);
    for (lua_pushnil(L); lua_next(L, from); lua_pop(L, 1)) {
        std::size_t length = 0;
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tolstring(L, -2, &length) : nullptr;
        if (length < 2 || key[0] != '_' || key[1] != '_') continue;
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, -5);
    }
}

/// Pushes a table that stands for the table at `shown` as a metatable: it has the same metamethods, finds the operators
/// that `shown` holds at the time, reads what it lacks from `shown` unless it keeps the `__index` of `shown`, and is
/// what `getmetatable` answers.
void pushStandIn(lua_State* L, int shown, bool readsShown = true) {
    shown = absoluteIndex(L, shown);
    lua_createtable(L, 0, 24);  // Room for the fields of a class table and the forwarders.
    copyMetamethods(L, shown);
    installForwardedEvents(L);
    if (readsShown) {
        lua_pushvalue(L, shown);
        setRawField(L, -2, "__index");
    }
    lua_pushvalue(L, shown);
    setRawField(L, -2, "__metatable");
}

/// Lets the class table on top reach its base, which tolua++ made its metatable, through a table `__index`.
void chainToBase(lua_State* L) {
    if (!lua_getmetatable(L, -1)) return;
    pushStandIn(L, -1);
    lua_setmetatable(L, -3);
    lua_pop(L, 1);
}

/// Type names and type checks go by the metatable, so the stand-in on top of a class table counts as the class.
void registerStandIn(lua_State* L, const std::string& typeName) {
    lua_pushvalue(L, -1);
    lua_pushstring(L, typeName.c_str());
    lua_rawset(L, LUA_REGISTRYINDEX);
    pushRawField(L, LUA_REGISTRYINDEX, "tolua_super");
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -4);
        lua_rawget(L, -3);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

/// Pushes the metatable of the objects of a class while they have a peer, which `__index` reads first. Few classes
/// have such objects, so it is made when the first one needs it.
void pushPeerTable(lua_State* L, const ClassInfo& info) {
    if (info.peerTable) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, info.peerTable);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.table);
    pushStandIn(L, -1, false);
    registerStandIn(L, info.name);
    lua_remove(L, -2);
    lua_pushvalue(L, -1);
    info.peerTable = luaL_ref(L, LUA_REGISTRYINDEX);
}

/// Pushes the metatable of the objects of the class table on top while they have no peer.
void pushFastTable(lua_State* L, const ClassInfo& info, const std::string& typeName) {
    pushStandIn(L, -1);
    registerStandIn(L, typeName);
    if (!info.base) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.base->fastTable);
    pushRawField(L, -1, "__index");
    const bool baseLooksUpThroughFunction = lua_isfunction(L, -1);
    lua_pop(L, 2);
    if (!baseLooksUpThroughFunction) return;
    pushRawField(L, -2, "__index");
    setRawField(L, -2, "__index");
}

}  // namespace

void registerClass(lua_State* L, ClassInfo& info, const std::string& shortName, const std::string& typeName) {
    const StackScope scope(L);
    tolua_usertype(L, typeName.c_str());
    tolua_cclass(L, shortName.c_str(), typeName.c_str(), info.base ? info.base->name : "", nullptr);
    luaL_getmetatable(L, typeName.c_str());
    installObjectEvents(L);
    chainToBase(L);
    pushFastTable(L, info, typeName);
    info.fastTable = luaL_ref(L, LUA_REGISTRYINDEX);
    info.table = luaL_ref(L, LUA_REGISTRYINDEX);
    info.name = registry().byTypeName.insert_or_assign(typeName, &info).first->first.c_str();
    registry().byTypeId[*info.type] = &info;
    registry().byShortName[shortName] = &info;
}

void lookUpThroughIndexFunction(lua_State* L, const ClassInfo& info) {
    const StackScope scope(L);
    for (const auto& [type, each] : registry().byTypeId) {
        if (!each->derivesFrom(info)) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, each->fastTable);
        lua_rawgeti(L, LUA_REGISTRYINDEX, each->table);
        pushRawField(L, -1, "__index");
        setRawField(L, -3, "__index");
        lua_pop(L, 2);
    }
}

void showScriptMetamethods(lua_State* L, const ClassInfo& info) {
    const StackScope scope(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.table);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, info.fastTable);
    lua_pushvalue(L, -1);
    if (info.peerTable) {
        lua_rawseti(L, LUA_REGISTRYINDEX, info.peerTable);
    } else {
        info.peerTable = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    for (const auto& [type, each] : registry().byTypeId) {
        if (each->base != &info) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, each->table);
        // Unless the debug library has given it another.
        if (lua_getmetatable(L, -1)) {
            pushRawField(L, -1, "__metatable");
            if (lua_rawequal(L, -1, -4)) {
                lua_pushvalue(L, -4);
                lua_setmetatable(L, -4);
            }
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
    }
}

void setObjectMetatable(lua_State* L, int index, const ClassInfo& type) {
    index = absoluteIndex(L, index);
    lua_getfenv(L, index);
    const bool hasPeer = !lua_rawequal(L, -1, LUA_REGISTRYINDEX);
    lua_pop(L, 1);
    hasPeer ? pushPeerTable(L, type) : lua_rawgeti(L, LUA_REGISTRYINDEX, type.fastTable);
    lua_setmetatable(L, index);
}

const ClassInfo* findClass(const std::type_info& type) {
    const auto found = registry().byTypeId.find(type);
    return found == registry().byTypeId.end() ? nullptr : found->second;
}

const ClassInfo* findClassByTypeName(std::string_view typeName) {
    return findIn(registry().byTypeName, typeName);
}

const ClassInfo* findClassByShortName(std::string_view shortName) {
    return findIn(registry().byShortName, shortName);
}

void openClasses(lua_State* L) {
    const StackScope scope(L);
    tolua_open(L);
    luaL_getmetatable(L, "tolua_commonclass");  // The metatable of every class table without a base.
    installObjectEvents(L);
    lua_getglobal(L, "tolua");
    installToluaFunctions(L);
}

void forgetClasses() {
    for (const auto& [type, info] : registry().byTypeId) {
        *info = ClassInfo{info->type, info->isRef, info->fromRef};
    }
    registry() = {};
}

}  // namespace engine::lua
