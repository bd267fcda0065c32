/*
 * Turns a script's wish for touch, key or accelerometer input on a layer into event listeners, and
 * passes what they receive on to the script engine. An enabling call records the wanted state,
 * builds a new listener and hands it to a Subscription, which drops its previous listener before
 * it registers the next. The touch settings are kept apart from the listener, so a new mode,
 * priority or swallowing takes effect by building the listener again.
 */
#include "engine/scripting/modules/scene/LayerInput.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/platform/Device.h"

namespace engine::lua {
namespace {

/// The callback of both kinds of touch listener, for one phase.
struct TouchRelay {
    bool operator()(Touch* touch, Event* event) const {
        // Once the layer is gone nothing is sent and the answer is false; otherwise the answer
        // comes from the script engine.
        return layer &&
               ScriptEngineManager::sendEvent(ScriptEventType::Touch, TouchEventData{phase, layer, touch, event});
    }
    void operator()(const std::vector<Touch*>& touches, Event* event) const {
        if (layer)
            ScriptEngineManager::sendEvent(ScriptEventType::Touches, TouchesEventData{phase, layer, touches, event});
    }

    WeakRef<Layer> layer;
    int phase;
};

template <class... Callbacks>
void relayPhases(Layer* layer, Callbacks&... callbacks) {
    // The fold runs from left to right, so the callbacks get phases 0, 1, 2 and 3 in argument
    // order. Both callers must keep to began, moved, ended, cancelled.
    int phase = 0;
    ((callbacks = TouchRelay{layer, phase++}), ...);
}

}  // namespace

void LayerInput::Subscription::begin(Layer& layer, EventListener* listener, int priority) {
    // The old listener must go before the members are overwritten, as they are what end() needs to
    // remove it.
    end();
    _listener = listener;
    _dispatcher = layer.getEventDispatcher();
    // Zero falls through to scene graph order; any other value, negative ones too, is a fixed
    // priority.
    if (priority) return _dispatcher->addEventListenerWithFixedPriority(listener, priority);
    _dispatcher->addEventListenerWithSceneGraphPriority(listener, &layer);
}

void LayerInput::Subscription::end() {
    // The dispatcher may already be gone, and a second call finds no listener, so the destructor
    // may follow an explicit end().
    if (_dispatcher && _listener) _dispatcher->removeEventListener(_listener);
    _listener.reset();
}

LayerInput& LayerInput::of(Layer& layer) {
    if (!find(layer)) layer.setScriptInput(makeRef<LayerInput>(layer));
    return *find(layer);
}

void LayerInput::setTouchEnabled(bool enabled) {
    _touch.enabled = enabled;
    enabled ? touches.begin(*_layer, makeTouchListener(), _touch.priority) : touches.end();
}

void LayerInput::changeTouch(const TouchSettings& settings) {
    // The exchange stores the new settings and yields the old ones for the comparison. Equal
    // settings leave the listener as it is.
    if (std::exchange(_touch, settings) != settings) setTouchEnabled(settings.enabled);
}

EventListener* LayerInput::makeTouchListener() const {
    if (_touch.mode == 0) {
        auto* all = EventListenerTouchAllAtOnce::create();
        relayPhases(_layer, all->onTouchesBegan, all->onTouchesMoved, all->onTouchesEnded, all->onTouchesCancelled);
        return all;
    }
    auto* one = EventListenerTouchOneByOne::create();
    one->setSwallowTouches(_touch.swallows);
    relayPhases(_layer, one->onTouchBegan, one->onTouchMoved, one->onTouchEnded, one->onTouchCancelled);
    return one;
}

void LayerInput::setKeyboardEnabled(bool enabled) {
    _keyboardEnabled = enabled;
    if (!enabled) return keys.end();
    auto* listener = EventListenerKeyboard::create();
    // Scripts hear of a key on its release, not on its press.
    listener->onKeyPressed = [](EventKeyboard::KeyCode, Event*) {};
    listener->onKeyReleased = [layer = _layer](EventKeyboard::KeyCode key, Event*) {
        ScriptEngineManager::sendEvent(ScriptEventType::Keypad, KeypadEventData{static_cast<int>(key), layer});
    };
    keys.begin(*_layer, listener);
}

void LayerInput::setAccelerometerEnabled(bool enabled) {
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    if (!enabled) return acceleration.end();
    acceleration.begin(*_layer, EventListenerAcceleration::create([layer = _layer](Acceleration* reading, Event*) {
        ScriptEngineManager::sendEvent(ScriptEventType::Accelerometer, ScriptEventData{layer, reading});
    }));
}

}  // namespace engine::lua
