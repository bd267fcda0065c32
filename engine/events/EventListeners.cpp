// What each kind of listener does with an event.

#include <algorithm>

#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouch.h"

namespace engine {
namespace {

/// Calls a copy, because a callback may replace itself. An empty one answers the default value.
template <typename Result, typename... Parameters, typename... Arguments>
Result call(std::function<Result(Parameters...)> callback, Arguments&&... arguments) {
    // For `bool` the default is false, so an empty `onTouchBegan` would claim nothing. For `void`,
    // `Result()` is a valid expression too, which lets one template serve both kinds of callback.
    return callback ? callback(std::forward<Arguments>(arguments)...) : Result();
}

/// A new listener of the same kind with these members copied.
template <typename Listener, typename... Members>
Listener* cloneWith(const Listener& original, Members Listener::*... members) {
    // Needs a `create` without arguments, so the kinds whose `create` takes a callback build their
    // copies in their own `clone`.
    Listener* copy = Listener::create();
    ((copy->*members = original.*members), ...);
    // Only the listed members are carried over. The enabled flag, priority and node keep a new
    // listener's defaults, so the copy of a disabled listener is enabled.
    return copy;
}

}  // namespace

// Touches

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    using Self = EventListenerTouchOneByOne;
    // The vector of claims is copied, so claims made after cloning belong only to the listener
    // that made them.
    return cloneWith(*this, &Self::onTouchBegan, &Self::onTouchMoved, &Self::onTouchEnded, &Self::onTouchCancelled,
                     &Self::_claims, &Self::_swallowTouches);
}

// A claim holds while its touch is alive and still has the `_timesEnded` stored with it. One
// stored at 2 is dropped here once the touch counts 3, so the same `Touch` object then needs a new
// claim.
bool EventListenerTouchOneByOne::hasClaimed(const Touch& touch) {
    std::erase_if(_claims,
                  [](const Claim& claim) { return !claim.touch || claim.touch->_timesEnded != claim.timesEnded; });
    // Comparing addresses is enough only because the lapsed claims, which may point to this same
    // object, were erased first.
    return std::ranges::any_of(_claims, [&](const Claim& claim) { return claim.touch == &touch; });
}

bool EventListenerTouchOneByOne::deliver(Touch& touch, EventTouch& event) {
    if (event.getEventCode() == EventTouch::EventCode::Began) {
        const bool claims = call(onTouchBegan, &touch, &event);
        // Checked after the callback, which may have removed this listener or led to a claim on
        // the same touch through a nested dispatch. A touch is thus stored at most once.
        if (claims && isRegistered() && !hasClaimed(touch)) _claims.push_back({&touch, touch._timesEnded});
        // The callback's answer stands even when nothing was stored, so a listener that removes
        // itself while claiming still reports this touch as its own.
        return claims;
    }

    // Without a claim the later phases are passed over, so a listener that declined a touch hears
    // neither its moves nor its end.
    if (!hasClaimed(touch)) return false;
    switch (event.getEventCode()) {
        case EventTouch::EventCode::Moved: call(onTouchMoved, &touch, &event); break;
        // The claim is not erased here; `hasClaimed` drops it once the touch's count has changed.
        case EventTouch::EventCode::Ended: call(onTouchEnded, &touch, &event); break;
        case EventTouch::EventCode::Cancelled: call(onTouchCancelled, &touch, &event); break;
        default: break;
    }
    // The claim decides, not the callback: a listener with only `onTouchBegan` set still answers
    // true for the moves of its touch.
    return true;
}

bool EventListenerTouchAllAtOnce::checkAvailable() const {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    using Self = EventListenerTouchAllAtOnce;
    return cloneWith(*this, &Self::onTouchesBegan, &Self::onTouchesMoved, &Self::onTouchesEnded,
                     &Self::onTouchesCancelled);
}

// Keeps no claims, so each phase is delivered whether or not this listener heard the touches
// begin.
void EventListenerTouchAllAtOnce::deliver(const std::vector<Touch*>& touches, EventTouch& event) {
    switch (event.getEventCode()) {
        case EventTouch::EventCode::Began: return call(onTouchesBegan, touches, &event);
        case EventTouch::EventCode::Moved: return call(onTouchesMoved, touches, &event);
        case EventTouch::EventCode::Ended: return call(onTouchesEnded, touches, &event);
        case EventTouch::EventCode::Cancelled: return call(onTouchesCancelled, touches, &event);
    }
}

// Keyboard

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    return cloneWith(*this, &EventListenerKeyboard::onKeyPressed, &EventListenerKeyboard::onKeyReleased);
}

void EventListenerKeyboard::onEvent(Event& event) {
    if (const auto* key = dynamic_cast<EventKeyboard*>(&event)) {
        // With only `onKeyPressed` set, a release selects the empty `onKeyReleased`, and `call`
        // does nothing.
        call(key->isPressed() ? onKeyPressed : onKeyReleased, key->getKeyCode(), &event);
    }
}

// Mouse

EventListenerMouse* EventListenerMouse::clone() const {
    using Self = EventListenerMouse;
    return cloneWith(*this, &Self::onMouseDown, &Self::onMouseUp, &Self::onMouseMove, &Self::onMouseScroll);
}

void EventListenerMouse::onEvent(Event& event) {
    const auto* mouse = dynamic_cast<EventMouse*>(&event);
    if (!mouse) return;
    switch (mouse->getMouseEventType()) {
        case EventMouse::MouseEventType::Down: return call(onMouseDown, &event);
        case EventMouse::MouseEventType::Up: return call(onMouseUp, &event);
        case EventMouse::MouseEventType::Move: return call(onMouseMove, &event);
        case EventMouse::MouseEventType::Scroll: return call(onMouseScroll, &event);
        default: return;
    }
}

// Acceleration

EventListenerAcceleration* EventListenerAcceleration::create(Callback callback) {
    return makeInitialized<EventListenerAcceleration>(&EventListenerAcceleration::init, std::move(callback));
}

// Cannot fail, and unlike the custom listener's `init` it may be called while the listener is
// registered.
bool EventListenerAcceleration::init(Callback callback) {
    onAccelerationEvent = std::move(callback);
    return true;
}

void EventListenerAcceleration::onEvent(Event& event) {
    if (auto* sample = dynamic_cast<EventAcceleration*>(&event)) {
        call(onAccelerationEvent, sample->getAcceleration(), &event);
    }
}

// Focus

EventListenerFocus* EventListenerFocus::clone() const {
    return cloneWith(*this, &EventListenerFocus::onFocusChanged);
}

void EventListenerFocus::onEvent(Event& event) {
    if (const auto* focus = dynamic_cast<EventFocus*>(&event)) {
        call(onFocusChanged, focus->getWidgetLosingFocus(), focus->getWidgetGettingFocus());
    }
}

// Custom

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    return makeInitialized<EventListenerCustom>(&EventListenerCustom::init, eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    // A registered listener is filed under its id, so a new name would no longer match its place
    // in the dispatcher. A new callback could also destroy the old one while it runs, since
    // `onEvent` calls it without a copy.
    if (isRegistered()) return false;
    setListenerID(eventName);
    _onCustomEvent = std::move(callback);
    return true;
}

void EventListenerCustom::onEvent(Event& event) {
    // No copy here: these run every frame, and the callback cannot change while the listener is registered.
    if (auto* custom = dynamic_cast<EventCustom*>(&event); custom && _onCustomEvent) _onCustomEvent(custom);
}

}  // namespace engine
