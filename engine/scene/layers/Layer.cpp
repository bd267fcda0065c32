#include "engine/scene/layers/Layer.h"

#include <functional>
#include <typeinfo>
#include <utility>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerAcceleration.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/foundation/ScriptEngine.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/Device.h"

namespace engine {

using Phase = EventTouch::EventCode;

Layer* Layer::create() {
    return makeInitialized<Layer>();
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

Layer::~Layer() = default;

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::isReplayable() const {
    return typeid(*this) == typeid(Layer);
}

std::string Layer::getDescription() const {
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

void Layer::setTouchEnabled(bool enabled) {
    if (std::exchange(_touchEnabled, enabled) != enabled) renewTouchListener();
}

void Layer::setTouchMode(TouchMode mode) {
    if (std::exchange(_touchMode, mode) != mode) renewTouchListener();
}

void Layer::setSwallowsTouches(bool swallows) {
    if (std::exchange(_swallowsTouches, swallows) != swallows) renewTouchListener();
}

void Layer::renewTouchListener() {
    replaceListener(_touchListener, _touchEnabled ? makeTouchListener() : nullptr);
}

EventListener* Layer::makeTouchListener() {
    if (_touchMode == TouchMode::AllAtOnce) {
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = std::bind_front(&Layer::onTouchesBegan, this);
        listener->onTouchesMoved = std::bind_front(&Layer::onTouchesMoved, this);
        listener->onTouchesEnded = std::bind_front(&Layer::onTouchesEnded, this);
        listener->onTouchesCancelled = std::bind_front(&Layer::onTouchesCancelled, this);
        return listener;
    }
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(_swallowsTouches);
    listener->onTouchBegan = std::bind_front(&Layer::onTouchBegan, this);
    listener->onTouchMoved = std::bind_front(&Layer::onTouchMoved, this);
    listener->onTouchEnded = std::bind_front(&Layer::onTouchEnded, this);
    listener->onTouchCancelled = std::bind_front(&Layer::onTouchCancelled, this);
    return listener;
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (std::exchange(_accelerometerEnabled, enabled) == enabled) return;
    Device::setAccelerometerEnabled(enabled);
    replaceListener(
        _accelerationListener,
        enabled ? EventListenerAcceleration::create(std::bind_front(&Layer::onAcceleration, this)) : nullptr);
}

void Layer::setAccelerometerInterval(double seconds) {
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(static_cast<float>(seconds));
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (std::exchange(_keyboardEnabled, enabled) == enabled) return;
    EventListenerKeyboard* listener = nullptr;
    if (enabled) {
        listener = EventListenerKeyboard::create();
        listener->onKeyPressed = std::bind_front(&Layer::onKeyPressed, this);
        listener->onKeyReleased = std::bind_front(&Layer::onKeyReleased, this);
    }
    replaceListener(_keyboardListener, listener);
}

void Layer::replaceListener(RefPtr<EventListener>& slot, EventListener* listener) {
    if (slot) _eventDispatcher->removeEventListener(slot);
    slot = listener;
    if (listener) _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

int Layer::executeScriptTouchHandler(Phase code, Touch* touch, Event* event) {
    if (!isScripted()) return 0;
    return ScriptEngineManager::sendEvent(ScriptEventType::Touch,
                                          TouchEventData{static_cast<int>(code), this, touch, event});
}

int Layer::executeScriptTouchesHandler(Phase code, const std::vector<Touch*>& touches, Event* event) {
    if (!isScripted()) return 0;
    return ScriptEngineManager::sendEvent(ScriptEventType::Touches,
                                          TouchesEventData{static_cast<int>(code), this, touches, event});
}

bool Layer::onTouchBegan(Touch* touch, Event* event) {
    return !isScripted() || executeScriptTouchHandler(Phase::Began, touch, event) != 0;
}

void Layer::onTouchMoved(Touch* touch, Event* event) {
    executeScriptTouchHandler(Phase::Moved, touch, event);
}

void Layer::onTouchEnded(Touch* touch, Event* event) {
    executeScriptTouchHandler(Phase::Ended, touch, event);
}

void Layer::onTouchCancelled(Touch* touch, Event* event) {
    executeScriptTouchHandler(Phase::Cancelled, touch, event);
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    executeScriptTouchesHandler(Phase::Began, touches, event);
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    executeScriptTouchesHandler(Phase::Moved, touches, event);
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    executeScriptTouchesHandler(Phase::Ended, touches, event);
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    executeScriptTouchesHandler(Phase::Cancelled, touches, event);
}

void Layer::onAcceleration(Acceleration* acceleration, Event*) {
    if (!isScripted()) return;
    ScriptEngineManager::sendEvent(ScriptEventType::Accelerometer, ScriptEventData{this, acceleration});
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (!isScripted()) return;
    ScriptEngineManager::sendEvent(ScriptEventType::Keypad, KeypadEventData{static_cast<int>(keyCode), this});
}

}  // namespace engine
