#pragma once

#include "engine/events/Event.h"
#include "engine/events/PointerTrack.h"

namespace engine {

/// A mouse action. Only scripts send these: the real mouse stands in for a finger.
class EventMouse : public Event, public PointerTrack {
public:
    /// Scripts pass the numbers.
    enum class MouseEventType { None, Down, Up, Move, Scroll };

    explicit EventMouse(MouseEventType type) : Event(Type::Mouse), _mouseEventType(type) {}

    MouseEventType getMouseEventType() const { return _mouseEventType; }
    int getMouseButton() const { return _button; }
    void setMouseButton(int button) { _button = button; }

    float getCursorX() const { return getLocationInView().x; }
    float getCursorY() const { return getLocationInView().y; }
    void setCursorPosition(float x, float y) { moveTo(Vec2(x, y)); }

    float getScrollX() const { return _scroll.x; }
    float getScrollY() const { return _scroll.y; }
    void setScrollData(float x, float y) { _scroll = Vec2(x, y); }

private:
    MouseEventType _mouseEventType;
    int _button = -1;
    Vec2 _scroll;
};

}  // namespace engine
