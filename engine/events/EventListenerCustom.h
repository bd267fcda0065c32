/*
 * Uses the event name itself as the listener id, so being filed under that id does the matching
 * and delivery compares no names.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/events/EventCustom.h"
#include "engine/events/EventListener.h"

namespace engine {

/// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* create(const std::string& eventName, Callback callback);
    EventListenerCustom() : EventListener(Type::Custom, {}) {}
    /// Fails while the listener is registered.
    bool init(const std::string& eventName, Callback callback);

    bool checkAvailable() const override { return _onCustomEvent != nullptr; }
    EventListenerCustom* clone() const override { return create(getListenerID(), _onCustomEvent); }

private:
    void onEvent(Event& event) override;

    // Private, so that only `init` can set it, and `init` refuses while the listener is
    // registered.
    Callback _onCustomEvent;
};

}  // namespace engine
