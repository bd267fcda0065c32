#include "engine/scripting/modules/host/HostModule.h"

#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/host/LuaBridge.h"
#include "engine/scripting/host/LuaEngine.h"

namespace engine::lua {
namespace {

using HandlerType = ScriptHandlerMgr::HandlerType;

// Each of these three answers its last argument, and ignores a nil object.

HandlerType registerScriptHandler(ScriptHandlerMgr& handlers, Ref* object, RequiredHandler function, HandlerType type) {
    handlers.addObjectHandler(object, LuaEngine::getInstance()->reallocateScriptHandler(function.id()), type);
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

Results loadChunksFromZIP(Arguments& args) {
    return {LuaEngine::getInstance()->getLuaStack()->loadChunksFromZIP(args.state())};
}

}  // namespace

void registerHost(lua_State* L) {
    Class<ScriptHandlerMgr>(Module(L, "", "tolua_engine"), "ScriptHandlerMgr")
        .style({typeErrors()})
        .function("getInstance", &ScriptHandlerMgr::getInstance)
        .method("registerScriptHandler", &registerScriptHandler, nullable(1))
        .method("unregisterScriptHandler", &unregisterScriptHandler, nullable(1))
        .method("removeObjectAllHandlers", &removeObjectAllHandlers, nullable(1));
    Module(L, "cc", "lua_engine").function("LuaLoadChunksFromZIP", &loadChunksFromZIP);
    lua_register_objc_bridge(L);
}

}  // namespace engine::lua
