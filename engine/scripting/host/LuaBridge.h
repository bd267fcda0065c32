#pragma once

#include <functional>
#include <string>

#include "engine/foundation/Value.h"

struct lua_State;

namespace engine {

class LuaStack;

/// The ids under which Lua functions cross `LuaObjcBridge`. A function keeps its id while it has any retains.
class LuaBridge {
public:
    static LuaStack* getStack();

    /// Answers the id of the function at `index`, and its retain count after this one.
    static int retainLuaFunction(lua_State* L, int index, int* retainCount = nullptr);
    /// For a known id, pushes the table of ids and the function above it on the main state and answers -1: push the
    /// arguments, call `executeFunction`, and pop the table. Otherwise answers 0.
    static int pushLuaFunctionById(int id);
    /// Answers the retains that are left.
    static int releaseLuaFunctionById(int id);
};

/// The native functions that scripts call by name, as `LuaObjcBridge.callStaticMethod(class, method, arguments)`.
class LuaObjcBridge {
public:
    /// What a failed call answers after false.
    enum class Error { InvalidParameters = -1, ClassNotFound = -2, Exception = -4, MethodNotFound = -5 };

    /// Gets the script's table: numbers as floats, booleans, strings, and functions as int ids of `LuaBridge`, each
    /// with one retain that is the method's to release. It may answer an empty value.
    using Method = std::function<Value(const ValueMap& arguments)>;

    /// A method that is called with a table. It and the one without may share a name; each replaces an earlier one.
    static void addMethod(const std::string& className, const std::string& name, Method method);
    /// A method that is called with anything else as its third argument.
    static void addMethod(const std::string& className, const std::string& name, std::function<Value()> method);
    static void removeClass(const std::string& className);
};

/// Makes the global table `LuaObjcBridge`.
void lua_register_objc_bridge(lua_State* L);

}  // namespace engine
