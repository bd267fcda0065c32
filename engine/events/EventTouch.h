#pragma once

#include <utility>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/Touch.h"

namespace engine {

/// Touches that began, moved, ended or were cancelled together. It does not retain them.
class EventTouch : public Event {
public:
    /// Scripts pass the numbers.
    enum class EventCode { Began, Moved, Ended, Cancelled };

    static constexpr int kMaxTouches = 15;

    /// Whether the touches of such an event are over.
    static bool isFinal(EventCode code) { return code == EventCode::Ended || code == EventCode::Cancelled; }

    EventTouch() : Event(Type::Touch) {}

    EventCode getEventCode() const { return _code; }
    void setEventCode(EventCode code) { _code = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(std::vector<Touch*> touches) { _touches = std::move(touches); }

private:
    EventCode _code = EventCode::Began;
    std::vector<Touch*> _touches;
};

}  // namespace engine
