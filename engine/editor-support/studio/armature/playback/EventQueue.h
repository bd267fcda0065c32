#pragma once

#include <memory>
#include <vector>

namespace studio {

/// Events that wait for their one listener. The listener may add events, take the next ones or replace itself.
template <class Event, class Listener>
class EventQueue {
public:
    void setListener(Listener listener) {
        _listener = listener ? std::make_shared<const Listener>(std::move(listener)) : nullptr;
    }
    bool hasListener() const { return _listener != nullptr; }

    bool empty() const { return _events.empty(); }
    void push(Event event) { _events.push_back(std::move(event)); }

    template <class Predicate>
    void eraseIf(Predicate predicate) {
        std::erase_if(_events, predicate);
    }

    /// Calls `deliver(listener, event)` for each event, oldest first, until none is left.
    template <class Deliver>
    void drain(Deliver deliver) {
        while (!_events.empty()) {
            const Event event = std::move(_events.front());
            _events.erase(_events.begin());
            if (const auto listener = _listener) deliver(*listener, event);
        }
    }

private:
    std::vector<Event> _events;  ///< Seldom more than a few, and it keeps its capacity.
    std::shared_ptr<const Listener> _listener;
};

}  // namespace studio
