/*
 * Pairs a script handler with the timer that calls it, and with the flags that the scheduler
 * checks before stepping that timer.
 */
#pragma once

#include "engine/foundation/RefPtr.h"
#include "engine/foundation/ScriptHandlerEntry.h"
#include "engine/main-loop/Timer.h"

namespace engine {

/// A script function on a timer. Its end releases the function.
class SchedulerScriptHandlerEntry : public ScriptHandlerEntry {
public:
    SchedulerScriptHandlerEntry(int handler, float interval, bool paused)
        : ScriptHandlerEntry(handler), _paused(paused) {
        _timer->initWithHandler(handler, interval);
    }

    TimerScriptHandler* getTimer() const { return _timer; }
    bool isPaused() const { return _paused; }
    bool isMarkedForDeletion() const { return _markedForDeletion; }
    // Sets a flag, so that a script can unschedule its own timer while it runs; the scheduler
    // erases the entry after its walk.
    void markForDeletion() { _markedForDeletion = true; }

private:
    RefPtr<TimerScriptHandler> _timer = makeRef<TimerScriptHandler>();
    bool _paused;
    bool _markedForDeletion = false;
};

}  // namespace engine
