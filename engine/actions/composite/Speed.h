/*
 * Wraps an interval action and multiplies each `dt` by a factor before passing it to the inner
 * `step`. It keeps no progress of its own: the inner action decides when it is done.
 * `startWithTarget` must come before stepping, as it starts the inner action.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// Runs an action faster or slower by scaling the frame time that it passes on.
class Speed : public Action {
public:
    /// Null without an action.
    static Speed* create(ActionInterval* action, float speed);

    Speed(ActionInterval& action, float speed) : _inner(&action), _speed(speed) {}

    float getSpeed() const { return _speed; }
    // Counts from the next step on; at 2, a frame of 0.1 passes on 0.2.
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _inner; }
    // Does not start the new action. With null, `isDone` answers true.
    void setInnerAction(ActionInterval* action) { _inner = action; }

    Speed* clone() const override { return _inner ? create(_inner->clone(), _speed) : nullptr; }
    Speed* reverse() const override { return _inner ? create(_inner->reverse(), _speed) : nullptr; }
    bool isDone() const override { return !_inner || _inner->isDone(); }
    bool contains(const Action* action) const override {
        return action == this || (_inner && _inner->contains(action));
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    RefPtr<ActionInterval> _inner;
    float _speed;
};

}  // namespace engine
