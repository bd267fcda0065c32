#include "engine/scripting/host/LuaCallFunc.h"

#include "engine/scene/Node.h"
#include "engine/scripting/host/LuaEngine.h"

namespace engine {

bool LuaCallFunc::initWithFunction(Callback callback) {
    _callback = std::move(callback);
    return true;
}

void LuaCallFunc::execute() {
    if (!_callback) return CallFuncN::execute();
    const RefPtr<LuaCallFunc> self = this;  // The script may stop the action.
    _callback(this, getTarget());
}

LuaCallFunc* LuaCallFunc::clone() const {
    constexpr auto kType = ScriptHandlerMgr::HandlerType::CALLFUNC;
    ScriptHandlerMgr* handlers = ScriptHandlerMgr::getInstance();
    const int handler = handlers->getObjectHandler(this, kType);
    if (handler == 0) return nullptr;

    auto* copy = makeInitialized<LuaCallFunc>(&LuaCallFunc::initWithFunction, _callback);
    handlers->addObjectHandler(copy, LuaEngine::getInstance()->reallocateScriptHandler(handler), kType);
    return copy;
}

}  // namespace engine
