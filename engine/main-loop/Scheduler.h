#pragma once

#include <atomic>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/main-loop/ScheduleSelector.h"

namespace engine {

class SchedulerScriptHandlerEntry;
class TimerTargetSelector;

/// Runs what is due in a frame, in this order: per-frame callbacks by priority, the timers of each target, script
/// timers, and the functions handed over by other threads.
///
/// Any callback may schedule and unschedule anything. Targets are not owned: each must unschedule itself before it
/// dies.
class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    /// Runs before everything else; reserved for the action manager.
    static constexpr int kSystemPriority = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler() override;

    void update(float dt);
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    // Per-frame callbacks: one for each target, smaller priorities first.

    /// A target that already has a callback keeps it, unless the priority differs and no update is running.
    void schedulePerFrame(Callback callback, const void* target, int priority, bool paused);
    template <typename Target>
    void scheduleUpdate(Target* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void unscheduleUpdate(const void* target);

    // Timers

    /// Scheduling a selector again changes only its interval. `paused` counts only for a target's first timer.
    void schedule(ScheduleSelector selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void schedule(ScheduleSelector selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0, paused);
    }
    void unschedule(ScheduleSelector selector, const Ref* target);
    bool isScheduled(ScheduleSelector selector, const Ref* target) const;

    /// Takes over the handler, and answers the id by which to unschedule it.
    unsigned scheduleScriptFunc(int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned entryId);

    // Both kinds at once

    void pauseTarget(const void* target) { setPaused(target, true); }
    void resumeTarget(const void* target) { setPaused(target, false); }
    void unscheduleAllForTarget(const void* target);
    /// Spares only the per-frame callbacks below `minimum` whose targets have no timer.
    void unscheduleAllWithMinPriority(int minimum);
    void unscheduleAll() { unscheduleAllWithMinPriority(kSystemPriority); }

    /// Runs the function at the end of the next update. The one operation that any thread may call.
    void performFunctionInMainThread(std::function<void()> function);

private:
    friend class TimerTargetSelector;

    struct PerFrameEntry {
        Callback callback;
        const void* target;
        bool paused;
        bool removed = false;  ///< Unscheduled during an update, which erases it afterwards.
        Callback replacement;  ///< Takes over before the next call, since `callback` may be running.
    };
    /// Equal priorities keep their order of arrival.
    using PerFrameEntries = std::multimap<int, PerFrameEntry>;

    struct TargetTimers {
        const void* target;
        bool paused;
        std::vector<RefPtr<TimerTargetSelector>> timers;
    };
    using TimerTargets = std::list<TargetTimers>;

    void runPerFrameCallbacks(float dt, int lowestPriority, int highestPriority);
    void runTimers(float dt);
    void eraseRemovedEntries();
    void runScriptTimers(float dt);
    void runHandedOverFunctions();

    void setPaused(const void* target, bool paused);
    TimerTargetSelector* findTimer(ScheduleSelector selector, const void* target) const;
    void removeTimer(const TimerTargetSelector* timer, const void* target);
    void eraseIfIdle(TimerTargets::iterator timers);

    float _timeScale = 1;

    PerFrameEntries _perFrame;
    std::unordered_map<const void*, PerFrameEntries::iterator> _perFrameByTarget;
    std::vector<const void*> _removedTargets;
    bool _updating = false;

    TimerTargets _timers;
    std::unordered_map<const void*, TimerTargets::iterator> _timersByTarget;
    const TargetTimers* _steppingTarget = nullptr;
    size_t _nextTimer = 0;  ///< Among the timers of `_steppingTarget`.

    std::vector<RefPtr<SchedulerScriptHandlerEntry>> _scriptEntries;

    std::mutex _handOverMutex;
    std::vector<std::function<void()>> _handedOver;
    std::atomic<bool> _hasHandedOver = false;
};

}  // namespace engine
