#pragma once

#include <array>

#include "engine/foundation/WeakRef.h"
#include "engine/scene/layers/Layer.h"

namespace engine::extension {

class Invocation;

/// The base of the older controls. It turns touches into control events, and sends each to its targets and then to the
/// control's script.
class Control : public Layer {
public:
    /// One bit each; they combine into masks.
    enum class EventType {
        TOUCH_DOWN = 1 << 0,
        DRAG_INSIDE = 1 << 1,
        DRAG_OUTSIDE = 1 << 2,
        DRAG_ENTER = 1 << 3,
        DRAG_EXIT = 1 << 4,
        TOUCH_UP_INSIDE = 1 << 5,
        TOUCH_UP_OUTSIDE = 1 << 6,
        TOUCH_CANCEL = 1 << 7,
        VALUE_CHANGED = 1 << 8,
    };
    enum class State { NORMAL = 1, HIGHLIGHTED = 2, DISABLED = 4 };

    using Handler = void (Ref::*)(Ref* sender, EventType event);

    static constexpr int kEventCount = 9;

    /// Calls `visit` with the number of each bit of the mask, lowest first.
    template <class Visit>
    static void forEachEvent(EventType events, Visit visit) {
        for (int bit = 0; bit < kEventCount; ++bit) {
            if (static_cast<int>(events) >> bit & 1) visit(bit);
        }
    }

    static Control* create();

    Control();
    ~Control() override;

    bool init() override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected);
    virtual bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted);
    virtual State getState() const { return _state; }

    /// Rebuilds the look from the flags and values. `init` calls it before a subclass has its parts.
    virtual void needsLayout() {}

    /// The target is not retained.
    virtual void addTargetForControlEvents(Ref* target, Handler action, EventType events);
    /// A null target stands for every target, and a null action for every action.
    virtual void removeTargetForControlEvents(Ref* target, Handler action, EventType events);
    virtual void sendActionsForControlEvents(EventType events);

    virtual Vec2 getTouchLocation(Touch* touch) const { return convertTouchToNodeSpace(touch); }
    virtual bool isTouchInside(Touch* touch) const;
    bool hasVisibleParents() const;

    bool onTouchBegan(Touch*, Event*) override { return false; }
    void onTouchMoved(Touch*, Event*) override {}
    void onTouchEnded(Touch*, Event*) override {}
    void onTouchCancelled(Touch*, Event*) override {}

    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) override;

protected:
    /// Whether the control is enabled, visible and under the touch.
    bool takesTouch(Touch* touch) const;
    bool isTouchInRectOfParent(Touch* touch, const Rect& rect) const;
    /// Fades a part, which may be missing, while the control is disabled.
    void showEnabledOn(Node* part) const;

    bool _enabled = false;
    State _state = State::NORMAL;

private:
    void listenToTouches();

    std::array<Vector<Invocation*>, kEventCount> _invocations;
    bool _selected = false;
    bool _highlighted = false;
    bool _opacityModifyRGB = false;
    bool _listening = false;
};

constexpr Control::EventType operator|(Control::EventType a, Control::EventType b) {
    return static_cast<Control::EventType>(static_cast<int>(a) | static_cast<int>(b));
}

/// Whom to call for one control event. It does nothing once its target has died.
class Invocation : public Ref {
public:
    static Invocation* create(Ref* target, Control::Handler action, Control::EventType event);

    Invocation(Ref* target, Control::Handler action, Control::EventType event)
        : _target(target), _action(action), _event(event) {}

    Ref* getTarget() const { return _target; }
    Control::Handler getAction() const { return _action; }
    Control::EventType getControlEvent() const { return _event; }

    void invoke(Ref* sender) const;

private:
    WeakRef<Ref> _target;
    Control::Handler _action;
    Control::EventType _event;
};

}  // namespace engine::extension
