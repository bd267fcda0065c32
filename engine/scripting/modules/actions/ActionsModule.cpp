/*
 * Fills the Lua table cc with the engine's action classes and the manager that runs them. The base
 * classes come first, then the families declared through the functions of Bindings.h, and the
 * manager last. Every class names its base as it is declared, so what is bound here for Action,
 * such as stop or getTag, also serves the derived actions in the other families.
 */
#include "engine/scripting/modules/actions/ActionsModule.h"

#include "engine/actions/ActionManager.h"
#include "engine/actions/Follow.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/composite/Speed.h"
#include "engine/scene/Node.h"
#include "engine/scripting/modules/actions/Bindings.h"

namespace engine::lua {
namespace {

/// A copy whose own class has no Lua name, such as a call function's, must still pass for an action with a duration.
template <Action* (Action::*make)() const>
Results copyOf(Action& action, Arguments& args) {
    // The count is checked before the copy is made, so a call with stray arguments creates no
    // action.
    args.expectCount(0, kMethodCountText);
    Action* copy = (action.*make)();
    // The static type given to results is the class a script sees when the copy's own has no Lua
    // name. CallFunc needs its own test because it is an instant action, which the ActionInterval
    // test misses: a cloned Lua call function would otherwise come back as a bare Action, without
    // getDuration or execute. A null copy fails both casts and reaches the last line.
    if (auto* call = dynamic_cast<CallFunc*>(copy)) return args.results(call);
    if (auto* interval = dynamic_cast<ActionInterval*>(copy)) return args.results(interval);
    return args.results(copy);
}

void bindBases(const Module& cc) {
    Class<Action, Ref>(cc, "Action")
        .method("clone", &copyOf<&Action::clone>)
        .method("reverse", &copyOf<&Action::reverse>)
        .method("startWithTarget", &Action::startWithTarget, nullable(1))
        .method("step", &Action::step)
        .method("update", &Action::update)
        .method("stop", &Action::stop)
        .method("isDone", &Action::isDone)
        .method("getTarget", &Action::getTarget)
        .method("setTarget", &Action::setTarget, nullable(1))
        .method("getOriginalTarget", &Action::getOriginalTarget)
        .method("setOriginalTarget", &Action::setOriginalTarget, nullable(1))
        .method("getTag", &Action::getTag)
        .method("setTag", &Action::setTag);
    Class<FiniteTimeAction, Action>(cc, "FiniteTimeAction")
        .method("getDuration", &FiniteTimeAction::getDuration)
        .method("setDuration", &FiniteTimeAction::setDuration);
    Class<ActionInterval, FiniteTimeAction>(cc, "ActionInterval")
        .method("getElapsed", &ActionInterval::getElapsed)
        .method("getAmplitudeRate", &ActionInterval::getAmplitudeRate)
        .method("setAmplitudeRate", &ActionInterval::setAmplitudeRate);
    Class<ActionInstant, FiniteTimeAction>(cc, "ActionInstant");

    // Speed and Follow stand directly under Action, not under FiniteTimeAction, so neither has
    // getDuration in Lua.
    bindAction<Speed, Action>(cc, "Speed")
        .method("getSpeed", &Speed::getSpeed)
        .method("setSpeed", &Speed::setSpeed)
        .method("getInnerAction", &Speed::getInnerAction)
        .method("setInnerAction", &Speed::setInnerAction);
    Class<Follow, Action>(cc, "Follow")
        .function("create", &Follow::create, defaults(Rect::ZERO))
        .method("isBoundarySet", &Follow::isBoundarySet)
        .method("setBoundarySet", &Follow::setBoundarySet);
}

void bindManager(const Module& cc) {
    using Manager = ActionManager;
    // Where nullable(1) stands, a script may pass nil as the first argument. addAction and the
    // calls that go by tag don't have it, so a new method here needs a decision on whether its
    // target may be nil.
    Class<Manager, Ref>(cc, "ActionManager")
        .constructor<>()
        .method("addAction", &Manager::addAction)
        .method("removeAction", &Manager::removeAction, nullable(1))
        .method("removeActionByTag", &Manager::removeActionByTag)
        .method("removeAllActionsByTag", &Manager::removeAllActionsByTag)
        .method("removeAllActionsFromTarget", &Manager::removeAllActionsFromTarget, nullable(1))
        .method("removeAllActions", &Manager::removeAllActions)
        .method("getActionByTag", &Manager::getActionByTag)
        .method("getNumberOfRunningActionsInTarget", &Manager::getNumberOfRunningActionsInTarget, nullable(1))
        .method("pauseTarget", &Manager::pauseTarget, nullable(1))
        .method("resumeTarget", &Manager::resumeTarget, nullable(1))
        .method("pauseAllRunningActions", &Manager::pauseAllRunningActions)
        .method("resumeTargets", &Manager::resumeTargets)
        .method("update", &Manager::update);
}

}  // namespace

void registerActions(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    // This has to stay first: the four families below name ActionInterval, ActionInstant or
    // FiniteTimeAction as bases, and those are declared here.
    bindBases(cc);
    bindIntervalActions(cc);
    bindInstantActions(cc);
    bindEaseActions(cc);
    bindGridActions(cc);
    bindManager(cc);
}

}  // namespace engine::lua
