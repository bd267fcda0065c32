#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/foundation/Ref.h"
#include "engine/scripting/host/LuaValue.h"
#include "engine/scripting/host/loading/ChunkLoader.h"
#include "engine/scripting/host/runtime/LuaState.h"

namespace engine {

class __Array;

/// Owns the Lua state: it loads and runs scripts, and calls their functions with what has been pushed. Every call is
/// protected. Its result is an int: a number truncated, true as 1, and 0 for all else and for a failure.
///
/// Bindings call handlers more simply through `lua::LuaHandler`.
class LuaStack : public Ref {
public:
    /// Declares one module's classes and functions.
    using ModuleRegistration = void (*)(lua_State*);

    static LuaStack* create() { return makeAutoreleased<LuaStack>(); }
    LuaStack();
    ~LuaStack() override;

    lua_State* getLuaState() const { return _state; }

    /// Runs the registrations in order; a class's base comes before it, and a later function replaces an earlier one.
    void registerModules(std::span<const ModuleRegistration> modules);

    // Loading

    /// Lets `require` look in another folder.
    void addSearchPath(const std::string& path);
    /// Puts a searcher right after the preload one.
    void addLuaLoader(lua_CFunction loader);
    /// Forgets that a module was loaded and requires it again; 1 for an empty name.
    int reload(const std::string& module);

    /// Scripts that begin with the sign are deciphered with the key. An empty key or sign switches that off.
    void setXXTEAKeyAndSign(std::string_view key, std::string_view sign) { _loader.setKeyAndSign(key, sign); }
    void cleanupXXTEAKeyAndSign() { _loader.setKeyAndSign({}, {}); }
    /// Empty while deciphering is off.
    const std::string& getXXTEAKey() const { return _loader.key(); }
    const std::string& getXXTEASign() const { return _loader.sign(); }
    const ChunkLoader& getChunkLoader() const { return _loader; }

    /// As `luaL_loadbuffer`, for plain, precompiled and enciphered chunks.
    int luaLoadBuffer(lua_State* L, ByteSpan chunk, const std::string& name) const {
        return _loader.load(L, chunk, name);
    }
    /// The body of `cc.LuaLoadChunksFromZIP`: preloads the archive that the last argument names.
    int loadChunksFromZIP(lua_State* L) const;

    // Running

    int executeString(const std::string& code);
    int executeScriptFile(const std::string& filename);
    int executeGlobalFunction(const std::string& name);

    /// Calls the function that lies below its arguments.
    int executeFunction(int argumentCount);
    /// Calls a handler with the arguments on top of the stack, then runs `clean`.
    int executeFunctionByHandler(int handler, int argumentCount);
    /// Hands the results to a reader. 0 when the call fails; 1 otherwise, also when the id holds no function.
    int executeFunction(int handler, int argumentCount, int resultCount, const lua::ResultReader& reader);
    /// The same, appending the results from the last to the first. Those that have no object form are left out.
    int executeFunctionReturnArray(int handler, int argumentCount, int resultCount, __Array& results);

    /// False outside a script. Inside one it throws, and the binding that is running makes a Lua error of that.
    bool handleAssert(const std::string& message);

    // The stack

    /// Empties the stack. Under a running script it does nothing: the values there are a binding's arguments.
    void clean();

    void pushInt(int value) { lua_pushinteger(withRoom(), value); }
    void pushFloat(float value) { lua_pushnumber(withRoom(), value); }
    void pushLong(long value) { lua_pushnumber(withRoom(), static_cast<lua_Number>(value)); }
    void pushBoolean(bool value) { lua_pushboolean(withRoom(), value); }
    void pushString(const char* text) { lua_pushstring(withRoom(), text); }
    void pushString(const char* bytes, std::size_t length) { lua_pushlstring(withRoom(), bytes, length); }
    void pushNil() { lua_pushnil(withRoom()); }
    /// The type name counts only for an object whose own class is not registered.
    void pushObject(Ref* object, std::string_view typeName);
    void pushLuaValue(const LuaValue& value) { value.push(withRoom()); }
    void pushLuaValueDict(const LuaValueDict& dict) { LuaValue::push(withRoom(), dict); }
    void pushLuaValueArray(const LuaValueArray& array) { LuaValue::push(withRoom(), array); }
    /// False, with nothing pushed, when the id holds no function.
    bool pushFunctionByHandler(int handler);

    // Handlers and objects

    void removeScriptObjectByObject(Ref* object);
    void removeScriptHandler(int handler);
    /// A second id for the same function; -1 when the id holds none.
    int reallocateScriptHandler(int handler);

private:
    lua_State* withRoom() const;
    /// Pops the function on top into `package.loaders`.
    void insertSearcher();
    /// Runs the chunk that a load has left on top, or reports why there is none.
    int runLoaded(int loadStatus);
    /// Puts a handler's function below its arguments, or drops them when there is none.
    bool insertHandler(int handler, int argumentCount);

    ChunkLoader _loader;
    lua_State* _state;
};

}  // namespace engine
