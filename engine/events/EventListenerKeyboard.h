/*
 * Splits key events by their pressed flag between two callbacks, each given the key code and the
 * event.
 */
#pragma once

#include <functional>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListener.h"

namespace engine {

/// Hears keys going down and up.
class EventListenerKeyboard : public EventListener {
public:
    static constexpr const char* kListenerId = "__cc_keyboard";

    static EventListenerKeyboard* create() { return makeAutoreleased<EventListenerKeyboard>(); }
    EventListenerKeyboard() : EventListener(Type::Keyboard, kListenerId) {}

    // One callback is enough to be added; the key events that belong to the empty one are then
    // ignored.
    bool checkAvailable() const override { return onKeyPressed || onKeyReleased; }
    EventListenerKeyboard* clone() const override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    void onEvent(Event& event) override;
};

}  // namespace engine
