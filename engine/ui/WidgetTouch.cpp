/*
 * Turns the phases of a touch into the widget's highlight, callbacks and clicks. A touch that
 * begins on the widget highlights it, each move sets the highlight again by a hit test, and the
 * highlight found at the end decides between a click and a cancel. While propagation is on, the
 * widgets above hear of each phase before the widget's own callback does. Whether `_touchListener`
 * exists is itself the enabled state, so there is no separate flag to keep in step.
 */
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/ui/Widget.h"
#include "engine/ui/layouts/Layout.h"

namespace engine::ui {
namespace {

/// A listener's callback that keeps the widget alive until the handler has returned.
template <auto handler>
auto holding(Widget* widget) {
    return [widget](Touch* touch, Event* event) {
        // The lambda captures a bare pointer, so the listener does not own the widget; this
        // reference lasts just for the call. The handler is a pointer to a virtual method, so
        // overrides in subclasses are reached.
        const RefPtr<Widget> held(widget);
        return (held.get()->*handler)(touch, event);
    };
}

}  // namespace

void Widget::setTouchEnabled(bool enabled) {
    // Without this test a second enable would overwrite the pointer to a listener that is still
    // registered.
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener.reset();
        return;
    }
    _touchListener = makeRef<EventListenerTouchOneByOne>();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = holding<&Widget::onTouchBegan>(this);
    _touchListener->onTouchMoved = holding<&Widget::onTouchMoved>(this);
    _touchListener->onTouchEnded = holding<&Widget::onTouchEnded>(this);
    _touchListener->onTouchCancelled = holding<&Widget::onTouchCancelled>(this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

bool Widget::isSwallowTouches() const {
    return _touchListener && _touchListener->isSwallowTouches();
}

void Widget::setSwallowTouches(bool swallow) {
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) {
    // Node space undoes position, scale and rotation: a 100 by 40 widget at scale 2, with nothing
    // scaled above it, is hit across 200 by 80 world units.
    return Rect(Vec2::ZERO, _contentSize).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) {
    for (Widget* above = getWidgetParent(); above; above = above->getWidgetParent()) {
        auto* layout = dynamic_cast<Layout*>(above);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::acceptsTouches() const {
    // Plain nodes are walked too, since hiding any ancestor hides the widget, while the enabled
    // flag is looked for on widgets alone.
    for (const Node* node = this; node; node = node->getParent()) {
        const auto* widget = dynamic_cast<const Widget*>(node);
        if (!node->isVisible() || (widget && !widget->isEnabled())) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // Cleared ahead of the early returns, so a refused touch does not keep the result of the one
    // before.
    _hit = false;
    if (!acceptsTouches()) return false;
    _touchBeganPosition = touch->getLocation();
    _hit = hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition);
    if (!_hit) return false;
    setHighlighted(true);
    propagateTouch(TouchEventType::Began, touch);
    notifyTouch(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    _touchMovePosition = touch->getLocation();
    setHighlighted(hitTest(_touchMovePosition));
    propagateTouch(TouchEventType::Moved, touch);
    notifyTouch(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    _touchEndPosition = touch->getLocation();
    propagateTouch(TouchEventType::Ended, touch);
    // Read after the propagation, so a container that clears the highlight there turns the click
    // into a cancel, and before the next line wipes it.
    const bool clicked = _highlighted;
    setHighlighted(false);
    if (clicked) {
        notifyTouchEnded();
    } else {
        notifyTouchCancelled();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    // The highlight goes first, or a list would take this for the end of a selection.
    setHighlighted(false);
    propagateTouch(TouchEventType::Canceled, touch);
    notifyTouchCancelled();
}

void Widget::propagateTouch(TouchEventType type, Touch* touch) {
    // The qualified call skips the override of a widget that is itself a container, which would
    // otherwise take its own touch for a child's.
    if (_propagateTouchEvents) Widget::handleChildTouchEvent(type, this, touch);
}

void Widget::handleChildTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // The call is virtual from here up, so an override decides whether the levels above it hear of
    // the touch. `sender` stays the widget that was touched.
    if (const RefPtr<Widget> parent = getWidgetParent()) parent->handleChildTouchEvent(type, sender, touch);
}

void Widget::notifyTouch(TouchEventType type) {
    const RefPtr<Widget> self(this);
    // A copy is called, because the callback may replace `_touchCallback` while it runs.
    if (const TouchCallback callback = _touchCallback) callback(this, type);
}

void Widget::notifyTouchEnded() {
    // The touch callback may drop the last outside reference, and `_clickCallback` is still read
    // after it.
    const RefPtr<Widget> self(this);
    notifyTouch(TouchEventType::Ended);
    if (const ClickCallback callback = _clickCallback) callback(this);
}

void Widget::notifyTouchCancelled() {
    notifyTouch(TouchEventType::Canceled);
}

}  // namespace engine::ui
