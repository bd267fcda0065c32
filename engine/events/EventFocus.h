#pragma once

#include "engine/events/Event.h"

namespace engine {

namespace ui {
class Widget;
}

/// The focus passing from one widget to another. Either may be null; neither is retained.
class EventFocus : public Event {
public:
    EventFocus(ui::Widget* losing, ui::Widget* getting) : Event(Type::Focus), _losing(losing), _getting(getting) {}

    ui::Widget* getWidgetLosingFocus() const { return _losing; }
    ui::Widget* getWidgetGettingFocus() const { return _getting; }

private:
    ui::Widget* _losing;
    ui::Widget* _getting;
};

}  // namespace engine
