#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// Runs a `ProgressTimer` from one percentage to another. It does nothing to any other node.
class ProgressAction : public ActionInterval {
public:
    ProgressAction(float duration, float from, float to) : ActionInterval(duration), _from(from), _to(to) {}

    void update(float t) override;

protected:
    float _from;
    float _to;
};

/// Begins at whatever the timer shows.
class ProgressTo : public ProgressAction {
public:
    static ProgressTo* create(float duration, float percent) { return makeAutoreleased<ProgressTo>(duration, percent); }

    ProgressTo(float duration, float percent) : ProgressAction(duration, 0, percent) {}

    ProgressTo* clone() const override { return create(_duration, _to); }
    ProgressTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;
};

class ProgressFromTo : public ProgressAction {
public:
    static ProgressFromTo* create(float duration, float from, float to) {
        return makeAutoreleased<ProgressFromTo>(duration, from, to);
    }

    using ProgressAction::ProgressAction;

    ProgressFromTo* clone() const override { return create(_duration, _from, _to); }
    ProgressFromTo* reverse() const override { return create(_duration, _to, _from); }
};

}  // namespace engine
