/*
 * Supplies a duration and nothing else; Spawn uses it to pad the shorter of two actions.
 */
#pragma once

#include "engine/actions/Action.h"

namespace engine {

/// Waits and changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration) { return makeAutoreleased<DelayTime>(duration); }

    using ActionInterval::ActionInterval;

    DelayTime* clone() const override { return create(_duration); }
    // A wait looks the same backwards, so a copy will do.
    DelayTime* reverse() const override { return clone(); }
};

}  // namespace engine
