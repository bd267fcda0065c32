#include "engine/scripting/modules/events/ListenerBindings.h"

#include "engine/events/EventCustom.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/events/EventListenerFocus.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerMouse.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/scripting/host/HandlerEvents.h"
#include "engine/scripting/host/LuaEngine.h"
#include "engine/scripting/modules/foundation/ObjectHandlers.h"

// A listener's Lua functions are kept by the ScriptHandlerMgr, where scripts can replace them. Its callbacks only say
// which one is due.
namespace engine::lua {
namespace {

using enum ScriptHandlerMgr::HandlerType;
using OneByOne = EventListenerTouchOneByOne;
using AllAtOnce = EventListenerTouchAllAtOnce;

int report(const WeakRef<Ref>& listener, HandlerType type, void* payload) {
    const ScriptEventData data{listener, payload};
    return listener ? LuaEngine::getInstance()->handleEvent(type, &data) : 0;
}

/// The callback of any listener, for one type of handler.
struct Relay {
    template <class Payload>
    bool send(Payload payload) const {
        return report(listener, type, &payload) != 0;
    }

    bool operator()(Touch* touch, Event* event) const { return send(TouchPayload{touch, event}); }
    void operator()(std::vector<Touch*> touches, Event* event) const { send(TouchesPayload{touches, event}); }
    void operator()(EventKeyboard::KeyCode key, Event* event) const {
        send(KeyboardPayload{static_cast<int>(key), event});
    }
    void operator()(Acceleration* reading, Event* event) const { send(AccelerationPayload{reading, event}); }
    void operator()(Event* event) const { send(MousePayload{event}); }
    void operator()(EventCustom* event) const { report(listener, type, event); }

    WeakRef<Ref> listener;
    HandlerType type;
};

/// Gives a class whose handlers have consecutive types, from `first` on, one for each of `callbacks`, its functions.
template <class Listener, HandlerType first, auto... callbacks>
struct ScriptListener {
    /// False for a type of another class.
    static bool install(Listener& listener, HandlerType type) {
        int step = 0;
        const Relay relay{&listener, type};
        return ((type == ScriptHandlerMgr::typeAfter(first, step++) && (listener.*callbacks = relay, true)) || ...);
    }

    static void registerScriptHandler(Listener& listener, LuaHandler handler, HandlerType type) {
        if (install(listener, type)) setObjectHandler(listener, type, handler);
    }

    static Listener* clone(Listener& source) {
        Listener* copy = Listener::create();
        for (int step = 0; step < static_cast<int>(sizeof...(callbacks)); ++step) {
            const HandlerType type = ScriptHandlerMgr::typeAfter(first, step);
            if (copyObjectHandler(source, *copy, type)) install(*copy, type);
        }
        if constexpr (std::is_same_v<Listener, OneByOne>) copy->setSwallowTouches(source.isSwallowTouches());
        return copy;
    }

    static void bind(const Module& cc, const char* name) {
        Class<Listener, EventListener>(cc, name)
            .style({countText(kPlainCountText), quiet()})
            .function("create", &Listener::create)
            .method("registerScriptHandler", &registerScriptHandler)
            .method("clone", &clone);
    }
};

EventListenerCustom* createCustom(Arguments& args) {
    args.expectCount(2);
    auto* listener = makeAutoreleased<EventListenerCustom>();
    listener->init(args.find<std::string>(1).value_or(""), Relay{listener, EVENT_CUSTOM});
    setObjectHandler(*listener, EVENT_CUSTOM, args.get<LuaHandler>(2));
    return listener;
}

EventListenerAcceleration* createAcceleration(LuaHandler handler) {
    auto* listener = makeAutoreleased<EventListenerAcceleration>();
    listener->init(Relay{listener, EVENT_ACCELERATION});
    setObjectHandler(*listener, EVENT_ACCELERATION, handler);
    return listener;
}

}  // namespace

void bindListeners(const Module& cc) {
    using Keyboard = EventListenerKeyboard;
    using Mouse = EventListenerMouse;

    Class<EventListener, Ref>(cc, "EventListener")
        .method("isEnabled", &EventListener::isEnabled)
        .method("setEnabled", &EventListener::setEnabled)
        .method("checkAvailable", &EventListener::checkAvailable)
        .method("clone", &EventListener::clone);

    ScriptListener<OneByOne, EVENT_TOUCH_BEGAN, &OneByOne::onTouchBegan, &OneByOne::onTouchMoved,
                   &OneByOne::onTouchEnded, &OneByOne::onTouchCancelled>::bind(cc, "EventListenerTouchOneByOne");
    ScriptListener<AllAtOnce, EVENT_TOUCHES_BEGAN, &AllAtOnce::onTouchesBegan, &AllAtOnce::onTouchesMoved,
                   &AllAtOnce::onTouchesEnded, &AllAtOnce::onTouchesCancelled>::bind(cc, "EventListenerTouchAllAtOnce");
    ScriptListener<Keyboard, EVENT_KEYBOARD_PRESSED, &Keyboard::onKeyPressed, &Keyboard::onKeyReleased>::bind(
        cc, "EventListenerKeyboard");
    ScriptListener<Mouse, EVENT_MOUSE_DOWN, &Mouse::onMouseDown, &Mouse::onMouseUp, &Mouse::onMouseMove,
                   &Mouse::onMouseScroll>::bind(cc, "EventListenerMouse");
    Class<OneByOne>::extend(cc)
        .method("isSwallowTouches", &OneByOne::isSwallowTouches)
        .method("setSwallowTouches", &OneByOne::setSwallowTouches);

    Class<EventListenerCustom, EventListener>(cc, "EventListenerCustom").function("create", &createCustom);
    Class<EventListenerAcceleration, EventListener>(cc, "EventListenerAcceleration")
        .function("create", &createAcceleration, countText(kPlainCountText));
    Class<EventListenerFocus, EventListener>(cc, "EventListenerFocus");  // Its functions come with the widgets.
}

}  // namespace engine::lua
