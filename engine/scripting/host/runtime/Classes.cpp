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

}  // namespace

void registerClass(lua_State* L, ClassInfo& info, const std::string& shortName, const std::string& typeName) {
    const StackScope scope(L);
    tolua_usertype(L, typeName.c_str());
    tolua_cclass(L, shortName.c_str(), typeName.c_str(), info.base ? info.base->name : "", nullptr);
    luaL_getmetatable(L, typeName.c_str());
    installObjectEvents(L);
    info.table = luaL_ref(L, LUA_REGISTRYINDEX);
    info.name = registry().byTypeName.insert_or_assign(typeName, &info).first->first.c_str();
    registry().byTypeId[*info.type] = &info;
    registry().byShortName[shortName] = &info;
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
