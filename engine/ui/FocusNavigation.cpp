/*
 * Keeps track of the focused widget and moves the focus on request or when a directional key is
 * released. A search climbs from the widget to its parent layouts, and sendFocusChange announces a
 * change through callbacks and an event. Announcing sets no flags: applyFocusChange does that, and
 * setFocused then updates the shared pointer and the controller. The pointer and the controller
 * are shared by all widgets.
 */
#include "engine/ui/FocusNavigation.h"

#include <optional>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventFocus.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/main-loop/Director.h"
#include "engine/ui/layouts/Layout.h"

namespace engine::ui {
namespace {

constexpr int kKeyboardPriority = 1;

// A plain pointer that keeps nothing alive, so a widget must call giveUpFocus before it goes away.
Widget* focusedWidget = nullptr;
RefPtr<Widget::FocusNavigationController> controller;

// Other keys give no direction, and the key handler ignores them.
std::optional<Widget::FocusDirection> directionOf(EventKeyboard::KeyCode key) {
    switch (key) {
        case EventKeyboard::KeyCode::DpadLeft: return Widget::FocusDirection::Left;
        case EventKeyboard::KeyCode::DpadRight: return Widget::FocusDirection::Right;
        case EventKeyboard::KeyCode::DpadUp: return Widget::FocusDirection::Up;
        case EventKeyboard::KeyCode::DpadDown: return Widget::FocusDirection::Down;
        default: return std::nullopt;
    }
}

}  // namespace

// The focus of a widget

Widget* Widget::getCurrentFocusedWidget() {
    return focusedWidget;
}

void Widget::enableDpadNavigation(bool enable) {
    if (!enable) return controller.reset();
    if (!controller) {
        controller = makeRef<FocusNavigationController>();
        controller->setFirstFocusedWidget(focusedWidget);
        // Without the hook, this static reference would hold the controller until the process
        // ends.
        Director::getInstance()->addHook(Director::Hook::Shutdown, &controller, [] { controller.reset(); });
    }
    controller->enableFocusNavigation(true);
}

// Losing the flag does not clear focusedWidget, which keeps naming this widget until another one
// gains the focus or giveUpFocus is called.
void Widget::setFocused(bool focused) {
    _focused = focused;
    if (!focused) return;
    focusedWidget = this;
    if (controller) controller->setFirstFocusedWidget(this);
}

void Widget::giveUpFocus() {
    if (focusedWidget != this) return;
    focusedWidget = nullptr;
    // This also ends navigation by keys; enableDpadNavigation(true) then has to make a new
    // controller.
    controller.reset();
}

void Widget::requestFocus() {
    if (focusedWidget != this) sendFocusChange(focusedWidget, this);
}

void Widget::sendFocusChange(Widget* lost, Widget* gained) {
    // A search may start at a layout that has no focus itself. If widget A is focused and layout L
    // reports the change, A is announced as the loser.
    if (lost && !lost->isFocused()) lost = focusedWidget;
    if (lost == gained) return;

    // Callbacks may remove either widget, so both are held until the event has been dispatched.
    const RefPtr<Widget> heldLost(lost), heldGained(gained);
    for (Widget* widget : {gained, lost}) {
        if (!widget) continue;
        // Called through a copy, so a handler may replace the callback while it runs.
        if (const auto callback = widget->focusChangedCallback) callback(lost, gained);
    }
    EventFocus event(lost, gained);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

void Widget::applyFocusChange(Widget* lost, Widget* gained) {
    // The loser goes first, so a widget passed as both ends up focused.
    if (lost) lost->setFocused(false);
    if (gained) gained->setFocused(true);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    // Must live until the method returns, since its destructor closes the step. Layouts and
    // children call each other in a search, and the count of steps bounds that.
    const FocusSearchStep step;
    if (step.isExhausted()) return focusedWidget;

    if (const auto callback = nextFocusedWidgetCallback; callback && callback(direction)) {
        // Held weakly because the handlers in sendFocusChange may destroy the widget; the result
        // is then null.
        const WeakRef<Widget> next = callback(direction);
        sendFocusChange(this, next);
        return next;
    }
    auto* currentLayout = dynamic_cast<Layout*>(current);
    if (!current || (!_focused && !currentLayout)) return current;
    // A parent layout decides first. Without one, a layout searches itself, and a plain widget
    // stays the answer.
    if (auto* parent = dynamic_cast<Layout*>(_parent)) return parent->findNextFocusedWidget(direction, current);
    return currentLayout ? currentLayout->findNextFocusedWidget(direction, current) : current;
}

// The directional pad

Widget::FocusNavigationController::FocusNavigationController() = default;

Widget::FocusNavigationController::~FocusNavigationController() {
    // The listener's handler is bound to a plain this, so it must not outlive the controller.
    removeKeyboardListener();
}

void Widget::FocusNavigationController::enableFocusNavigation(bool enable) {
    if (enable) {
        addKeyboardListener();
    } else {
        removeKeyboardListener();
    }
}

void Widget::FocusNavigationController::addKeyboardListener() {
    if (_keyboardListener) return;
    _keyboardListener = makeRef<EventListenerKeyboard>();
    _keyboardListener->onKeyReleased = std::bind_front(&FocusNavigationController::onNavigationKeyReleased, this);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyboardListener,
                                                                                     kKeyboardPriority);
}

void Widget::FocusNavigationController::removeKeyboardListener() {
    // Does not create a Director just to remove a listener, which matters when the controller dies
    // during shutdown.
    if (Director* director = Director::getExistingInstance()) {
        director->getEventDispatcher()->removeEventListener(_keyboardListener);
    }
    _keyboardListener.reset();
}

void Widget::FocusNavigationController::onNavigationKeyReleased(EventKeyboard::KeyCode key, Event*) {
    // The search can run handlers that reset the controller; the reference keeps it alive for the
    // assignment below.
    const RefPtr<Ref> self(this);
    const RefPtr<Widget> first = _firstFocusedWidget.get();
    const auto direction = directionOf(key);
    if (first && direction) _firstFocusedWidget = first->findNextFocusedWidget(*direction, first);
}

// The bound on a search

FocusSearchStep::FocusSearchStep() {
    // The outermost step restarts the count. _taken counts all steps of a search, not its depth:
    // an outer call with two nested calls in a row reaches 3, while _open never exceeds 2.
    if (_open++ == 0) _taken = 0;
    ++_taken;
}

FocusSearchStep::~FocusSearchStep() {
    --_open;
}

}  // namespace engine::ui
