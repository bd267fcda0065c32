#pragma once

#include <functional>

#include "engine/actions/InstantActions.h"

namespace engine {

/// A call-function action whose Lua function is its `CALLFUNC` handler in the ScriptHandlerMgr.
class LuaCallFunc : public CallFuncN {
public:
    /// Gets the action that is running, which may be a clone, and its target.
    using Callback = std::function<void(LuaCallFunc* action, Node* target)>;

    bool initWithFunction(Callback callback);

    void execute() override;
    /// The copy has a handler id of its own. Null for an action without a handler.
    LuaCallFunc* clone() const override;

private:
    Callback _callback;
};

}  // namespace engine
