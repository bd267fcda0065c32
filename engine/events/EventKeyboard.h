#pragma once

#include "engine/events/Event.h"

namespace engine {

/// A key going down or up. Only scripts send these: real keys feed the text input.
class EventKeyboard : public Event {
public:
    /// The keys that the engine itself reacts to. Scripts may pass any other number.
    enum class KeyCode { None = 0, Back = 7, Menu = 18, DpadLeft = 159, DpadRight, DpadUp, DpadDown };

    EventKeyboard(KeyCode keyCode, bool pressed) : Event(Type::Keyboard), _keyCode(keyCode), _pressed(pressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _keyCode;
    bool _pressed;
};

}  // namespace engine
