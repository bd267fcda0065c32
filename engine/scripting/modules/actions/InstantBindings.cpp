/*
 * Declares the actions that finish at once, most of them with a plain create. The exception is
 * CallFunc, which runs a Lua function: createCallFunc builds the action, ties the function to it
 * as an object handler and keeps the optional table in state shared with its clones.
 */
#include "engine/actions/InstantActions.h"
#include "engine/scene/Node.h"
#include "engine/scripting/host/LuaCallFunc.h"
#include "engine/scripting/modules/actions/Bindings.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

namespace engine::lua {
namespace {

/// The function gets the target and, when it is a table, the extra value: but that only on the first run of the action
/// or of any of its clones.
CallFunc* createCallFunc(Arguments& args) {
    // One or two arguments are accepted, but the error names only the smaller count.
    if (args.count() < 1 || args.count() > 2) args.failCount(1);
    // The lambda holds a shared pointer, so copies of it in clones point at the same table. A
    // second argument that isn't a table is dropped without an error.
    const auto extra = std::make_shared<LuaReference>(args.table(2) ? args.get<LuaReference>(2) : LuaReference());
    auto* action =
        makeInitialized<LuaCallFunc>(&LuaCallFunc::initWithFunction, [extra](LuaCallFunc* running, Node* target) {
            // The handler is looked up on the action that is running, not on the one first
            // created, so a clone is served by its own entry.
            const int function = ScriptHandlerMgr::getInstance()->getObjectHandler(running, HandlerType::CALLFUNC);
            if (!function) return;
            // The table is taken out before the call, so a function that runs the action again
            // already finds it empty. The local reference keeps the table alive until the call
            // returns. An action without a function has returned above and leaves the table for a
            // later run.
            const LuaReference table = std::exchange(*extra, {});
            table ? callHandler(function, target, table) : callHandler(function, target);
        });
    setObjectHandler(*action, HandlerType::CALLFUNC, args.get<LuaHandler>(1));
    return action;
}

}  // namespace

void bindInstantActions(const Module& cc) {
    bindAction<Show, ActionInstant>(cc, "Show");
    bindAction<Hide, ActionInstant>(cc, "Hide");
    bindAction<ToggleVisibility, ActionInstant>(cc, "ToggleVisibility");
    bindAction<FlipX, ActionInstant>(cc, "FlipX");
    bindAction<FlipY, ActionInstant>(cc, "FlipY");
    bindAction<Place, ActionInstant>(cc, "Place");
    // The argument may be left out and is then true.
    Class<RemoveSelf, ActionInstant>(cc, "RemoveSelf").function("create", &RemoveSelf::create, defaults(true));
    Class<CallFunc, ActionInstant>(cc, "CallFunc")
        .function("create", &createCallFunc)
        .method("execute", &CallFunc::execute)
        .method("getTargetCallback", &CallFunc::getTargetCallback)
        .method("setTargetCallback", &CallFunc::setTargetCallback, nullable(1));
}

}  // namespace engine::lua
