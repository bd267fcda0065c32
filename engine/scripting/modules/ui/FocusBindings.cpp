/*
 * Lets scripts build focus events and listen for focus changes. A listener's handler is kept by
 * ScriptHandlerMgr under EVENT_FOCUS, and relayToHandler links the C++ callback to it, both after
 * registration and after cloning.
 */
#include "engine/events/EventListenerFocus.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"
#include "engine/scripting/modules/ui/UIBindings.h"
#include "engine/ui/Widget.h"

namespace engine::lua {
namespace {

using ui::Widget;

/// A script may keep its event for longer than the widgets would live.
class ScriptFocusEvent : public EventFocus {
public:
    ScriptFocusEvent(Widget* losing, Widget* getting) : EventFocus(losing, getting), _widgets{losing, getting} {}

private:
    Vector<Widget*> _widgets;
};

EventFocus* newEvent(Widget* losing, Widget* getting) {
    return makeAutoreleased<ScriptFocusEvent>(losing, getting);
}

// The handler id is looked up once and captured by value. A handler stored later is not seen until
// this runs again, so storing must come first.
void relayToHandler(EventListenerFocus& listener) {
    const int handler = ScriptHandlerMgr::getInstance()->getObjectHandler(&listener, HandlerType::EVENT_FOCUS);
    listener.onFocusChanged = [handler](Widget* losing, Widget* getting) { callHandler(handler, losing, getting); };
}

void registerFocusHandler(EventListenerFocus& listener, LuaHandler handler) {
    setObjectHandler(listener, HandlerType::EVENT_FOCUS, handler);
    relayToHandler(listener);
}

EventListenerFocus* cloneListener(EventListenerFocus& source) {
    EventListenerFocus* copy = EventListenerFocus::create();
    // The copy looks up its handler under its own address, hence the copying before the relay. If
    // nothing was copied, onFocusChanged stays as create left it.
    if (copyObjectHandler(source, *copy, HandlerType::EVENT_FOCUS)) relayToHandler(*copy);
    return copy;
}

}  // namespace

void bindFocusEvents(const Module& cc) {
    // Either widget may be nil, for a focus change with one side missing.
    Class<EventFocus>::extend(cc).function("new", &newEvent, nullable(1, 2), reportedAs("EventFocus"),
                                           wrapperNamed("lua_engine_EventFocus_constructor"),
                                           countText(kMethodCountText));
    Class<EventListenerFocus>::extend(cc)
        .style({countText(kPlainCountText)})
        .function("create", &EventListenerFocus::create)
        .method("registerScriptHandler", &registerFocusHandler,
                wrapperNamed("tolua_engine_EventListenerFocus_registerScriptHandler"))
        .method("clone", &cloneListener);
}

}  // namespace engine::lua
