/*
 * Gives scripts the registry that ties Lua functions to engine objects, a loader for zipped chunks
 * and the Objective-C bridge. The three handler functions are free functions with the registry as
 * first parameter, so they can be bound like its methods. `registerHost` makes all the
 * declarations on one Lua state.
 */
#include "engine/scripting/modules/host/HostModule.h"

#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/host/LuaBridge.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {
namespace {

// Each of these three answers its last argument, and ignores a nil object.

HandlerType registerScriptHandler(ScriptHandlerMgr&, Ref* object, RequiredHandler function, HandlerType type) {
    // `setObjectHandler` takes a reference, so null has to be stopped before the dereference. The
    // two functions below hand the pointer itself to the registry.
    if (object) setObjectHandler(*object, type, function);
    return type;
}

HandlerType unregisterScriptHandler(ScriptHandlerMgr& handlers, Ref* object, HandlerType type) {
    handlers.removeObjectHandler(object, type);
    return type;
}

Ref* removeObjectAllHandlers(ScriptHandlerMgr& handlers, Ref* object) {
    handlers.removeObjectAllHandlers(object);
    return object;
}

// The Lua stack works on the raw state and fetches the arguments from there itself; its return
// value becomes the `Results`.
Results loadChunksFromZIP(Arguments& args) {
    return {LuaEngine::getInstance()->getLuaStack()->loadChunksFromZIP(args.state())};
}

}  // namespace

void registerHost(lua_State* L) {
    Class<ScriptHandlerMgr> handlers(Module(L, "", "tolua_engine"), "ScriptHandlerMgr");
    handlers.style({typeErrors()}).function("getInstance", &ScriptHandlerMgr::getInstance);
    // The parameter is `auto` because the three functions differ in signature. `nullable(1)` lets
    // a nil object through to them.
    const auto declare = [&](const std::string& name, auto method) {
        // Scripts know the message with this spelling.
        const std::string noRegistry =
            "invalid 'scriptHanlderMgr' in function 'tolua_engine_ScriptHandlerMgr_" + name + "00'\n";
        handlers.method(name.c_str(), method, nullable(1), selfText(noRegistry.c_str()));
    };
    declare("registerScriptHandler", &registerScriptHandler);
    declare("unregisterScriptHandler", &unregisterScriptHandler);
    declare("removeObjectAllHandlers", &removeObjectAllHandlers);

    Module(L, "cc", "lua_engine").function("LuaLoadChunksFromZIP", &loadChunksFromZIP);
    lua_register_objc_bridge(L);
}

}  // namespace engine::lua
