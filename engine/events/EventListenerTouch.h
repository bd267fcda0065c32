#pragma once

#include <functional>
#include <vector>

#include "engine/events/EventListener.h"
#include "engine/events/EventTouch.h"

namespace engine {

/// Is offered each new touch, and hears the rest of those that it claims.
class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* kListenerId = "__cc_touch_one_by_one";

    static EventListenerTouchOneByOne* create() { return makeAutoreleased<EventListenerTouchOneByOne>(); }
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne, kListenerId) {}

    bool checkAvailable() const override { return onTouchBegan != nullptr; }
    /// The copy shares the claims on touches that are down.
    EventListenerTouchOneByOne* clone() const override;

    /// Whether the touches it claims are hidden from the listeners after it.
    bool isSwallowTouches() const { return _swallowTouches; }
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;  ///< Answers whether it claims the touch.
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    /// Lapses by itself when the touch ends or dies, even if this listener never hears of it.
    struct Claim {
        WeakRef<Touch> touch;
        unsigned timesEnded;
    };

    /// Answers whether the touch is this listener's.
    bool deliver(Touch& touch, EventTouch& event);
    bool hasClaimed(const Touch& touch);

    std::vector<Claim> _claims;
    bool _swallowTouches = false;
};

/// Hears together all the touches of an event that nobody swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    using Callback = std::function<void(const std::vector<Touch*>&, Event*)>;

    static constexpr const char* kListenerId = "__cc_touch_all_at_once";

    static EventListenerTouchAllAtOnce* create() { return makeAutoreleased<EventListenerTouchAllAtOnce>(); }
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce, kListenerId) {}

    bool checkAvailable() const override;
    EventListenerTouchAllAtOnce* clone() const override;

    Callback onTouchesBegan;
    Callback onTouchesMoved;
    Callback onTouchesEnded;
    Callback onTouchesCancelled;

private:
    friend class EventDispatcher;

    void deliver(const std::vector<Touch*>& touches, EventTouch& event);
};

}  // namespace engine
