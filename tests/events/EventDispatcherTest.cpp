/*
 * Checks the order in which the event dispatcher calls its listeners, and what changes made during
 * a dispatch do to that order. The fixture's listeners add a word to one shared transcript, and
 * `send` dispatches a custom event and takes the words gathered since the last take, so an
 * expected string is the exact order of calls. Listeners come out of the factory unfiled; a test
 * files them under a fixed priority or with a scene node.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

class EventDispatcherTest : public EngineTest {
protected:
    // Word and `then` are captured by value because the callback outlives this call. The word is
    // added before `then` runs, so whatever a nested dispatch writes comes after it.
    EventListener* listener(const std::string& word, std::function<void()> then = {}, const char* event = "ping") {
        return EventListenerCustom::create(event, [this, word, then](EventCustom*) {
            heard.add(word);
            if (then) then();
        });
    }
    EventListener* addFixed(int priority, EventListener* listener) {
        dispatcher().addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }
    Node* addNode(Node& parent, const std::string& word, int z = 0) {
        Node* node = Node::create();
        dispatcher().addEventListenerWithSceneGraphPriority(listener(word), node);
        parent.addChild(node, z);
        return node;
    }
    std::string send(const char* event = "ping") {
        dispatcher().dispatchCustomEvent(event);
        return heard.take();
    }

    Transcript heard;
};

TEST_F(EventDispatcherTest, NodesHearTopmostFirstBetweenTheFixedPriorities) {
    EventListener* three = addFixed(3, listener("3"));
    addFixed(1, listener("1a"));
    addFixed(1, listener("1b"));
    addFixed(-5, listener("-5"));
    Node* parent = addNode(scene(), "parent");
    addNode(*parent, "front");
    Node* behind = addNode(*parent, "behind", -1);
    addNode(scene(), "hidden")->setVisible(false);
    // Drawing goes behind, parent, front, hidden, and nodes hear in reverse. Negative priorities
    // come before them and positive ones after, equal ones in the order of adding; an invisible
    // node still hears.
    EXPECT_EQ(send(), "-5 hidden front parent behind 1a 1b 3");

    // `setPriority` takes 0, which puts the listener after the nodes and before 1. Raising the
    // parent's local order lifts its children with it over `hidden`, while the global order set
    // further down takes `behind` alone to the front.
    dispatcher().setPriority(three, 0);
    parent->setLocalZOrder(1);
    EXPECT_EQ(send(), "-5 front parent behind hidden 3 1a 1b");
    behind->setGlobalZOrder(1);
    EXPECT_EQ(send(), "-5 behind front parent hidden 3 1a 1b");
}

TEST_F(EventDispatcherTest, AListenerFollowsItsNode) {
    RefPtr<Node> offStage = Node::create();
    Node* node = addNode(*offStage, "node");
    EXPECT_EQ(send(), "");
    scene().addChild(offStage);
    EXPECT_EQ(send(), "node");
    dispatcher().pauseEventListenersForTarget(offStage, true);
    EXPECT_EQ(send(), "");
    dispatcher().resumeEventListenersForTarget(offStage, true);
    EXPECT_EQ(send(), "node");

    // The node does not know of this dispatcher, and cannot tell it of its death.
    EventDispatcher other;
    other.setEnabled(true);
    other.addEventListenerWithSceneGraphPriority(listener("stale"), node);
    node->removeFromParent();
    step();
    other.dispatchCustomEvent("ping");
    // Covers both dispatchers: their listeners write to one transcript, so `stale` would show
    // here.
    EXPECT_EQ(send(), "");
}

TEST_F(EventDispatcherTest, ChangesDuringADispatchTakeEffectInOrder) {
    EventListener *first = nullptr, *removed = nullptr, *moved = nullptr;
    first = addFixed(1, listener("first", [&] {
                         dispatcher().removeEventListener(first);
                         dispatcher().removeEventListener(removed);
                         dispatcher().removeEventListener(moved);
                         addFixed(-1, moved);
                         addFixed(9, listener("added"));
                         dispatcher().dispatchCustomEvent("ping");
                     }));
    removed = addFixed(2, listener("removed"));
    moved = addFixed(3, listener("moved"));
    addFixed(4, listener("last"));
    step();
    const WeakRef<EventListener> watched = removed;

    // The nested dispatch finds `first`, `removed` and `moved` gone and the two additions not yet
    // filed, so it reaches `last` alone; then the outer one goes on to `last`. The additions are
    // heard from the next dispatch on.
    EXPECT_EQ(send(), "first last last");
    EXPECT_FALSE(watched);
    EXPECT_EQ(send(), "moved last added");
}

TEST_F(EventDispatcherTest, ANestedDispatchNeverReordersTheOuterOne) {
    EventListener* c = addFixed(3, listener("c"));
    bool nested = false;
    addFixed(1, listener("a"));
    addFixed(2, listener("b", [&] {
                 dispatcher().setPriority(c, -1);
                 // `std::exchange` hands back the old value, so only the first call nests; without
                 // it `b` would dispatch without end.
                 if (!std::exchange(nested, true)) dispatcher().dispatchCustomEvent("ping");
             }));
    // Outer a and b, then the nested a, b, c, then the outer c: the new priority of -1 waits until
    // both dispatches are over.
    EXPECT_EQ(send(), "a b a b c c");
    EXPECT_EQ(send(), "c a b");
}

TEST_F(EventDispatcherTest, AListenerOfAnotherEventIsReleasedOrFiledOnce) {
    EventListener* dropped = addFixed(1, listener("dropped", {}, "pong"));
    EventListener* back = addFixed(1, listener("back", {}, "pong"));
    addFixed(1, listener("ping", [&] {
                 dispatcher().removeCustomEventListeners("pong");
                 addFixed(1, back);
                 // The listener is already waiting under priority 1; filing it a second time would
                 // make `pong` write `back back`.
                 addFixed(2, back);
             }));
    step();
    const WeakRef<EventListener> watched = dropped;
    send();
    EXPECT_FALSE(watched);
    EXPECT_EQ(send("pong"), "back");
}

TEST_F(EventDispatcherTest, RemovingAllTakesWaitingListenersAndSparesTheEnginesOwn) {
    addFixed(1, listener("kept", {}, EventDispatcher::kComeToBackgroundEvent));
    addFixed(1, listener("sweeper", [&] {
                 addFixed(1, listener("waiting", {}, "new"));
                 // Reaches the sweeper itself, `swept`, which is next in line, and `waiting`,
                 // which was added in this very dispatch.
                 dispatcher().removeAllEventListeners();
             }));
    addFixed(2, listener("swept"));
    EXPECT_EQ(send(), "sweeper");
    EXPECT_EQ(send("new"), "");
    EXPECT_EQ(send(EventDispatcher::kComeToBackgroundEvent), "kept");
}

TEST_F(EventDispatcherTest, AStoppedEventStaysStopped) {
    EventCustom event("ping");
    addFixed(1, listener("a"));
    addFixed(2, listener("b", [&] { event.stopPropagation(); }));
    addFixed(3, listener("c"));
    dispatcher().dispatchEvent(&event);
    // The event keeps its stopped mark. The mark takes effect after a callback and not before, so
    // `a` still hears the second dispatch and `b` does not.
    dispatcher().dispatchEvent(&event);
    EXPECT_EQ(heard.take(), "a b a");
}

TEST_F(EventDispatcherTest, RefusesWhatItCannotFile) {
    dispatcher().addEventListenerWithFixedPriority(nullptr, 1);
    dispatcher().addEventListenerWithSceneGraphPriority(listener("no node"), nullptr);
    dispatcher().removeEventListener(nullptr);
    dispatcher().removeEventListenersForTarget(nullptr, true);
    dispatcher().dispatchEvent(nullptr);
    addFixed(0, listener("zero"));
    EXPECT_FALSE(dispatcher().addCustomEventListener("ping", {})->isRegistered());
    EXPECT_EQ(send(), "");
}

TEST_F(EventDispatcherTest, KeysAndMouseActionsReachTheirOwnCallbacksOnly) {
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) { heard.add(std::to_string(int(code))); };
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [&](Event*) { heard.add("scroll"); };
    // Only the clones are filed, so the words below also show that cloning carries the callbacks
    // over.
    addFixed(1, keys->clone());
    addFixed(1, mouse->clone());

    for (const bool pressed : {true, false}) {
        dispatcher().dispatchEvent(makeRef<EventKeyboard>(EventKeyboard::KeyCode::Back, pressed));
    }
    // Of the six types one reaches `onMouseScroll`; callbacks left unset are passed over.
    for (int type = 0; type <= 5; ++type) {
        dispatcher().dispatchEvent(makeRef<EventMouse>(static_cast<EventMouse::MouseEventType>(type)));
    }
    // A custom event that borrows the keyboard's id is not a key.
    EXPECT_EQ(send(EventListenerKeyboard::kListenerId), "7 scroll");

    dispatcher().removeEventListenersForType(EventListener::Type::Keyboard);
    dispatcher().dispatchEvent(makeRef<EventKeyboard>(EventKeyboard::KeyCode::Back, false));
    EXPECT_EQ(heard.take(), "");
}

}  // namespace
}  // namespace engine::test
