#pragma once

#include "engine/foundation/Ref.h"
#include "engine/main-loop/ScheduleSelector.h"

namespace engine {

class Scheduler;

/// Fires after a delay and then at an interval, at most once for each step.
class Timer : public Ref {
public:
    /// The timer fires `repeat` + 1 times, or without end for `kRepeatForever`.
    void setupTimerWithInterval(float seconds, unsigned repeat, float delay);
    float getInterval() const { return _interval; }
    void setInterval(float seconds) { _interval = seconds; }

    /// The first step only arms the timer, and time left over after an interval is dropped.
    void update(float dt);
    virtual void trigger() = 0;
    virtual void cancel() = 0;

protected:
    float _elapsed = 0;

private:
    float _interval = 0;
    float _delay = 0;
    unsigned _repeat = 0;
    unsigned _timesExecuted = 0;
    bool _armed = false;
    bool _useDelay = false;
};

/// Calls a member function of a target that it does not own.
class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector(Scheduler& scheduler, ScheduleSelector selector, Ref* target)
        : _scheduler(scheduler), _selector(selector), _target(target) {}

    ScheduleSelector getSelector() const { return _selector; }
    void trigger() override;
    void cancel() override;

private:
    Scheduler& _scheduler;
    ScheduleSelector _selector;
    Ref* _target;
};

/// Calls a script function at every interval, until its scheduler entry is removed.
class TimerScriptHandler : public Timer {
public:
    bool initWithHandler(int handler, float seconds);
    int getScriptHandler() const { return _handler; }

    void trigger() override;
    void cancel() override {}

private:
    int _handler = 0;
};

}  // namespace engine
