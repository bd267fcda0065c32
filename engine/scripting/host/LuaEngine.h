#pragma once

#include <string>

#include "engine/foundation/RefPtr.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/scripting/host/LuaStack.h"
#include "engine/scripting/host/ScriptHandlerMgr.h"

namespace engine {

class __NotificationCenter;

/// The script engine: it owns the Lua stack, and turns engine events into calls of Lua functions. Start-up hands it to
/// the ScriptEngineManager, which owns it from then on, and gives its stack the modules:
///
///     LuaEngine* lua = LuaEngine::getInstance();
///     ScriptEngineManager::getInstance()->setScriptEngine(lua);
///     lua->getLuaStack()->registerModules(kModules);
///
/// Every operation leaves the Lua stack as it found it.
class LuaEngine : public ScriptEngineProtocol {
public:
    using HandlerType = ScriptHandlerMgr::HandlerType;

    static LuaEngine* getInstance();
    ~LuaEngine() override;

    LuaStack* getLuaStack() const { return _stack; }

    ScriptType getScriptType() const override { return ScriptType::Lua; }
    void removeScriptObjectByObject(Ref* object) override;
    void removeScriptObjectByAddress(const void* object) override;
    void removeScriptHandler(int handler) override { _stack->removeScriptHandler(handler); }
    void removeLuaEventNode(Ref* node) override;
    int reallocateScriptHandler(int handler) override { return _stack->reallocateScriptHandler(handler); }
    int executeString(const std::string& code) override { return _stack->executeString(code); }
    int executeScriptFile(const std::string& filename) override { return _stack->executeScriptFile(filename); }
    int executeGlobalFunction(const std::string& name) override { return _stack->executeGlobalFunction(name); }
    int sendEvent(ScriptEvent* event) override;
    bool handleAssert(const std::string& message) override { return _stack->handleAssert(message); }
    /// Asks the script's "__onParseConfig".
    bool parseConfig(int type, const std::string& text) override;

    void addSearchPath(const std::string& path) { _stack->addSearchPath(path); }
    void addLuaLoader(lua_CFunction loader) { _stack->addLuaLoader(loader); }
    int reload(const std::string& module) { return _stack->reload(module); }

    int executeNotificationEvent(const __NotificationCenter& centre, const std::string& name);
    int executeSchedule(int handler, float elapsed);
    /// The handler gets the name, and the source when there is one.
    int executeEvent(int handler, const std::string& name, Ref* source = nullptr, const std::string& className = {});

    /// Calls the handler that an object has for a type; HandlerEvents.h lists the payloads.
    int handleEvent(HandlerType type, const ScriptEventData* data);
    /// Asks a table view's data source. The reader gets two results for a cell size and otherwise one, provided that
    /// `resultCount` is positive. 1 unless the question could not be asked or the handler failed.
    int handleEvent(HandlerType type, const ScriptEventData* data, int resultCount, const lua::ResultReader& reader);

private:
    LuaEngine();

    RefPtr<LuaStack> _stack;
};

}  // namespace engine
