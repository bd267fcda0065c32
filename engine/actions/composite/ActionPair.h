#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/composite/InnerAction.h"
#include "engine/foundation/Vector.h"

namespace engine {

/// The empty action that makes a pair of a list of one.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create() { return makeAutoreleased<ExtraAction>(); }

    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
};

/// What `Sequence` and `Spawn` share: each holds two actions, and a longer list becomes pairs nested to the left.
template <class Composite>
class ActionPair : public ActionInterval {
public:
    /// Null when either action is.
    static Composite* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
        return first && second ? makeAutoreleased<Composite>(*first, *second) : nullptr;
    }

    /// Null for an empty list.
    static Composite* create(const Vector<FiniteTimeAction*>& actions) {
        Composite* pair =
            createWithTwoActions(actions.at(0), actions.size() == 1 ? ExtraAction::create() : actions.at(1));
        for (size_t i = 2; i < actions.size(); ++i)
            pair = createWithTwoActions(pair, actions[i]);
        return pair;
    }

    /// The list ends at its first null, if it has one.
    template <std::convertible_to<FiniteTimeAction*>... Actions>
    static Composite* create(FiniteTimeAction* first, const Actions&... rest) {
        Vector<FiniteTimeAction*> actions;
        for (FiniteTimeAction* action : {first, static_cast<FiniteTimeAction*>(rest)...}) {
            if (!action) break;
            actions.pushBack(action);
        }
        return create(actions);
    }

    bool contains(const Action* action) const override {
        return action == this || _first->contains(action) || _second->contains(action);
    }

protected:
    ActionPair(float duration, FiniteTimeAction* first, FiniteTimeAction* second)
        : ActionInterval(duration), _first(first), _second(second) {}

    InnerAction _first;
    InnerAction _second;
};

}  // namespace engine
