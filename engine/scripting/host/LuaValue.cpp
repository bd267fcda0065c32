/*
 * Builds the shared table values and turns a value into its Lua counterpart on the stack. The
 * member `push` picks the Lua call by type, and the two table overloads call it again for their
 * elements, so nested data is converted depth first.
 */
#include "engine/scripting/host/LuaValue.h"

#include <lua.hpp>

#include "engine/scripting/host/runtime/Objects.h"

namespace engine {
namespace {

// A dictionary being filled has its table, a key and a value on the stack, three slots at once. A
// nested table reserves its own four again.
constexpr int kSlotsForATable = 4;

}  // namespace

LuaValue LuaValue::dictValue(LuaValueDict dict) {
    return LuaValue(std::make_shared<const LuaValueDict>(std::move(dict)));
}

LuaValue LuaValue::arrayValue(LuaValueArray array) {
    return LuaValue(std::make_shared<const LuaValueArray>(std::move(array)));
}

LuaValue LuaValue::ccobjectValue(Ref* object, std::string typeName) {
    return LuaValue(Object{object, std::move(typeName)});
}

void LuaValue::push(lua_State* L) const {
    switch (getType()) {
        case LuaValueType::Int: return lua_pushinteger(L, intValue());
        case LuaValueType::Float: return lua_pushnumber(L, floatValue());
        case LuaValueType::Boolean: return lua_pushboolean(L, booleanValue());
        case LuaValueType::String: return lua_pushstring(L, stringValue().c_str());
        case LuaValueType::Dict: return push(L, dictValue());
        case LuaValueType::Array: return push(L, arrayValue());
        case LuaValueType::Object: return lua::pushRef(L, ccobjectValue(), getObjectTypename());
    }
}

void LuaValue::push(lua_State* L, const LuaValueDict& dict) {
    // When the stack cannot grow, nil stands in for the table, so the caller still finds one value
    // on top.
    if (!lua_checkstack(L, kSlotsForATable)) return lua_pushnil(L);
    lua_createtable(L, 0, static_cast<int>(dict.size()));
    for (const auto& [key, value] : dict) {
        lua_pushstring(L, key.c_str());
        value.push(L);
        lua_rawset(L, -3);
    }
}

void LuaValue::push(lua_State* L, const LuaValueArray& array) {
    if (!lua_checkstack(L, kSlotsForATable)) return lua_pushnil(L);
    lua_createtable(L, static_cast<int>(array.size()), 0);
    int index = 0;
    for (const LuaValue& value : array) {
        value.push(L);
        // The increment comes first because Lua sequences start at 1: the first element goes to
        // index 1.
        lua_rawseti(L, -2, ++index);
    }
}

}  // namespace engine
