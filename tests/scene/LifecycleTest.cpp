/*
 * Records the order in which nodes enter, leave and are cleaned up, and checks that handlers may
 * change the tree while that is going on. A script double writes each event as "name:event" and
 * then runs the reaction stored under that same text, which is how a test makes a change at an
 * exact moment. The fixed scenarios compare whole transcripts or draw orders. The last test makes
 * random changes from inside handlers and checks rules that must hold for any tree.
 */
#include <random>

#include "engine/scene/ProtectedNode.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

/// A parent "p" with the children "a", "b" and "c", not yet in the scene.
class LifecycleTest : public SceneTest {
protected:
    /// The events heard since the last call that end in `suffix`, as the names of their nodes.
    std::string take(const std::string& suffix) {
        Transcript names;
        std::istringstream words(script.heard.take());
        for (std::string word; words >> word;) {
            // The colon in a suffix matters: "a:entered" does not end in ":enter". Words that do
            // not match are dropped, since the transcript has already been emptied.
            if (word.ends_with(suffix)) names.add(word.substr(0, word.find(':')));
        }
        return names.take();
    }

    void enter() {
        scene().addChild(p);
        script.heard.take();
    }

    // Members are initialised in this order: the children need p as their parent. They are plain
    // pointers, so a test that needs a child after its removal cannot rely on the fixture to hold
    // it.
    ScriptDouble& script = installScript();
    RefPtr<ProtectedNode> p = probe<ProtectedNode>("p");
    Probe<Node>* a = probe("a", p);
    Probe<Node>* b = probe("b", p);
    Probe<Node>* c = probe("c", p);
};

TEST_F(LifecycleTest, ScriptsHearChildrenFirstAndCallbacksTheParentFirst) {
    b->removeFromParentAndCleanup(false);
    c->removeFromParentAndCleanup(false);
    p->addProtectedChild(b);
    p->setOnEnterCallback([&] { script.heard.add("(in)"); });
    p->setOnExitCallback([&] { script.heard.add("(out)"); });
    scene().addChild(p);
    // The callback precedes everything, scripts hear child a before p, and the protected child b
    // follows p. On the way out the callback falls between leaving and exit, and cleanup alone
    // starts with the parent.
    EXPECT_EQ(script.heard.take(), "(in) a:enter p:enter b:enter a:entered p:entered b:entered");
    p->removeFromParent();
    EXPECT_EQ(script.heard.take(),
              "a:leaving p:leaving b:leaving (out) a:exit p:exit b:exit p:cleanup a:cleanup b:cleanup");
}

TEST_F(LifecycleTest, WhatHandlersAddWhileEnteringIsEnteredOnce) {
    p->setOnEnterCallback([&] { probe("early", p); });
    script.reactions["a:enter"] = [&] { probe("during", p); };
    script.reactions["p:enter"] = [&] { p->addProtectedChild(probe("late")); };
    script.reactions["a:entered"] = [&] { probe("last", p); };
    scene().addChild(p);
    const std::string all = script.heard.peek();
    EXPECT_EQ(take(":enter"), "a b c early during p late last");
    // The first take() consumed the transcript, so the saved copy goes back in for the second
    // look.
    script.heard.add(all);
    // "last" joins when p has already entered, so it is entered at once, in the middle of the
    // round.
    EXPECT_EQ(take(":entered"), "a last b c early during p late");
}

TEST_F(LifecycleTest, WhatHandlersRemoveWhileEnteringIsExitedOnlyIfItWasEntered) {
    step();
    script.reactions["b:enter"] = [&] { p->removeAllChildrenWithCleanup(false); };
    scene().addChild(p);
    // c hears nothing because it was gone before its turn; a and b leave without ever having heard
    // "entered".
    EXPECT_EQ(script.heard.take(), "a:enter b:enter a:leaving a:exit b:leaving b:exit p:enter p:entered");
}

TEST_F(LifecycleTest, AParentRemovedWhileHalfEnteredEndsUpExited) {
    script.reactions["a:enter"] = [&] { p->removeFromParent(); };
    scene().addChild(p);
    EXPECT_EQ(take(":exit"), "a b c p");
    EXPECT_FALSE(p->isRunning());
}

TEST_F(LifecycleTest, AnExitHandlerMayRemoveItselfAndItsSiblings) {
    enter();
    drawOrder();
    script.reactions["b:leaving"] = [&] { a->removeFromParent(), b->removeFromParent(); };
    p->removeChild(b);
    EXPECT_EQ(script.heard.take(), "b:leaving a:leaving a:exit a:cleanup b:exit b:cleanup");
    EXPECT_EQ(drawOrder(), "p c");
}

TEST_F(LifecycleTest, AnExitHandlerMayGiveItsNodeANewHome) {
    enter();
    script.reactions["a:exit"] = [&] { a->removeFromParentAndCleanup(false), scene().addChild(a); };
    script.reactions["c:exit"] = [&] { p->addChild(b), probe("new", p); };
    p->removeAllChildren();
    // a is not cleaned up, since its handler had already given it to the scene.
    EXPECT_EQ(take(":cleanup"), "b c");
    EXPECT_EQ(drawOrder(), "p b new a");
    EXPECT_TRUE(a->isRunning() && b->isRunning());
}

TEST_F(LifecycleTest, AVisitMayRemoveAddAndReorderNodes) {
    enter();
    drawOrder();
    // A probe with onDraw is not recorded by itself, so b adds its own name. It does so last,
    // which also shows that b outlives its removal during the visit.
    b->onDraw = [&] {
        a->removeFromParent();
        b->removeFromParent();
        probe("new", p);
        c->setLocalZOrder(5);
        p->sortAllChildren();
        drawn.add(b->getName());
    };
    EXPECT_EQ(drawOrder(), "p a b new c");
    EXPECT_EQ(drawOrder(), "p new c");

    // Drops the fixture's own reference too, so the running visit has to get by without it.
    c->onDraw = [&] { p->removeFromParent(), p.reset(); };
    EXPECT_EQ(drawOrder(), "p new");
    EXPECT_EQ(drawOrder(), "");
}

TEST_F(SceneTest, RandomChangesFromHandlersLeaveTheTreeSound) {
    ScriptDouble& script = installScript();
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 8; ++i) {
        nodes.emplace_back(probe(std::to_string(i)));
    }
    // A fixed seed and a plain remainder repeat the same sequence on every run, so a failing round
    // can be reproduced.
    std::mt19937 random(1);
    const auto any = [&] { return nodes[random() % nodes.size()].get(); };
    const auto change = [&] {
        Node* node = any();
        if (random() % 8 == 0) return node->removeAllChildren();
        if (node->getParent()) return node->removeFromParent();
        Node* parent = any();
        (parent->isRunning() || !parent->getParent() ? parent : &scene())->addChild(node);
        // The chosen parent may be the node itself or one of its descendants. Such an addition is
        // refused, and the node goes to the scene instead.
        if (!node->getParent()) scene().addChild(node);
    };
    for (int round = 0; round < 20000; ++round) {
        for (const char* event : {":enter", ":entered", ":leaving", ":exit", ":cleanup"}) {
            script.reactions[any()->getName() + event] = change;
        }
        change();
        const std::string heard = script.heard.take();
        for (Node* node : nodes) {
            ASSERT_EQ(node->isRunning(), node->getScene() != nullptr)
                << round << ": " << node->getName() << ": " << heard;
            for (Node* other : nodes) {
                // The count must be 1 for the node's parent and 0 for all others, which rules out
                // duplicates and leftover entries alike.
                ASSERT_EQ(std::ranges::count(other->getChildren(), node), node->getParent() == other) << round;
            }
        }
        script.reactions.clear();
    }
}

}  // namespace
}  // namespace engine::test
