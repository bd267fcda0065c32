/*
 * Adds up time until a delay or an interval is reached, then fires through `trigger`, and calls
 * `cancel` when the repeats are used up. Subclasses decide what is called and how the timer ends.
 */
#include "engine/main-loop/Timer.h"

#include "engine/foundation/ScriptEngine.h"
#include "engine/main-loop/Scheduler.h"

namespace engine {

void Timer::setupTimerWithInterval(float seconds, unsigned repeat, float delay) {
    _interval = seconds;
    _repeat = repeat;
    _delay = delay;
    _useDelay = delay > 0;
    _armed = false;
}

void Timer::update(float dt) {
    if (!_armed) {
        _armed = true;
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }

    _elapsed += dt;
    if (_elapsed >= (_useDelay ? _delay : _interval)) {
        trigger();
        // Cleared after `trigger`, which passes the elapsed time on. Time beyond the delay counts
        // towards the first interval: a delay of 1 reached at 1.25 leaves 0.25.
        _elapsed = _useDelay ? _elapsed - _delay : 0;
        _useDelay = false;
        ++_timesExecuted;
    }
    // With a repeat of 0, the first firing makes the count 1 and ends the timer.
    if (_repeat != kRepeatForever && _timesExecuted > _repeat) cancel();
}

void TimerTargetSelector::trigger() {
    if (_selector) _selector(*_target, _elapsed);
}

void TimerTargetSelector::cancel() {
    // Not by selector: the last firing may have scheduled a successor under the same one.
    _scheduler.removeTimer(this, _target);
}

bool TimerScriptHandler::initWithHandler(int handler, float seconds) {
    _handler = handler;
    setupTimerWithInterval(seconds, kRepeatForever, 0);
    return true;
}

void TimerScriptHandler::trigger() {
    if (_handler == 0) return;
    ScriptEngineManager::sendEvent(ScriptEventType::Schedule, ScheduleEventData{_handler, _elapsed});
}

}  // namespace engine
