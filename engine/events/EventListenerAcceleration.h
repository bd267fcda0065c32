/*
 * Passes the sample carried by each acceleration event to a single callback, which may be empty:
 * such a listener is still available for adding, and then does nothing.
 */
#pragma once

#include <functional>

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventListener.h"

namespace engine {

/// Hears the accelerometer, once `Device` has switched it on.
class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(Acceleration*, Event*)>;

    static constexpr const char* kListenerId = "__cc_acceleration";

    static EventListenerAcceleration* create(Callback callback);
    EventListenerAcceleration() : EventListener(Type::Acceleration, kListenerId) {}
    bool init(Callback callback);

    bool checkAvailable() const override { return true; }
    EventListenerAcceleration* clone() const override { return create(onAccelerationEvent); }

    // May be replaced even while the listener is registered, because delivery calls a copy of it.
    Callback onAccelerationEvent;

private:
    void onEvent(Event& event) override;
};

}  // namespace engine
