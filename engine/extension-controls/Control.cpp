/*
 * Connects touches to the control's virtual touch methods, and control events to the targets
 * registered for them. Invocations are kept in one list for each event bit, and a mask is handled
 * bit by bit, lowest first. Handlers may do anything, even release the control or change its
 * targets, so sending holds the control and walks copies of the lists.
 */
#include "engine/extension-controls/Control.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/extension-controls/ControlUtils.h"
#include "engine/foundation/ScriptEngine.h"

namespace engine::extension {

Invocation* Invocation::create(Ref* target, Control::Handler action, Control::EventType event) {
    return makeAutoreleased<Invocation>(target, action, event);
}

void Invocation::invoke(Ref* sender) const {
    // The strong reference keeps the target alive until its handler returns, even if the handler
    // drops the last other one.
    if (const RefPtr<Ref> target = _target.get(); target && _action) (target.get()->*_action)(sender, _event);
}

Control* Control::create() {
    return makeInitialized<Control>();
}

Control::Control() = default;
Control::~Control() = default;

bool Control::init() {
    if (!Layer::init()) return false;
    _state = State::NORMAL;
    setEnabled(true);
    setSelected(false);
    setHighlighted(false);
    // A repeated `init` must not add a second listener, or each touch would be handled twice.
    if (!std::exchange(_listening, true)) listenToTouches();
    return true;
}

void Control::listenToTouches() {
    // Held for the whole call, as the handler of a control event may remove the control.
    const auto held = [this](auto method) {
        return
            [this, method](Touch* touch, Event* event) { return (RefPtr<Control>(this).get()->*method)(touch, event); };
    };
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // These methods are virtual, so calling through the pointers reaches a subclass's overrides.
    listener->onTouchBegan = held(&Control::onTouchBegan);
    listener->onTouchMoved = held(&Control::onTouchMoved);
    listener->onTouchEnded = held(&Control::onTouchEnded);
    listener->onTouchCancelled = held(&Control::onTouchCancelled);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void Control::setEnabled(bool enabled) {
    _enabled = enabled;
    _state = enabled ? State::NORMAL : State::DISABLED;
    needsLayout();
}

void Control::setSelected(bool selected) {
    _selected = selected;
    needsLayout();
}

// Leaves `_state` alone; a subclass that has a highlighted look changes it first, as
// `ControlButton` does.
void Control::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    needsLayout();
}

void Control::addTargetForControlEvents(Ref* target, Handler action, EventType events) {
    forEachEvent(events, [&](int bit) {
        // Each bit gets its own invocation: TOUCH_DOWN | TOUCH_UP_INSIDE is 33, which fills lists
        // 0 and 5. Nothing looks for duplicates, so a pair added twice is called twice.
        _invocations[bit].pushBack(Invocation::create(target, action, static_cast<EventType>(1 << bit)));
    });
}

void Control::removeTargetForControlEvents(Ref* target, Handler action, EventType events) {
    forEachEvent(events, [&](int bit) {
        // Iterates over a copy because the loop erases from the list itself.
        for (const Invocation* invocation : Vector<Invocation*>(_invocations[bit])) {
            if ((!target || invocation->getTarget() == target) && (!action || invocation->getAction() == action)) {
                _invocations[bit].eraseObject(invocation);
            }
        }
    });
}

void Control::sendActionsForControlEvents(EventType events) {
    const RefPtr<Control> self(this);
    forEachEvent(events, [&](int bit) {
        // The copy also keeps its invocations alive, so a target removed by an earlier handler is
        // still called in this round.
        for (const Invocation* invocation : Vector<Invocation*>(_invocations[bit])) {
            invocation->invoke(this);
        }
        // The script hears the whole mask, once for each of its bits.
        int mask = static_cast<int>(events);
        // For a mask of 33 the script is called twice, with 33 each time.
        if (isScripted()) ScriptEngineManager::sendEvent(ScriptEventType::Control, ScriptEventData{this, &mask});
    });
}

bool Control::isTouchInside(Touch* touch) const {
    return isTouchInRectOfParent(touch, getBoundingBox());
}

bool Control::isTouchInRectOfParent(Touch* touch, const Rect& rect) const {
    // The rectangle is in the parent's space, so the touch is converted to that space. Without a
    // parent the GL location serves instead.
    return touch && rect.containsPoint(_parent ? _parent->convertTouchToNodeSpace(touch) : touch->getLocation());
}

bool Control::takesTouch(Touch* touch) const {
    return isEnabled() && isVisible() && isTouchInside(touch);
}

bool Control::hasVisibleParents() const {
    return ControlUtils::hasVisibleParents(*this);
}

void Control::showEnabledOn(Node* part) const {
    if (part) part->setOpacity(_enabled ? 255 : 128);
}

void Control::setOpacityModifyRGB(bool modify) {
    _opacityModifyRGB = modify;
    for (Node* child : _children) {
        child->setOpacityModifyRGB(modify);
    }
}

}  // namespace engine::extension
