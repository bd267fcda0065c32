/*
 * Steps actions by hand through the fixture's own manager and reads from probes and a call counter
 * what each update did. One test goes through the director instead. The later tests change the
 * manager's actions from within a step: they add, remove, nest updates, build chains and destroy
 * nodes, and then check that the other actions were stepped neither twice nor too little.
 */
#include "engine/actions/MoveActions.h"
#include "tests/actions/ActionTest.h"

namespace engine::test {
namespace {

using ActionManagerTest = ActionTest;

TEST_F(ActionManagerTest, TheFirstStepIgnoresItsTimeAndTheLastIsClamped) {
    const Probe* probe = run(Probe::create(2));
    // With a duration of 2 the steps give 0, 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75, and 8.5 / 2 is
    // clamped to 1. The fifth tick finds the action gone.
    tick({0.5f, 0.5f, 1, 7, 1});
    EXPECT_THAT(probe->updates, near({0, 0.25f, 0.75f, 1}));
    EXPECT_EQ(probe->stops, 1);
    // The manager has let go of the node once its last action is over.
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(runToEnd(Probe::create(0)), 2);
}

TEST_F(ActionManagerTest, TheDirectorStepsTheActionsOfRunningNodesOnly) {
    node->runAction(MoveBy::create(1, {10, 0}));
    advance(2, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2::ZERO);
    scene().addChild(node);
    advance(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(5, 0));
}

TEST_F(ActionManagerTest, RemovesByTagWithoutStopping) {
    const std::vector probes = {Probe::create(), Probe::create(), Probe::create(), Probe::create()};
    for (Probe* probe : probes)
        run(probe)->setTag(5);
    // Removal by tag compares the original target too, so this probe survives both calls below,
    // while the lookup by tag still finds it. Of four, one goes first and then two.
    probes[1]->setOriginalTarget(&scene());

    manager->removeActionByTag(5, node);
    EXPECT_EQ(running(), 3);
    manager->removeAllActionsByTag(5, node);
    EXPECT_EQ(manager->getActionByTag(5, node), probes[1]);
    for (const Probe* probe : probes)
        EXPECT_EQ(probe->stops, 0);

    tick({0, 1});
    EXPECT_EQ(running(), 0) << "a finished action leaves even though its original target was changed";
}

TEST_F(ActionManagerTest, PausingAllAnswersOnlyThoseThatWereRunning) {
    const std::vector nodes = {Node::create(), Node::create(), Node::create()};
    const std::vector probes = {Probe::create(), Probe::create(), Probe::create()};
    for (int i = 0; i < 3; ++i)
        manager->addAction(probes[i], nodes[i], /*paused*/ i == 1);
    // The node already runs when this action comes, and it still counts as running despite the
    // flag.
    manager->addAction(countCall(), nodes[0], /*paused*/ true);

    const Vector<Node*> paused = manager->pauseAllRunningActions();
    EXPECT_THAT(paused, testing::ElementsAre(nodes[0], nodes[2]));
    tick({1});
    manager->resumeTargets(paused);
    tick({1});
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(probes[1]->updates, testing::IsEmpty());
    // The tick during the pause left no trace: the step after resuming is the first one.
    EXPECT_THAT(probes[2]->updates, near({0}));
}

TEST_F(ActionManagerTest, AStepMayAddAndRemoveActionsAroundItself) {
    Probe* earlier = run(Probe::create());
    run(CallFunc::create([&] {
        manager->removeAction(earlier);
        run(countCall());
        manager->addAction(countCall(), Node::create(), false);
        // The nested update adds no step to `later`, which is stepped once in all. Both new calls
        // still run within this tick.
        manager->update(1);
    }));
    const Probe* later = run(Probe::create());
    tick({1});
    EXPECT_EQ(calls, 2);
    EXPECT_THAT(later->updates, near({0}));
    EXPECT_EQ(running(), 1);
}

TEST_F(ActionManagerTest, AnActionThatReplacesItselfRunsOnceAFrame) {
    std::function<void()> again = [&] {
        manager->removeAllActionsFromTarget(node);
        run(makeRef<CallFunc>(again).get());
        ++calls;
    };
    // The temporary reference ends with the statement, which leaves the action to the manager. The
    // callback then removes the very action that is running it.
    run(makeRef<CallFunc>(again).get());
    tick({1, 1, 1});
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionManagerTest, AChainOfInstantActionsGoesOnInTheNextUpdate) {
    // The first call and the one it starts come before the chain.
    constexpr int kEachUpdate = ActionManager::kMostChainedStarts + 2;
    for (const bool onNewNodes : {false, true}) {
        calls = 0;
        std::function<void()> next = [&] {
            ++calls;
            // The chain must be cut off both when it stays on one node and when each link brings a
            // new node.
            manager->addAction(makeRef<CallFunc>(next).get(), onNewNodes ? Node::create() : node.get(), false);
        };
        run(makeRef<CallFunc>(next).get());
        const RefPtr<Probe> bystander = run(Probe::create());
        tick({1});
        EXPECT_EQ(calls, kEachUpdate);
        EXPECT_EQ(bystander->updates.size(), 1u);
        tick({1});
        EXPECT_EQ(calls, 2 * kEachUpdate);
        // The chain never ends by itself, and its calls refer to `next`, which goes out of scope
        // here.
        manager->removeAllActions();
    }

    // Many starts from one step make no chain: all of them run at once.
    calls = 0;
    run(CallFunc::create([&] {
        for (int i = 0; i < 3 * ActionManager::kMostChainedStarts; ++i)
            manager->addAction(countCall(), Node::create(), false);
    }));
    tick({1});
    EXPECT_EQ(calls, 3 * ActionManager::kMostChainedStarts);
}

TEST_F(ActionManagerTest, ANodeReleasedByTheUpdateMayStopTheNextNode) {
    struct Saboteur : Node {
        ~Saboteur() override { onDeath(); }
        std::function<void()> onDeath;
    };
    auto saboteur = makeRef<Saboteur>();
    // Runs in the middle of the update. After the reset below the manager holds the node alone,
    // and letting go of it when `Hide` ends destroys it.
    saboteur->onDeath = [&] { manager->removeAllActionsFromTarget(node); };
    manager->addAction(Hide::create(), saboteur, false);
    saboteur.reset();
    const Probe* victim = run(Probe::create());
    manager->addAction(countCall(), Node::create(), false);

    tick({1});
    EXPECT_THAT(victim->updates, testing::IsEmpty());
    // The node after the victim still gets its step.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine::test
