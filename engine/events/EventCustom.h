#pragma once

#include <string>
#include <utility>

#include "engine/events/Event.h"

namespace engine {

/// A notification that goes to the listeners of its name.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName) : Event(Type::Custom), _eventName(std::move(eventName)) {}

    const std::string& getEventName() const { return _eventName; }
    void* getUserData() const { return _userData; }
    void setUserData(void* data) { _userData = data; }
    /// Free text for scripts.
    const std::string& getDataString() const { return _dataString; }
    void setDataString(const std::string& text) { _dataString = text; }

private:
    std::string _eventName;
    void* _userData = nullptr;
    std::string _dataString;
};

}  // namespace engine
