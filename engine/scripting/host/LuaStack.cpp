#include "engine/scripting/host/LuaStack.h"

#include <stdexcept>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/Boxes.h"
#include "engine/foundation/legacy/String.h"
#include "engine/scripting/host/loading/CheckedLoading.h"
#include "engine/scripting/host/runtime/HandlerTable.h"
#include "engine/scripting/host/runtime/Objects.h"

namespace engine {
namespace {

/// Shipped scripts print freely, and players must not pay for it.
int print(lua_State*) {
    return 0;
}

const char* describe(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TSTRING:
        case LUA_TNUMBER: return lua_tostring(L, index);
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TLIGHTUSERDATA: return "lightuserdata";
        default: return luaL_typename(L, index);
    }
}

int releasePrint(lua_State* L) {
    std::string line;
    for (int i = 1; i <= lua_gettop(L); ++i) {
        if (i > 1) line += '\t';
        line += describe(L, i);
    }
    log("[LUA-print] %s", line.c_str());
    return 0;
}

/// The library's own paths name system folders, where a game has nothing to find.
void restrictSearchPaths(lua_State* L) {
    const lua::StackScope scope(L);
    lua_getglobal(L, "package");
    lua_pushliteral(L, "./?.lua");
    lua_setfield(L, -2, "path");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
}

Ref* toLegacyObject(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return __Bool::create(lua_toboolean(L, index));
        case LUA_TNUMBER: return __Double::create(lua_tonumber(L, index));
        case LUA_TSTRING: return __String::create(lua_tostring(L, index));
        default: return lua::toObject<Ref>(L, index);
    }
}

}  // namespace

LuaStack::LuaStack() : _state(lua::openState()) {
    lua_register(_state, "print", print);
    lua_register(_state, "release_print", releasePrint);
    restrictSearchPaths(_state);
    _loader.pushModuleSearcher(_state);
    insertSearcher();
}

LuaStack::~LuaStack() {
    lua::closeState();
}

void LuaStack::registerModules(std::span<const ModuleRegistration> modules) {
    for (ModuleRegistration registerModule : modules) {
        const lua::StackScope scope(_state);
        registerModule(_state);
    }
}

// Loading

void LuaStack::addSearchPath(const std::string& path) {
    const lua::StackScope scope(_state);
    lua::pushSubtable(_state, LUA_GLOBALSINDEX, "package");
    lua::pushRawField(_state, -1, "path");
    lua_pushfstring(_state, "%s;%s/?.lua", lua_isstring(_state, -1) ? lua_tostring(_state, -1) : "", path.c_str());
    lua::setRawField(_state, -3, "path");
}

void LuaStack::addLuaLoader(lua_CFunction loader) {
    if (!loader) return;
    lua_pushcfunction(withRoom(), loader);
    insertSearcher();
}

void LuaStack::insertSearcher() {
    constexpr int kPosition = 2;
    lua::pushSubtable(_state, LUA_GLOBALSINDEX, "package");
    lua::pushSubtable(_state, -1, "loaders");
    for (int i = static_cast<int>(lua_objlen(_state, -1)); i >= kPosition; --i) {
        lua_rawgeti(_state, -1, i);
        lua_rawseti(_state, -2, i + 1);
    }
    lua_pushvalue(_state, -3);
    lua_rawseti(_state, -2, kPosition);
    lua_pop(_state, 3);
}

int LuaStack::reload(const std::string& module) {
    if (module.empty()) return 1;
    const lua::StackScope scope(_state);
    lua::pushSubtable(_state, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushnil(_state);
    lua::setRawField(_state, -2, module.c_str());
    lua::pushRawField(_state, LUA_GLOBALSINDEX, "require");
    pushString(module.c_str());
    lua::protectedCall(_state, 1, 0);
    return 0;
}

int LuaStack::loadChunksFromZIP(lua_State* L) const {
    if (lua_gettop(L) == 0) return 0;
    lua_pushboolean(L, lua_isstring(L, -1) && _loader.preloadArchive(L, lua_tostring(L, -1)));
    return 1;
}

// Running

int LuaStack::executeString(const std::string& code) {
    return runLoaded(loadCheckedBuffer(withRoom(), asBytes(code), code.c_str()));
}

int LuaStack::executeScriptFile(const std::string& filename) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    const Data bytes = FileUtils::getInstance()->getDataFromFile(path);
    return bytes.isNull() ? 0 : runLoaded(_loader.load(withRoom(), bytes, path));
}

int LuaStack::runLoaded(int loadStatus) {
    if (loadStatus == 0) return executeFunction(0);
    lua::reportError(_state);
    return 0;
}

int LuaStack::executeGlobalFunction(const std::string& name) {
    lua::pushRawField(withRoom(), LUA_GLOBALSINDEX, name.c_str());
    return executeFunction(0);
}

int LuaStack::executeFunction(int argumentCount) {
    return lua::protectedCallForInt(_state, argumentCount);
}

int LuaStack::executeFunctionByHandler(int handler, int argumentCount) {
    const int result = insertHandler(handler, argumentCount) ? executeFunction(argumentCount) : 0;
    clean();
    return result;
}

int LuaStack::executeFunction(int handler, int argumentCount, int resultCount, const lua::ResultReader& reader) {
    if (!insertHandler(handler, argumentCount)) return 1;
    return lua::protectedCallAndRead(_state, argumentCount, resultCount, reader);
}

int LuaStack::executeFunctionReturnArray(int handler, int argumentCount, int resultCount, __Array& results) {
    if (!insertHandler(handler, argumentCount)) return 1;
    const auto append = [&](lua_State* L, int count) {
        for (int i = count; i > 0; --i) {
            if (Ref* object = toLegacyObject(L, i)) results.addObject(object);
        }
    };
    return lua::protectedCallAndRead(_state, argumentCount, resultCount, append) && resultCount > 0;
}

bool LuaStack::insertHandler(int handler, int argumentCount) {
    if (!pushFunctionByHandler(handler)) {
        lua_pop(_state, argumentCount);
        return false;
    }
    lua_insert(_state, -argumentCount - 1);
    return true;
}

bool LuaStack::handleAssert(const std::string& message) {
    if (lua::callDepth() == 0) return false;
    // Only the binding knows which coroutine is running, and a Lua error must be raised on that one.
    throw std::runtime_error("ASSERT FAILED ON LUA EXECUTE: " + (message.empty() ? "unknown" : message));
}

// The stack

lua_State* LuaStack::withRoom() const {
    lua_checkstack(_state, LUA_MINSTACK);
    return _state;
}

void LuaStack::clean() {
    lua_Debug running;
    if (!lua_getstack(_state, 0, &running)) lua_settop(_state, 0);
}

void LuaStack::pushObject(Ref* object, std::string_view typeName) {
    lua::pushRef(_state, object, typeName);
}

bool LuaStack::pushFunctionByHandler(int handler) {
    return lua::beginHandlerCall(handler, 0) != nullptr;
}

// Handlers and objects

void LuaStack::removeScriptObjectByObject(Ref* object) {
    lua::toluafix_remove_ccobject_by_refid(_state, object->getLuaId());
}

void LuaStack::removeScriptHandler(int handler) {
    lua::releaseHandler(handler);
}

int LuaStack::reallocateScriptHandler(int handler) {
    const lua::StackScope scope(_state);
    return pushFunctionByHandler(handler) ? toluafix_ref_function(_state, -1) : -1;
}

}  // namespace engine
