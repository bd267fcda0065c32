/*
 * Unpacks a focus change into its two widgets and hands them, without the event, to one callback
 * that must expect null for either.
 */
#pragma once

#include <functional>

#include "engine/events/EventFocus.h"
#include "engine/events/EventListener.h"

namespace engine {

/// Hears the focus pass between widgets.
class EventListenerFocus : public EventListener {
public:
    static constexpr const char* kListenerId = "__cc_focus_event";

    static EventListenerFocus* create() { return makeAutoreleased<EventListenerFocus>(); }
    EventListenerFocus() : EventListener(Type::Focus, kListenerId) {}

    // Set the callback before adding the listener, since an unavailable one is refused.
    bool checkAvailable() const override { return onFocusChanged != nullptr; }
    EventListenerFocus* clone() const override;

    std::function<void(ui::Widget* losing, ui::Widget* getting)> onFocusChanged;

private:
    void onEvent(Event& event) override;
};

}  // namespace engine
