#pragma once

#include "engine/foundation/ScriptEngine.h"
#include "engine/scripting/binding/LuaHandler.h"
#include "engine/scripting/host/ScriptHandlerMgr.h"

/// For the functions that the engine finds by object and type, through the ScriptHandlerMgr.
namespace engine::lua {

using HandlerType = ScriptHandlerMgr::HandlerType;

/// A new id for the function, which the caller owns; 0 when there is no function.
inline int newHandlerId(int existing) {
    return existing ? ScriptEngineManager::getInstance()->getScriptEngine()->reallocateScriptHandler(existing) : 0;
}

inline void setObjectHandler(Ref& object, HandlerType type, const LuaHandler& handler) {
    ScriptHandlerMgr::getInstance()->addObjectHandler(&object, newHandlerId(handler.id()), type);
}

/// False when the source has no such handler.
inline bool copyObjectHandler(const Ref& source, Ref& target, HandlerType type) {
    const int id = newHandlerId(ScriptHandlerMgr::getInstance()->getObjectHandler(&source, type));
    if (id > 0) ScriptHandlerMgr::getInstance()->addObjectHandler(&target, id, type);
    return id > 0;
}

/// The methods that set and remove one type of handler: `.method("registerScriptHandler", &registerHandler<NODE>)`.
template <HandlerType type>
void registerHandler(Ref& object, LuaHandler handler) {
    setObjectHandler(object, type, handler);
}

template <HandlerType type>
void unregisterHandler(Ref& object) {
    ScriptHandlerMgr::getInstance()->removeObjectHandler(&object, type);
}

}  // namespace engine::lua
