#pragma once

#include "engine/events/EventKeyboard.h"
#include "engine/foundation/WeakRef.h"
#include "engine/ui/Widget.h"

namespace engine {
class EventListenerKeyboard;
}

namespace engine::ui {

/// Turns the released keys of the directional pad into moves of the focus.
class Widget::FocusNavigationController : public Ref {
public:
    FocusNavigationController();
    ~FocusNavigationController() override;

    void enableFocusNavigation(bool enable);
    /// The widget from which the next key moves.
    void setFirstFocusedWidget(Widget* widget) { _firstFocusedWidget = widget; }

private:
    void addKeyboardListener();
    void removeKeyboardListener();
    void onNavigationKeyReleased(EventKeyboard::KeyCode key, Event* event);

    RefPtr<EventListenerKeyboard> _keyboardListener;
    WeakRef<Widget> _firstFocusedWidget;
};

/// One step of a search for the next widget to focus. Layouts with nothing to focus can hand a search back and forth
/// for ever, so the steps of one search are counted, and it gives up when they run out.
class FocusSearchStep {
public:
    FocusSearchStep();
    ~FocusSearchStep();
    FocusSearchStep(const FocusSearchStep&) = delete;
    FocusSearchStep& operator=(const FocusSearchStep&) = delete;

    bool isExhausted() const { return _taken > kMostSteps; }

private:
    static constexpr int kMostSteps = 256;

    static inline int _open = 0;
    static inline int _taken = 0;
};

}  // namespace engine::ui
