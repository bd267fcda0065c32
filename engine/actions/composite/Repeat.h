#pragma once

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// Runs an action a number of times, each run taking an equal share of the duration.
class Repeat : public ActionInterval {
public:
    /// Null without an action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    Repeat(FiniteTimeAction& action, unsigned times);

    FiniteTimeAction* getInnerAction() const { return _inner; }
    /// Leaves the duration and the number of runs as they were. An action that contains this one is ignored.
    void setInnerAction(FiniteTimeAction* action);

    Repeat* clone() const override { return _inner ? create(_inner->clone(), _times) : nullptr; }
    Repeat* reverse() const override { return _inner ? create(_inner->reverse(), _times) : nullptr; }
    bool isDone() const override { return !_inner || _completedRuns >= runCount(); }
    bool contains(const Action* action) const override {
        return action == this || (_inner && _inner->contains(action));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Runs an instant action one time fewer; shipped scripts are tuned to this.
    unsigned runCount() const { return _innerIsInstant && _times > 0 ? _times - 1 : _times; }
    void completeRun(FiniteTimeAction& inner);

    RefPtr<FiniteTimeAction> _inner;
    unsigned _times;
    unsigned _completedRuns = 0;
    bool _innerIsInstant;
};

/// Starts an action anew whenever it ends. It works through `step`, so it does nothing inside another composite.
class RepeatForever : public ActionInterval {
public:
    /// Null without an action.
    static RepeatForever* create(ActionInterval* action);

    explicit RepeatForever(ActionInterval& action) : _inner(&action) {}

    ActionInterval* getInnerAction() const { return _inner; }
    /// An action that contains this one is ignored.
    void setInnerAction(ActionInterval* action);

    RepeatForever* clone() const override { return _inner ? create(_inner->clone()) : nullptr; }
    RepeatForever* reverse() const override { return _inner ? create(_inner->reverse()) : nullptr; }
    bool isDone() const override { return false; }
    bool contains(const Action* action) const override {
        return action == this || (_inner && _inner->contains(action));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace engine
