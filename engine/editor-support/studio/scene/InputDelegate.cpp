/*
 * Keeps the event listeners of an input delegate in step with its settings. Each setter compares
 * the new value with the old and, on a change, has replaceListener take the old listener from the
 * dispatcher and add a new one. Touch mode, priority and enabling all meet in renewTouchListener,
 * which rebuilds from the current fields. Handlers are bound to the bare this pointer, so the
 * destructor must remove whatever is still registered.
 */
#include "engine/editor-support/studio/scene/InputDelegate.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/Device.h"

using namespace engine;

namespace studio {
namespace {

/// Puts `listener`, which may be null, in the place of the one that `slot` names.
void replaceListener(WeakRef<EventListener>& slot, EventListener* listener, int priority = -1) {
    // Without a director there is no dispatcher to tell, and only the slot is updated. This lets a
    // delegate be destroyed after the director without bringing a new one to life.
    if (Director* director = Director::getExistingInstance()) {
        if (slot) director->getEventDispatcher()->removeEventListener(slot);
        if (listener) director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, priority);
    }
    slot = listener;
}

}  // namespace

InputDelegate::~InputDelegate() {
    // Each call does nothing if its input is already off, so the device's sensor is left alone by
    // a delegate that never used it.
    setTouchEnabled(false);
    setKeypadEnabled(false);
    setAccelerometerEnabled(false);
}

void InputDelegate::setTouchEnabled(bool enabled) {
    if (std::exchange(_touchEnabled, enabled) != enabled) renewTouchListener();
}

void InputDelegate::setTouchMode(TouchMode mode) {
    // While touches are disabled, this only stores the mode: the renewal finds nothing to remove
    // and adds nothing. The same holds for the priority.
    if (std::exchange(_touchMode, mode) != mode) renewTouchListener();
}

void InputDelegate::setTouchPriority(int priority) {
    if (std::exchange(_touchPriority, priority) != priority) renewTouchListener();
}

void InputDelegate::setAccelerometerEnabled(bool enabled) {
    if (std::exchange(_accelerometerEnabled, enabled) == enabled) return;
    Device::setAccelerometerEnabled(enabled);
    const auto handler = std::bind_front(&InputDelegate::onAcceleration, this);
    replaceListener(_accelerometerListener, enabled ? EventListenerAcceleration::create(handler) : nullptr);
}

void InputDelegate::setKeypadEnabled(bool enabled) {
    if (std::exchange(_keypadEnabled, enabled) == enabled) return;
    replaceListener(_keyboardListener, enabled ? makeKeyboardListener() : nullptr);
}

void InputDelegate::renewTouchListener() {
    replaceListener(_touchListener, _touchEnabled ? makeTouchListener() : nullptr, _touchPriority);
}

EventListener* InputDelegate::makeTouchListener() {
    if (_touchMode == TouchMode::AllAtOnce) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        // Binding a pointer to a virtual member still calls the subclass's override.
        listener->onTouchesBegan = std::bind_front(&InputDelegate::onTouchesBegan, this);
        listener->onTouchesMoved = std::bind_front(&InputDelegate::onTouchesMoved, this);
        listener->onTouchesEnded = std::bind_front(&InputDelegate::onTouchesEnded, this);
        listener->onTouchesCancelled = std::bind_front(&InputDelegate::onTouchesCancelled, this);
        return listener;
    }
    auto* listener = EventListenerTouchOneByOne::create();
    // Hides a touch from later listeners once onTouchBegan has returned true for it.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = std::bind_front(&InputDelegate::onTouchBegan, this);
    listener->onTouchMoved = std::bind_front(&InputDelegate::onTouchMoved, this);
    listener->onTouchEnded = std::bind_front(&InputDelegate::onTouchEnded, this);
    listener->onTouchCancelled = std::bind_front(&InputDelegate::onTouchCancelled, this);
    return listener;
}

EventListener* InputDelegate::makeKeyboardListener() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = std::bind_front(&InputDelegate::onKeyPressed, this);
    listener->onKeyReleased = std::bind_front(&InputDelegate::onKeyReleased, this);
    return listener;
}

}  // namespace studio
