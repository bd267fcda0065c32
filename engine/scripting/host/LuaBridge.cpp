/*
 * Lets scripts call native methods registered by class and name, and lets native code hold Lua
 * functions by number. A call from a script goes through `callStaticMethod`, which finds the
 * method, turns the table into a `ValueMap` and pushes a success flag with the result or an error
 * code. Two registry tables back the function numbers: one maps a function to its id, the other an
 * id to its retain count. Both entries go when the count reaches 0, so each retain needs its own
 * release.
 */
#include "engine/scripting/host/LuaBridge.h"

#include <map>

#include "engine/foundation/Log.h"
#include "engine/scripting/host/LuaEngine.h"

namespace engine {
namespace {

constexpr const char* kIdsByFunction = "lua_bridge_function_id";
constexpr const char* kRetainsById = "lua_bridge_function_id_retain";

// Counts up before use, so the first id is 1, and a released id is not handed out again.
int lastFunctionId = 0;

/// Methods by selector: the name, with a colon for one that takes a table.
using Methods = std::map<std::string, LuaObjcBridge::Method>;

std::map<std::string, Methods>& classes() {
    static std::map<std::string, Methods> all;
    return all;
}

/// Changes the retain count of an id, never below 0, and answers the new one.
int changeRetains(lua_State* L, int id, int change) {
    const lua::StackScope scope(L);
    lua::pushSubtable(L, LUA_REGISTRYINDEX, kRetainsById);
    lua_rawgeti(L, -1, id);
    // An id without an entry reads as 0, so releasing an unknown one gives max(0 - 1, 0) = 0.
    const int count = std::max(static_cast<int>(lua_tointeger(L, -1)) + change, 0);
    // A count of 0 is stored as nil, which removes the entry.
    count > 0 ? lua_pushinteger(L, count) : lua_pushnil(L);
    lua_rawseti(L, -3, id);
    return count;
}

// `table` must be an absolute index, since the walk keeps a key and a value on top of the stack.
ValueMap readArguments(lua_State* L, int table) {
    ValueMap arguments;
    for (lua_pushnil(L); lua_next(L, table); lua_pop(L, 1)) {
        if (!lua_isstring(L, -2)) continue;
        lua_pushvalue(L, -2);  // Turning a number key itself into text would derail the walk.
        const std::string key = lua_tostring(L, -1);
        lua_pop(L, 1);
        switch (lua_type(L, -1)) {
            // Numbers narrow to float, so 16777217 arrives as 16777216.
            case LUA_TNUMBER: arguments[key] = static_cast<float>(lua_tonumber(L, -1)); break;
            case LUA_TBOOLEAN: arguments[key] = lua_toboolean(L, -1) != 0; break;
            case LUA_TSTRING: arguments[key] = lua_tostring(L, -1); break;
            // The method receives an id that carries one retain, and `releaseLuaFunctionById` has
            // to give it back. Passing the same function again yields the same id with a higher
            // count.
            case LUA_TFUNCTION: arguments[key] = LuaBridge::retainLuaFunction(L, -1); break;
            default: break;
        }
    }
    return arguments;
}

// Leaves exactly one value on the stack, whatever the type, which the map case needs for its table
// to be at -2.
void pushResult(lua_State* L, const Value& value) {
    luaL_checkstack(L, 4, "the result is nested too deeply");
    switch (value.getType()) {
        case Value::Type::NONE: return lua_pushnil(L);
        case Value::Type::BOOLEAN: return lua_pushboolean(L, value.asBool());
        case Value::Type::BYTE:
        case Value::Type::INTEGER: return lua_pushinteger(L, value.asInt());
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: return lua_pushnumber(L, value.asFloat());
        case Value::Type::STRING: return lua_pushstring(L, value.asString().c_str());
        case Value::Type::MAP:
            lua_newtable(L);
            for (const auto& [key, element] : value.asValueMap()) {
                pushResult(L, element);
                lua::setRawField(L, -2, key.c_str());
            }
            return;
        // Vectors and maps with int keys reach the script as descriptive text, not as tables.
        default: return lua_pushstring(L, value.getDescription().c_str());
    }
}

int fail(lua_State* L, LuaObjcBridge::Error error) {
    lua_pushboolean(L, false);
    lua_pushinteger(L, static_cast<int>(error));
    return 2;
}

int callStaticMethod(lua_State* L) {
    using Error = LuaObjcBridge::Error;
    if (lua_gettop(L) != 3 || !lua_isstring(L, 1) || !lua_isstring(L, 2)) return fail(L, Error::InvalidParameters);
    const auto methods = classes().find(lua_tostring(L, 1));
    if (methods == classes().end()) return fail(L, Error::ClassNotFound);
    const bool withTable = lua_istable(L, 3);
    // The third argument chooses the method: with a table, "open" looks up "open:", and with
    // anything else, nil included, plain "open". Both can exist side by side.
    const auto found = methods->second.find(lua_tostring(L, 2) + std::string(withTable ? ":" : ""));
    if (found == methods->second.end()) return fail(L, Error::MethodNotFound);

    try {
        const LuaObjcBridge::Method method = found->second;  // A copy, since it may replace itself.
        const Value result = method(withTable ? readArguments(L, 3) : ValueMap());
        lua_pushboolean(L, true);
        pushResult(L, result);
        return 2;
    } catch (const std::exception& exception) {
        log("EXCEPTION THROW: %s", exception.what());
        // Lua takes the top two values as results, so anything pushed before the exception does no
        // harm.
        return fail(L, Error::Exception);
    }
}

}  // namespace

LuaStack* LuaBridge::getStack() {
    return LuaEngine::getInstance()->getLuaStack();
}

int LuaBridge::retainLuaFunction(lua_State* L, int index, int* retainCount) {
    index = lua::absoluteIndex(L, index);
    const lua::StackScope scope(L);
    lua::pushSubtable(L, LUA_REGISTRYINDEX, kIdsByFunction);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    // A function that is already known keeps its id, and the write below then merely repeats the
    // same pair.
    const int id = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : ++lastFunctionId;
    lua_pushvalue(L, index);
    lua_pushinteger(L, id);
    lua_rawset(L, -4);

    const int count = changeRetains(L, id, 1);
    if (retainCount) *retainCount = count;
    return id;
}

// On success answers -1, the stack index of the function, and leaves two values: the table of ids
// and the function above it. The caller removes both. On failure it answers 0 and leaves nothing.
int LuaBridge::pushLuaFunctionById(int id) {
    lua_State* L = lua::mainState();
    if (!L || !lua_checkstack(L, LUA_MINSTACK)) return 0;
    lua::pushSubtable(L, LUA_REGISTRYINDEX, kIdsByFunction);
    // The table is keyed by function, so finding an id means walking it, at a cost that grows with
    // the number of functions held.
    for (lua_pushnil(L); lua_next(L, -2);) {
        const bool matches = lua_tointeger(L, -1) == id;
        lua_pop(L, 1);
        if (matches) return -1;
    }
    lua_pop(L, 1);
    return 0;
}

int LuaBridge::releaseLuaFunctionById(int id) {
    lua_State* L = lua::mainState();
    if (!L) return 0;
    const lua::StackScope scope(L);
    const int left = changeRetains(L, id, -1);
    // An unknown id also gives 0 here, but then the search finds nothing and there is no entry to
    // clear.
    if (left == 0 && pushLuaFunctionById(id)) {
        lua_pushnil(L);
        // The table is at -3, below the function and the nil. Once cleared, the function gets a
        // new id if it is retained again.
        lua_rawset(L, -3);
    }
    return left;
}

void LuaObjcBridge::addMethod(const std::string& className, const std::string& name, Method method) {
    // The colon keeps this apart from a method of the same name without arguments; adding the same
    // kind again replaces the earlier one.
    classes()[className][name + ":"] = std::move(method);
}

void LuaObjcBridge::addMethod(const std::string& className, const std::string& name, std::function<Value()> method) {
    classes()[className][name] = [method = std::move(method)](const ValueMap&) { return method(); };
}

// A method may remove its own class while it runs, because `callStaticMethod` runs a copy and does
// not touch the maps afterwards.
void LuaObjcBridge::removeClass(const std::string& className) {
    classes().erase(className);
}

void lua_register_objc_bridge(lua_State* L) {
    lua::pushSubtable(L, LUA_GLOBALSINDEX, "LuaObjcBridge");
    lua_pushcfunction(L, callStaticMethod);
    lua::setRawField(L, -2, "callStaticMethod");
    lua_pop(L, 1);
}

}  // namespace engine
