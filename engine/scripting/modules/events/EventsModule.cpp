#include "engine/scripting/modules/events/EventsModule.h"

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventFocus.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventMouse.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scripting/modules/events/ListenerBindings.h"

namespace engine::lua {
namespace {

template <class T, class Base>
void bindTrack(Class<T, Base>& pointer) {
    pointer.method("getLocation", &T::getLocation)
        .method("getPreviousLocation", &T::getPreviousLocation)
        .method("getStartLocation", &T::getStartLocation)
        .method("getLocationInView", &T::getLocationInView)
        .method("getPreviousLocationInView", &T::getPreviousLocationInView)
        .method("getStartLocationInView", &T::getStartLocationInView)
        .method("getDelta", &T::getDelta);
}

void bindEvents(const Module& cc) {
    bindTrack(Class<Touch, Ref>(cc, "Touch")
                  .constructor<>()
                  .method("getId", &Touch::getID, reportedAs("getID"))
                  .method("setTouchInfo", &Touch::setTouchInfo));

    Class<Event, Ref>(cc, "Event")
        .method("getType", &Event::getType)
        .method("getCurrentTarget", &Event::getCurrentTarget)
        .method("isStopped", &Event::isStopped)
        .method("stopPropagation", &Event::stopPropagation)
        .method("getResult", &Event::getResult)
        .method("setResult", &Event::setResult);
    Class<EventTouch, Event>(cc, "EventTouch")
        .constructor<>()
        .method("getEventCode", &EventTouch::getEventCode)
        .method("setEventCode", &EventTouch::setEventCode);
    Class<EventKeyboard, Event>(cc, "EventKeyboard").constructor<EventKeyboard::KeyCode, bool>();
    Class<EventAcceleration, Event>(cc, "EventAcceleration");
    Class<EventFocus, Event>(cc, "EventFocus");  // Its constructor comes with the widgets.
    Class<EventCustom, Event>(cc, "EventCustom")
        .constructor<const std::string&>()
        .method("getEventName", &EventCustom::getEventName)
        .method("getDataString", &EventCustom::getDataString)
        .method("setDataString", &EventCustom::setDataString);
    bindTrack(Class<EventMouse, Event>(cc, "EventMouse")
                  .constructor<EventMouse::MouseEventType>()
                  .method("getMouseButton", &EventMouse::getMouseButton)
                  .method("setMouseButton", &EventMouse::setMouseButton)
                  .method("getCursorX", &EventMouse::getCursorX)
                  .method("getCursorY", &EventMouse::getCursorY)
                  .method("setCursorPosition", &EventMouse::setCursorPosition)
                  .method("getScrollX", &EventMouse::getScrollX)
                  .method("getScrollY", &EventMouse::getScrollY)
                  .method("setScrollData", &EventMouse::setScrollData));
}

void bindDispatcher(const Module& cc) {
    using Dispatcher = EventDispatcher;
    Class<Dispatcher, Ref>(cc, "EventDispatcher")
        .constructor<>()
        .method("isEnabled", &Dispatcher::isEnabled)
        .method("setEnabled", &Dispatcher::setEnabled)
        .method("dispatchEvent", &Dispatcher::dispatchEvent)
        .method("addEventListenerWithSceneGraphPriority", &Dispatcher::addEventListenerWithSceneGraphPriority)
        .method("addEventListenerWithFixedPriority", &Dispatcher::addEventListenerWithFixedPriority)
        .method("addCustomEventListener", &Dispatcher::addCustomEventListener)
        .method("setPriority", &Dispatcher::setPriority, nullable(1))
        .method("removeEventListener", &Dispatcher::removeEventListener, nullable(1))
        .method("removeEventListenersForType", &Dispatcher::removeEventListenersForType)
        .method("removeCustomEventListeners", &Dispatcher::removeCustomEventListeners)
        .method("removeAllEventListeners", &Dispatcher::removeAllEventListeners)
        .method("removeEventListenersForTarget", &Dispatcher::removeEventListenersForTarget, defaults(false))
        .method("pauseEventListenersForTarget", &Dispatcher::pauseEventListenersForTarget, defaults(false))
        .method("resumeEventListenersForTarget", &Dispatcher::resumeEventListenersForTarget, defaults(false));
}

}  // namespace

void registerEvents(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindEvents(cc);
    bindListeners(cc);
    bindDispatcher(cc);
}

}  // namespace engine::lua
