#pragma once

#include <string>

#include "engine/foundation/Ref.h"
#include "engine/foundation/WeakRef.h"

namespace engine {

class Node;

/// A change to one node that is advanced once a frame.
///
/// An action only watches its target. Scripts step, update and stop actions that have none, or whose target is gone,
/// so every operation has to put up with a null target.
class Action : public Ref, public Clonable {
public:
    static constexpr int kNoTag = -1;

    virtual std::string description() const;

    /// A new action made from the same parameters, not started and without the tag. Null when there is no copy.
    Action* clone() const override { return nullptr; }
    /// A new action that undoes this one. Null when there is none, as for most actions toward an absolute value.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    /// Called when the action completes, but not when it is removed early.
    virtual void stop() { _target.reset(); }
    /// Advances by a frame's time, in seconds.
    virtual void step(float /*dt*/) {}
    /// Applies the change for the progress `t`: 0 at the start and 1 at the end. An ease may pass values beyond these.
    virtual void update(float /*t*/) {}

    /// Whether `action` is this one or lies inside it, at any depth.
    virtual bool contains(const Action* action) const { return action == this; }

    Node* getTarget() const { return _target; }
    void setTarget(Node* target);
    /// The node that the action was last started on. Unlike the target it survives `stop`.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    WeakRef<Node> _target;

private:
    WeakRef<Node> _originalTarget;
    int _tag = kNoTag;
};

/// An action with a duration, in seconds.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0;
};

/// An action that spreads its change over its duration. The first step after a start ignores its frame time and
/// applies progress 0.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval() = default;
    explicit ActionInterval(float duration) { initWithDuration(duration); }

    /// A duration of zero is stored as the float epsilon, so that the action still takes two steps.
    bool initWithDuration(float duration);

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;
    bool isDone() const override { return _elapsed >= _duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    float getElapsed() const { return _elapsed; }

    // Not virtual: scripts that ask an interval action as such get 0, even from an effect with a rate of its own.
    void setAmplitudeRate(float /*rate*/) {}
    float getAmplitudeRate() const { return 0; }

protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

/// An action that makes its whole change in one step.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
    void step(float /*dt*/) override { update(1); }
};

}  // namespace engine
