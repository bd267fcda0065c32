/*
 * Tests the actions that wrap other actions. `pathOf` drives an action directly by progress,
 * without the manager, and records positions, while `run`, `tick` and `runToEnd` go through the
 * manager with real frame times. Probes show which progress values reach an inner action, and the
 * call counter shows how often an instant one fires.
 */
#include "engine/actions/MoveActions.h"
#include "engine/actions/composite/DelayTime.h"
#include "engine/actions/composite/Repeat.h"
#include "engine/actions/composite/ReverseTime.h"
#include "engine/actions/composite/Sequence.h"
#include "engine/actions/composite/Spawn.h"
#include "engine/actions/composite/Speed.h"
#include "engine/actions/composite/TargetedAction.h"
#include "engine/actions/easing/EaseActions.h"
#include "tests/actions/ActionTest.h"

namespace engine::test {
namespace {

class CompositeTest : public ActionTest {
protected:
    /// Where the action has moved the node, from the origin, at each progress in turn.
    std::vector<float> pathOf(Action* action, std::initializer_list<float> times) {
        // Each call starts from the origin, so one action can be driven several times. The result
        // is a flat list of x and y in turn.
        node->setPosition(Vec2::ZERO);
        action->startWithTarget(node);
        std::vector<float> path;
        for (const float t : times) {
            action->update(t);
            path.insert(path.end(), {node->getPositionX(), node->getPositionY()});
        }
        return path;
    }

    // The two moves differ in axis and duration so that a position tells how far each of them has
    // got.
    static MoveBy* right() { return MoveBy::create(1, {10, 0}); }
    static MoveBy* up() { return MoveBy::create(3, {0, 30}); }
};

TEST_F(CompositeTest, ASequenceCompletesEachPartEvenWhenTimeJumpsOverIt) {
    const std::vector parts = {Probe::create(1), Probe::create(1), Probe::create(2)};
    run(Sequence::create(parts[0], parts[1], countCall(), parts[2], nullptr));
    // The parts last 1, 1 and 2 seconds around an instant call. The jump to second 3 completes the
    // first part, gives the second only its final 1, fires the call and leaves the third at 1 / 2.
    tick({0, 3, 1});
    EXPECT_THAT(parts[0]->updates, near({0, 1}));
    EXPECT_THAT(parts[1]->updates, near({1}));
    EXPECT_THAT(parts[2]->updates, near({0.5f, 1}));
    for (const Probe* part : parts)
        EXPECT_EQ(part->stops, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(CompositeTest, ASequenceDrivenBackwardsRewindsItsSecondPart) {
    Probe* second = Probe::create();
    // Progress 0.75 of two equal parts is the middle of the second. Going back to 0.25 sends that
    // part to 0 and stops it.
    pathOf(Sequence::create(Probe::create(), second), {0.75f, 0.25f});
    EXPECT_THAT(second->updates, near({0.5f, 0}));
    EXPECT_EQ(second->stops, 1);
}

TEST_F(CompositeTest, ClonesAndReversesFollowTheirPaths) {
    struct Case {
        ActionInterval* action;
        std::vector<float> forward;
        std::vector<float> backward;
    };
    // The sequence takes 1 + 3 = 4 seconds. Progress 0.125 is 0.5 seconds, half of `right`, so x
    // is 5; progress 0.5 is 2 seconds, one of them in `up`, so y is 10. Reversed, `up` comes
    // first: the same 0.5 seconds give y -5. The spawn takes the longer duration, 3, so 0.125 is
    // 0.375 seconds and both coordinates are 3.75.
    const Case cases[] = {
        {Sequence::create(right(), up()), {5, 0, 10, 10, 10, 30}, {0, -5, 0, -20, -10, -30}},
        {Sequence::create(right()), {1.25f, 0, 5, 0, 10, 0}, {-1.25f, 0, -5, 0, -10, 0}},
        {Spawn::create(right(), up()), {3.75f, 3.75f, 10, 15, 10, 30}, {0, -3.75f, 0, -15, -10, -30}},
        {Repeat::create(right(), 3), {3.75f, 0, 15, 0, 30, 0}, {-3.75f, 0, -15, 0, -30, 0}},
        {ReverseTime::create(right()), {8.75f, 0, 5, 0, 0, 0}, {1.25f, 0, 5, 0, 10, 0}},
        {TargetedAction::create(node, right()), {1.25f, 0, 5, 0, 10, 0}, {-1.25f, 0, -5, 0, -10, 0}},
    };
    for (const auto& [action, forward, backward] : cases) {
        SCOPED_TRACE(typeid(*action).name());
        EXPECT_THAT(pathOf(action, {0.125f, 0.5f, 1}), near(forward));
        EXPECT_THAT(pathOf(action->clone(), {0.125f, 0.5f, 1}), near(forward));
        EXPECT_THAT(pathOf(action->reverse(), {0.125f, 0.5f, 1}), near(backward));
    }
}

TEST_F(CompositeTest, InstantActionsRunOnceInsideAnyComposite) {
    // A spawn of calls inside a repeat fires in full, 2 * 2 = 4, unlike a bare call inside a
    // repeat, which has its own test below.
    const std::pair<Action*, int> cases[] = {
        {Sequence::create(countCall(), countCall()), 2},
        {Spawn::create(countCall()), 1},
        {Spawn::create(countCall(), countCall(), countCall()), 3},
        {Spawn::create(countCall(), right()), 1},
        {TargetedAction::create(node, countCall()), 1},
        {ReverseTime::create(countCall()), 1},
        {Repeat::create(Spawn::create(countCall(), countCall()), 2), 4},
    };
    for (const auto& [action, expected] : cases) {
        calls = 0;
        runToEnd(action);
        EXPECT_EQ(calls, expected) << typeid(*action).name();
    }
}

TEST_F(CompositeTest, RepeatRunsAnIntervalExactlyAsOftenAsAsked) {
    for (const float duration : {0.1f, 0.2f, 0.3f, 0.7f}) {
        for (int times = 1; times <= 12; ++times) {
            calls = 0;
            // The call comes first in the sequence, so even a surplus run that merely starts would
            // be counted. Durations such as 0.1 have no exact float value, and the summed frame
            // times must not add or lose a run.
            runToEnd(Repeat::create(Sequence::create(countCall(), DelayTime::create(duration)), times), kFrameTime);
            EXPECT_EQ(calls, times) << duration;
        }
    }
    // Zero repeats end in the first step without moving the node.
    EXPECT_EQ(runToEnd(Repeat::create(right(), 0)), 1);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
}

TEST_F(CompositeTest, RepeatRunsAnInstantActionOneTimeFewer) {
    for (const auto& [times, expected] : {std::pair(0, 0), {1, 0}, {3, 2}}) {
        calls = 0;
        // Goes through a clone, so the count must survive cloning as well.
        runToEnd(Repeat::create(countCall(), times)->clone());
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(CompositeTest, RepeatForeverCarriesTheOverrunIntoTheNextRun) {
    Probe* probe = Probe::create();
    run(RepeatForever::create(probe));
    // At 1.2 seconds the first run gets its final 1, and the next starts at 0 and goes on to 0.2.
    // Adding 2.3 gives 2.5: that run ends, and only the fraction 0.5 is carried over, so the whole
    // run in between is skipped.
    tick({0, 0.8f, 0.4f, 2.3f});
    EXPECT_THAT(probe->updates, near({0, 0.8f, 1, 0, 0.2f, 1, 0, 0.5f}));
    EXPECT_EQ(running(), 1);
}

TEST_F(CompositeTest, SpeedScalesTimeFromTheNextStep) {
    Probe* probe = Probe::create();
    Speed* speed = run(Speed::create(probe, 2));
    // At speed 2, 0.25 seconds count as 0.5. At speed 0.5, each later tick of 0.5 adds 0.25, and
    // the progress made so far stays.
    tick({0, 0.25f});
    speed->setSpeed(0.5f);
    tick({0.5f, 0.5f});
    EXPECT_THAT(probe->updates, near({0, 0.5f, 0.75f, 1}));
    EXPECT_EQ(probe->stops, 1);
}

TEST_F(CompositeTest, ATargetedActionDrivesItsForcedTarget) {
    Node* other = Node::create();
    runToEnd(TargetedAction::create(other, right()));
    // Without a forced target the move does not fall back on `node`, although the wrapper runs
    // there.
    runToEnd(TargetedAction::create(nullptr, right()));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
}

TEST_F(CompositeTest, AWrapperHasNoCloneOrReverseWhenItsPartHasNone) {
    // This action answers null for both clone and reverse, and each wrapper has to pass that on
    // instead of wrapping a null.
    CircleBy* circle = CircleBy::create(1, {0, 0}, {1, 0}, 1, false);
    for (const Action* wrapper : std::initializer_list<Action*>{
             Sequence::create(right(), circle), Spawn::create(circle, up()), Repeat::create(circle, 2),
             RepeatForever::create(circle), Speed::create(circle, 1), TargetedAction::create(node, circle),
             EaseSineIn::create(circle), EaseIn::create(circle, 2), EaseBezierAction::create(circle)}) {
        EXPECT_EQ(wrapper->clone(), nullptr) << typeid(*wrapper).name();
        EXPECT_EQ(wrapper->reverse(), nullptr) << typeid(*wrapper).name();
    }
    // Null comes from creation itself here, as it does for a sequence without parts.
    EXPECT_EQ(ReverseTime::create(circle), nullptr);
    EXPECT_EQ(Sequence::create(Vector<FiniteTimeAction*>()), nullptr);
}

TEST_F(CompositeTest, ARepeatRefusesToRunInsideItself) {
    Repeat* repeat = Repeat::create(right(), 2);
    RepeatForever* forever = RepeatForever::create(repeat);
    // The loop is hidden behind a spawn, an ease, a targeted action and `forever`, whose inner
    // action is `repeat`. The call is refused and `right` stays, so the node ends at 2 * 10 = 20.
    repeat->setInnerAction(Spawn::create(up(), EaseSineIn::create(TargetedAction::create(node, forever))));
    forever->setInnerAction(forever);
    EXPECT_EQ(forever->getInnerAction(), repeat);
    runToEnd(repeat);
    EXPECT_THAT(xy(node->getPosition()), near({20, 0}));
}

TEST_F(CompositeTest, ACallbackMayDropTheActionThatIsCallingIt) {
    Repeat* repeat = nullptr;
    // The lambda captures the variable by reference because the repeat does not exist yet. The
    // sequence is not autoreleased, so the repeat alone keeps it, and the callback drops it during
    // its own step.
    repeat =
        Repeat::create(makeRef<Sequence>(*CallFunc::create([&] { repeat->setInnerAction(nullptr); }), *right()), 3);
    EXPECT_EQ(runToEnd(repeat), 1);
}

}  // namespace
}  // namespace engine::test
