/*
 * Runs a frame's callbacks from `update`, whose phases come in a fixed order. Per-frame callbacks
 * sit in a multimap sorted by priority and timers in a list of targets; a hash map beside each
 * finds a target's entry, so container and map must change together. Callbacks may alter both
 * during the walk: per-frame entries are flagged and erased after it, while timers go at once and
 * `_steppingTarget` and `_nextTimer` keep the walk in place. The hand-over queue is the one part
 * guarded by a lock.
 */
#include "engine/main-loop/Scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/main-loop/SchedulerScriptHandlerEntry.h"
#include "engine/main-loop/Timer.h"

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // Done while the members still exist, because callbacks that die here may come back to
    // unschedule themselves. Functions still waiting in the hand-over queue are dropped without
    // running.
    unscheduleAll();
}

void Scheduler::update(float dt) {
    if (_updating) return;
    dt *= _timeScale;

    _updating = true;
    // Each range looks up its start afresh, so a callback at priority -1 that schedules another
    // target at priority 0 sees it run in the same frame.
    runPerFrameCallbacks(dt, kSystemPriority, -1);
    runPerFrameCallbacks(dt, 0, 0);
    runPerFrameCallbacks(dt, 1, std::numeric_limits<int>::max());
    runTimers(dt);
    _updating = false;
    eraseRemovedEntries();

    // `_updating` is false from here on, so script timers and handed-over functions can change
    // priorities and erase per-frame entries directly.
    runScriptTimers(dt);
    runHandedOverFunctions();
}

// Per-frame callbacks

void Scheduler::schedulePerFrame(Callback callback, const void* target, int priority, bool paused) {
    if (!callback || !target) return;
    if (const auto found = _perFrameByTarget.find(target); found != _perFrameByTarget.end()) {
        auto& [currentPriority, entry] = *found->second;
        // During an update the entry can't move, since the walk may stand on it. A target at
        // priority 0 that is scheduled again at 5 from a callback therefore stays at 0.
        if (currentPriority == priority || _updating) {
            // A removed entry may be that of a dead object at the same address.
            if (std::exchange(entry.removed, false)) entry.replacement = std::move(callback);
            entry.paused = paused;
            return;
        }
        unscheduleUpdate(target);
    }
    _perFrameByTarget[target] = _perFrame.emplace(priority, PerFrameEntry{std::move(callback), target, paused});
}

void Scheduler::unscheduleUpdate(const void* target) {
    const auto found = _perFrameByTarget.find(target);
    if (found == _perFrameByTarget.end()) return;
    // The walk holds a reference to the running entry and an iterator to its successor, so the
    // entry is flagged and left in the map.
    if (_updating) {
        if (!std::exchange(found->second->second.removed, true)) _removedTargets.push_back(target);
        return;
    }
    // The callback dies last, because the objects it holds may come back here as they die.
    const auto entry = _perFrame.extract(found->second);
    _perFrameByTarget.erase(found);
}

void Scheduler::runPerFrameCallbacks(float dt, int lowestPriority, int highestPriority) {
    const auto inRange = [&](PerFrameEntries::iterator position) {
        return position != _perFrame.end() && position->first <= highestPriority;
    };
    auto next = _perFrame.lower_bound(lowestPriority);
    for (bool more = inRange(next); more;) {
        // The successor is fixed before the call: an entry added ahead of it waits for the next frame.
        PerFrameEntry& entry = next->second;
        // Insertion leaves multimap iterators valid and nothing is erased during the walk, so
        // `next` survives whatever the callback does.
        more = inRange(++next);
        if (entry.replacement) entry.callback = std::exchange(entry.replacement, nullptr);
        if (!entry.paused && !entry.removed) entry.callback(dt);
    }
}

// Needs `_updating` to be false already, or `unscheduleUpdate` would leave the entries in place.
void Scheduler::eraseRemovedEntries() {
    while (!_removedTargets.empty()) {
        const void* target = _removedTargets.back();
        _removedTargets.pop_back();
        const auto found = _perFrameByTarget.find(target);
        // A target scheduled again since has its flag cleared and stays. One that was flagged
        // twice is listed twice, and the second lookup finds nothing.
        if (found != _perFrameByTarget.end() && found->second->second.removed) unscheduleUpdate(target);
    }
}

// Timers

void Scheduler::schedule(ScheduleSelector selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target) return;
    // The elapsed time is kept too: a timer 0.8 into an interval of 1 that is set to 0.5 fires at
    // its next step.
    if (Timer* existing = findTimer(selector, target)) return existing->setInterval(interval);

    const auto [found, isNew] = _timersByTarget.try_emplace(target);
    // A new target joins at the end, so one scheduled by a running timer is still reached in this
    // frame, which arms its timer.
    if (isNew) found->second = _timers.insert(_timers.end(), TargetTimers{target, paused, {}});
    RefPtr<TimerTargetSelector> timer = makeRef<TimerTargetSelector>(*this, selector, target);
    timer->setupTimerWithInterval(interval, repeat, delay);
    found->second->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(ScheduleSelector selector, const Ref* target) {
    if (selector) removeTimer(findTimer(selector, target), target);
}

bool Scheduler::isScheduled(ScheduleSelector selector, const Ref* target) const {
    return findTimer(selector, target) != nullptr;
}

TimerTargetSelector* Scheduler::findTimer(ScheduleSelector selector, const void* target) const {
    const auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) return nullptr;
    for (TimerTargetSelector* timer : found->second->timers) {
        if (timer->getSelector() == selector) return timer;
    }
    return nullptr;
}

void Scheduler::removeTimer(const TimerTargetSelector* timer, const void* target) {
    const auto found = _timersByTarget.find(target);
    if (found == _timersByTarget.end()) return;
    auto& timers = found->second->timers;
    const auto position = std::find(timers.begin(), timers.end(), timer);
    if (position == timers.end()) return;

    // Keeps the walk from skipping a timer. With A, B and C, `_nextTimer` is 2 while B runs;
    // removing A or B moves C to index 1, so the index drops to 1, while removing C leaves it
    // alone.
    if (&*found->second == _steppingTarget && std::cmp_less(position - timers.begin(), _nextTimer)) --_nextTimer;
    timers.erase(position);
    eraseIfIdle(found->second);
}

// The target being stepped stays even without timers, because `runTimers` still holds its
// iterator; the loop asks again once it has moved on.
void Scheduler::eraseIfIdle(TimerTargets::iterator timers) {
    if (!timers->timers.empty() || &*timers == _steppingTarget) return;
    _timersByTarget.erase(timers->target);
    _timers.erase(timers);
}

void Scheduler::runTimers(float dt) {
    for (auto target = _timers.begin(); target != _timers.end(); eraseIfIdle(target++)) {
        // Checked once for each target, so a timer that pauses its own target doesn't stop the
        // target's remaining timers in this frame.
        if (target->paused) continue;
        _steppingTarget = &*target;
        // The size is read anew each turn: timers added by a callback are stepped too, and
        // clearing the list ends the loop.
        for (_nextTimer = 0; _nextTimer < target->timers.size();) {
            const RefPtr<Timer> timer = target->timers[_nextTimer++];  // It may unschedule itself.
            timer->update(dt);
        }
        _steppingTarget = nullptr;
    }
}

// Script timers

unsigned Scheduler::scheduleScriptFunc(int handler, float interval, bool paused) {
    return _scriptEntries.emplace_back(makeRef<SchedulerScriptHandlerEntry>(handler, interval, paused))->getEntryId();
}

void Scheduler::unscheduleScriptEntry(unsigned entryId) {
    // Ids only grow, so the entries are in their order.
    const auto idOf = [](const SchedulerScriptHandlerEntry* entry) { return unsigned(entry->getEntryId()); };
    const auto found = std::ranges::lower_bound(_scriptEntries, entryId, {}, idOf);
    // Marked and not erased, because `runScriptTimers` may be walking the list by index. An
    // unknown id is ignored.
    if (found != _scriptEntries.end() && idOf(*found) == entryId) (*found)->markForDeletion();
}

void Scheduler::runScriptTimers(float dt) {
    // Newest first; shipped scripts rely on the order. A timer may empty the list, or add to its end.
    for (size_t i = _scriptEntries.size(); i-- > 0 && i < _scriptEntries.size();) {
        // The reference keeps the entry and its timer alive if the script clears the list during
        // the call.
        const RefPtr<SchedulerScriptHandlerEntry> entry = _scriptEntries[i];
        if (!entry->isMarkedForDeletion() && !entry->isPaused()) entry->getTimer()->update(dt);
    }
    std::erase_if(_scriptEntries, [](const auto& entry) { return entry->isMarkedForDeletion(); });
}

// Both kinds at once

void Scheduler::setPaused(const void* target, bool paused) {
    // Script timers have no target and are not affected; their paused flag is set when they are
    // created.
    if (const auto found = _timersByTarget.find(target); found != _timersByTarget.end()) found->second->paused = paused;
    if (const auto found = _perFrameByTarget.find(target); found != _perFrameByTarget.end()) {
        found->second->second.paused = paused;
    }
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (const auto found = _timersByTarget.find(target); found != _timersByTarget.end()) {
        found->second->timers.clear();
        eraseIfIdle(found->second);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAllWithMinPriority(int minimum) {
    // Collected first, because unscheduling erases from the containers read here. A target listed
    // twice finds nothing the second time.
    std::vector<const void*> targets;
    for (const TargetTimers& timers : _timers) {
        targets.push_back(timers.target);
    }
    for (auto entry = _perFrame.lower_bound(minimum); entry != _perFrame.end(); ++entry) {
        targets.push_back(entry->second.target);
    }
    for (const void* target : targets) {
        unscheduleAllForTarget(target);
    }
    // Script timers have no priority, so they all go, whatever the minimum.
    _scriptEntries.clear();
}

// Other threads

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    if (!function) return;
    const std::lock_guard lock(_handOverMutex);
    _handedOver.push_back(std::move(function));
    _hasHandedOver = true;
}

void Scheduler::runHandedOverFunctions() {
    // Read without the lock, so that a frame with nothing queued doesn't touch the mutex. A
    // function queued just after this check waits for the next update.
    if (!_hasHandedOver) return;
    std::vector<std::function<void()>> functions;
    {
        const std::lock_guard lock(_handOverMutex);
        functions.swap(_handedOver);
        _hasHandedOver = false;
    }
    // Called outside the lock, so that a function may hand over another without deadlock; that one
    // runs in the next update.
    for (const auto& function : functions) {
        function();
    }
}

}  // namespace engine
