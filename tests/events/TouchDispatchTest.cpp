/*
 * Checks how touches are shared out between listeners that take them one by one and listeners that
 * take them all at once. A one-by-one listener claims a touch by returning true from its began
 * callback, and only then hears the touch's later events. `send` builds an event on the stack,
 * dispatches it and takes the words written, such as `a1` for listener a and touch 1. The claims
 * last from one `send` to the next, so the order of calls within a test matters.
 */
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

using Code = EventTouch::EventCode;

/// Listeners write down their name and the ids of the touches they hear.
class TouchDispatchTest : public EngineTest {
protected:
    TouchDispatchTest() {
        one.setTouchInfo(1, 0, 0);
        two.setTouchInfo(2, 0, 0);
    }

    EventListenerTouchOneByOne* addOneByOne(const std::string& name, int priority,
                                            std::function<bool(Touch*, Event*)> claims) {
        // The name is captured by value, as the callbacks live on after this function returns.
        const auto hear = [this, name](Touch* touch, Event*) { heard.add(name + std::to_string(touch->getID())); };
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [hear, claims](Touch* touch, Event* event) {
            hear(touch, event);
            return claims(touch, event);
        };
        listener->onTouchMoved = listener->onTouchEnded = listener->onTouchCancelled = hear;
        dispatcher().addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }
    void addAllAtOnce() {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // The ended and cancelled callbacks stay unset, so this listener writes nothing for those
        // events.
        listener->onTouchesBegan = listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event*) {
            std::string word = "all";
            for (const Touch* touch : touches) {
                word += std::to_string(touch->getID());
            }
            heard.add(word);
        };
        dispatcher().addEventListenerWithFixedPriority(listener, -9);
    }
    std::string send(Code code, std::vector<Touch*> touches) {
        EventTouch event;
        event.setEventCode(code);
        event.setTouches(std::move(touches));
        dispatcher().dispatchEvent(&event);
        return heard.take();
    }
    static bool always(Touch*, Event*) { return true; }

    Transcript heard;
    Touch one, two;
};

TEST_F(TouchDispatchTest, ClaimsDecideWhoHearsAndSwallowingHidesATouch) {
    auto* picky = addOneByOne("a", -1, [&](Touch* touch, Event*) { return touch == &one; });
    addOneByOne("b", 1, always);
    addAllAtOnce();
    // Each touch goes through the one-by-one listeners in turn before the next touch does. `all`
    // comes last in spite of its priority of -9.
    EXPECT_EQ(send(Code::Began, {&one, &two}), "a1 b1 a2 b2 all12");
    // `a` did not claim touch 2, so `a2` is missing.
    EXPECT_EQ(send(Code::Moved, {&one, &two}), "a1 b1 b2 all12");

    picky->setSwallowTouches(true);
    // Swallowing applies to a claim made before it was switched on: touch 1 ends at `a`, and the
    // listener for all touches gets touch 2 alone.
    EXPECT_EQ(send(Code::Moved, {&one, &two}), "a1 b2 all2");
    picky->onTouchMoved = nullptr;
    // A claimed touch is swallowed even where the claimer has no callback for the event.
    EXPECT_EQ(send(Code::Moved, {&one}), "");
    EXPECT_EQ(send(Code::Cancelled, {&two}), "b2");
    // The cancel ended the claim of `b` on touch 2, so only the unclaimed path is left.
    EXPECT_EQ(send(Code::Moved, {&two}), "all2");
}

TEST_F(TouchDispatchTest, StoppingTheEventKeepsBackItsOtherTouches) {
    addOneByOne("a", 1, [](Touch*, Event* event) {
        event->stopPropagation();
        return false;
    });
    addOneByOne("b", 2, always);
    addAllAtOnce();
    // `a` stops the event at touch 1: `b` does not get that touch, touch 2 is not handed out, and
    // `all` is not called.
    EXPECT_EQ(send(Code::Began, {&one, &two}), "a1");
}

TEST_F(TouchDispatchTest, AClaimLapsesWithItsTouchEvenIfTheEndIsMissed) {
    auto* disabled = addOneByOne("disabled", 1, always);
    auto* removed = addOneByOne("removed", 2, always);
    send(Code::Began, {&one, &two});
    // Cloned while the claims on both touches stand; the clone takes them along and writes the
    // same name.
    auto* clone = removed->clone();
    disabled->setEnabled(false);
    dispatcher().removeEventListener(removed);
    EXPECT_EQ(send(Code::Ended, {&one}), "");

    disabled->setEnabled(true);
    dispatcher().addEventListenerWithFixedPriority(removed, 2);
    dispatcher().addEventListenerWithFixedPriority(clone, 3);
    // Touch 1 ended while none of the three could hear it, and its claim is gone from all of them.
    // Touch 2 never ended, so its claims hold.
    EXPECT_EQ(send(Code::Moved, {&one, &two}), "disabled2 removed2 removed2");
}

TEST_F(TouchDispatchTest, ANodeMayDieInItsOwnCallback) {
    auto* below = addOneByOne("below", 1, always);
    Node* node = Node::create();
    scene().addChild(node);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch* touch, Event* event) {
        EXPECT_LT(touch->getLocation().distance({30, 40}), 0.01f);
        EXPECT_EQ(event->getCurrentTarget(), node);
        node->removeFromParent();
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    step();

    tap({30, 40});
    // The listener returned true and swallows, but its node died in the callback, so its claim
    // does not count: the touch goes on to `below`, at its beginning and at its end.
    EXPECT_EQ(heard.take(), "below0 below0");
    EXPECT_TRUE(below->isRegistered());
}

}  // namespace
}  // namespace engine::test
