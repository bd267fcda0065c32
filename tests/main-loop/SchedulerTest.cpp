/*
 * Steps a scheduler by hand and compares the order of its callbacks with a transcript of words.
 * Callbacks built by the fixture write into that transcript, as does a script engine installed for
 * the test, so native and script timers appear in one sequence. A timer spends its first update
 * starting its clock, which is why many tests step once before they expect anything. Several
 * callbacks alter the schedule while it is being run.
 */
#include "engine/main-loop/Scheduler.h"

#include <gmock/gmock.h>

#include <thread>

#include "engine/foundation/ScriptEngine.h"
#include "tests/support/IdleScriptEngine.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

using ::testing::FloatNear;
using ::testing::Pointwise;

/// Has two timer methods, whose bodies each test supplies.
struct Target : Ref {
    void first(float elapsed) { onFirst(elapsed); }
    void second(float elapsed) { onSecond(elapsed); }

    std::function<void(float)> onFirst;
    std::function<void(float)> onSecond;
};

/// Writes down the timers that reach a script, and the handlers let go.
struct RecordingScriptEngine : test::IdleScriptEngine {
    explicit RecordingScriptEngine(Transcript& heard) : heard(heard) {}

    int sendEvent(ScriptEvent* event) override {
        // The cast is unchecked, so tests on this fixture must raise no script events but those of
        // the scheduler.
        heard.add("script" + std::to_string(static_cast<ScheduleEventData*>(event->data)->handler));
        return 1;
    }
    void removeScriptHandler(int handler) override { heard.add("free" + std::to_string(handler)); }

    Transcript& heard;
};

class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() { ScriptEngineManager::getInstance()->setScriptEngine(new RecordingScriptEngine(heard)); }
    // The body of a destructor runs before the members are destroyed, so the instance goes while
    // `heard`, to which its engine refers, still exists.
    ~SchedulerTest() override { ScriptEngineManager::destroyInstance(); }

    Scheduler::Callback says(const std::string& word, std::function<void()> then = {}) {
        return [this, word, then](float) {
            if (then) then();
            heard.add(word);  // After `then`, to show that a running callback is never destroyed.
        };
    }
    std::string step() {
        scheduler.update(1);
        return heard.take();
    }

    Transcript heard;
    Target a, b, c, d;
    // Declared last and therefore destroyed first, while the targets and the transcript its
    // callbacks use are still there.
    Scheduler scheduler;
};

TEST_F(SchedulerTest, TimersFireAfterTheirDelayAndThenAtTheirInterval) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        float dt;
        std::vector<float> elapsedAtEachStep;  ///< 0 where the timer does not fire.
    };
    // In the first row a repeat of 2 gives three firings. In the third, the timer fires at 0.4 for
    // a delay of 0.3 and carries the 0.1 over, so it next fires at 0.1 + 5 * 0.2 = 1.1. In the
    // fourth, the 0.5 beyond the interval is dropped: carried over, it would make the timer fire
    // one step sooner. In the last, a step of ten intervals still fires once.
    const Case cases[] = {
        {1, 2, 0, 0.5f, {0, 0, 1, 0, 1, 0, 1, 0, 0, 0}},
        {0, kRepeatForever, 0, 0.5f, {0, 0.5f, 0.5f, 0.5f}},
        {1, kRepeatForever, 0.3f, 0.2f, {0, 0, 0.4f, 0, 0, 0, 0, 1.1f, 0}},
        {1, kRepeatForever, 0, 0.75f, {0, 0, 1.5f, 0, 1.5f}},
        {1, 0, 0, 10, {0, 10, 0}},
    };
    for (const Case& each : cases) {
        std::vector<float> seen;
        a.onFirst = [&](float elapsed) { seen.back() = elapsed; };
        scheduler.schedule(&Target::first, &a, each.interval, each.repeat, each.delay, false);
        while (seen.size() < each.elapsedAtEachStep.size()) {
            // Goes in before the update so that a firing timer can overwrite it; a silent one
            // leaves the 0.
            seen.push_back(0);
            scheduler.update(each.dt);
        }
        EXPECT_THAT(seen, Pointwise(FloatNear(1e-5f), each.elapsedAtEachStep));
        // A timer with a limited repeat has to remove itself after its last firing.
        EXPECT_EQ(scheduler.isScheduled(&Target::first, &a), each.repeat == kRepeatForever);
        // The callback refers to `seen`, which ends with this pass, so the timer must not outlive
        // it.
        scheduler.unscheduleAll();
    }
}

TEST_F(SchedulerTest, RunsPrioritiesThenTimersThenScriptsThenHandedOverFunctions) {
    a.onFirst = says("timer");
    scheduler.schedule(&Target::first, &a, 0, false);
    const unsigned firstScript = scheduler.scheduleScriptFunc(1, 0, false);
    scheduler.scheduleScriptFunc(2, 0, false);
    scheduler.scheduleScriptFunc(3, 0, true);
    scheduler.schedulePerFrame(says("5a"), &a, 5, false);
    scheduler.schedulePerFrame(says("5b"), &b, 5, false);
    scheduler.schedulePerFrame(says("0"), &c, 0, false);
    scheduler.schedulePerFrame(says("-1"), &d, -1, false);
    // The timer and the scripts are silent here because this update merely starts their clocks.
    // Equal priorities keep the order in which they were added.
    EXPECT_EQ(step(), "-1 0 5a 5b");

    std::thread([&] {
        scheduler.performFunctionInMainThread([&] {
            heard.add("handed");
            // Queued while the queue is being worked through, so it waits for the next update.
            scheduler.performFunctionInMainThread([&] { heard.add("later"); });
        });
    }).join();
    // Scripts run from the newest to the oldest; the third was scheduled paused and stays silent.
    EXPECT_EQ(step(), "-1 0 5a 5b timer script2 script1 handed");

    scheduler.pauseTarget(&a);
    scheduler.unscheduleScriptEntry(firstScript);
    // Pausing the target silences both its timer and its 5a. The removed script's handler is freed
    // when the scripts have their turn, not at the call.
    EXPECT_EQ(step(), "-1 0 5b script2 free1 later");
}

TEST_F(SchedulerTest, TimeScaleReachesCallbacksAndReschedulingChangesOnlyTheInterval) {
    std::vector<float> seen;
    a.onFirst = [&](float elapsed) { seen.push_back(elapsed); };
    scheduler.setTimeScale(0.5f);
    scheduler.schedule(&Target::first, &a, 100, 1, 0, false);
    // Just the interval of 0 is taken over. The repeat stays at 1, which gives two firings, and
    // neither the delay of 100 nor the pause applies. Each firing sees 1 s * 0.5 = 0.5.
    scheduler.schedule(&Target::first, &a, 0, kRepeatForever, 100, true);
    for (int i = 0; i < 5; ++i) {
        step();
    }
    EXPECT_EQ(seen, (std::vector{0.5f, 0.5f}));
}

TEST_F(SchedulerTest, TimersMayRemoveThemselvesAndEachOther) {
    a.onFirst = says("a1", [&] { scheduler.unschedule(&Target::first, &a); });
    a.onSecond = says("a2", [&] { scheduler.unscheduleAllForTarget(&b); });
    // `b.onSecond` stays empty, so calling it would throw; a2 has to remove both timers of `b`
    // before their turn.
    b.onFirst = says("b");
    c.onFirst = says("c1", [&] { scheduler.unscheduleAll(); });
    c.onSecond = says("c2");
    for (Target* target : {&a, &b, &c}) {
        scheduler.schedule(&Target::first, target, 0, false);
        scheduler.schedule(&Target::second, target, 0, false);
    }
    step();
    EXPECT_EQ(step(), "a1 a2 c1");
    EXPECT_EQ(step(), "");
}

TEST_F(SchedulerTest, AFinishedTimerSparesTheSuccessorThatItScheduled) {
    a.onFirst = says("once", [&] {
        scheduler.unschedule(&Target::first, &a);
        // Same target and same method as the timer now finishing, whose own removal must not take
        // this one away. It fires in the very next step, so its clock starts in the update that
        // scheduled it.
        scheduler.schedule(&Target::first, &a, 0, 0, 0, false);
    });
    scheduler.schedule(&Target::first, &a, 0, 0, 0, false);
    step();
    EXPECT_EQ(step(), "once");
    EXPECT_EQ(step(), "once");
}

TEST_F(SchedulerTest, PerFrameCallbacksMayChangeTheListWhileItRuns) {
    // Runs inside the first callback. Removing `b` takes effect at once, the change to `c` is
    // refused, and `d` joins the pass under way. The replacement for `a` waits for the next pass
    // but keeps its place ahead of `c`.
    const auto meddle = [&] {
        scheduler.unscheduleUpdate(&b);
        scheduler.schedulePerFrame(says("ignored"), &c, -9, false);
        scheduler.schedulePerFrame(says("added"), &d, 7, false);
        scheduler.unscheduleUpdate(&a);
        scheduler.schedulePerFrame(says("revived"), &a, 0, false);
    };
    scheduler.schedulePerFrame(says("a", meddle), &a, 0, false);
    scheduler.schedulePerFrame(says("b"), &b, 0, false);
    scheduler.schedulePerFrame(says("c"), &c, 0, false);
    EXPECT_EQ(step(), "a c added");
    EXPECT_EQ(step(), "revived c added");

    // Outside an update the same request is honoured: `c` gets both the new callback and the new
    // priority.
    scheduler.schedulePerFrame(says("moved"), &c, -9, false);
    EXPECT_EQ(step(), "moved revived added");
}

TEST_F(SchedulerTest, AMinimumPrioritySparesOnlyEarlierTargetsWithoutTimers) {
    scheduler.schedulePerFrame(says("a"), &a, -2, false);
    scheduler.schedulePerFrame(says("b"), &b, -1, false);
    scheduler.schedule(&Target::first, &b, 9, false);
    scheduler.schedulePerFrame(says("c"), &c, 0, false);
    scheduler.scheduleScriptFunc(4, 0, false);
    // The limit itself is included, so `c` goes. `b` lies below it but is removed as well, because
    // it has a timer.
    scheduler.unscheduleAllWithMinPriority(0);
    EXPECT_EQ(step(), "free4 a");
}

}  // namespace
}  // namespace engine::test
