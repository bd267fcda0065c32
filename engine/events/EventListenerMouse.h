/*
 * Sorts mouse events by their type into four optional callbacks, which receive the base `Event`
 * and must cast it to read mouse data.
 */
#pragma once

#include <functional>

#include "engine/events/EventListener.h"
#include "engine/events/EventMouse.h"

namespace engine {

/// Hears mouse events, each of which is an `EventMouse`.
class EventListenerMouse : public EventListener {
public:
    static constexpr const char* kListenerId = "__cc_mouse";

    static EventListenerMouse* create() { return makeAutoreleased<EventListenerMouse>(); }
    EventListenerMouse() : EventListener(Type::Mouse, kListenerId) {}

    // True even with no callback set, so callbacks may also be filled in after the listener is
    // added.
    bool checkAvailable() const override { return true; }
    EventListenerMouse* clone() const override;

    std::function<void(Event*)> onMouseDown;
    std::function<void(Event*)> onMouseUp;
    std::function<void(Event*)> onMouseMove;
    std::function<void(Event*)> onMouseScroll;

private:
    void onEvent(Event& event) override;
};

}  // namespace engine
