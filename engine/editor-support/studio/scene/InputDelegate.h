/*
 * Declares a mixin that turns input events into virtual calls. The fields hold what the user asked
 * for, and the weak references follow the listeners that carry it out. Changing a setting replaces
 * the listener concerned, so settings may be changed in any order, before or after enabling.
 */
#pragma once

#include <vector>

#include "engine/events/EventAcceleration.h"
#include "engine/events/EventKeyboard.h"
#include "engine/foundation/WeakRef.h"

namespace engine {
class EventListener;
class Touch;
}  // namespace engine

namespace studio {

/// Hears touches, keys and the accelerometer at a fixed priority, for as long as each is enabled. Subclasses override
/// the handlers.
class InputDelegate {
public:
    // Decides which set of touch handlers is connected: the ones that take a vector or the ones
    // that take a single touch. The other set is not called.
    enum class TouchMode { AllAtOnce, OneByOne };

    InputDelegate() = default;
    // A copy would share listener references whose handlers are bound to the original object.
    InputDelegate(const InputDelegate&) = delete;
    InputDelegate& operator=(const InputDelegate&) = delete;
    virtual ~InputDelegate();

    bool isTouchEnabled() const { return _touchEnabled; }
    void setTouchEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    /// Also switches the device's sensor.
    void setAccelerometerEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }
    void setKeypadEnabled(bool enabled);

    TouchMode getTouchMode() const { return _touchMode; }
    void setTouchMode(TouchMode mode);
    int getTouchPriority() const { return _touchPriority; }
    // Applies to touches only; keys and the accelerometer stay at -1.
    void setTouchPriority(int priority);

    virtual void onAcceleration(engine::Acceleration*, engine::Event*) {}
    virtual void onKeyPressed(engine::EventKeyboard::KeyCode, engine::Event*) {}
    virtual void onKeyReleased(engine::EventKeyboard::KeyCode, engine::Event*) {}

    /// A touch that is claimed is hidden from later listeners.
    virtual bool onTouchBegan(engine::Touch*, engine::Event*) { return true; }
    // In OneByOne mode, the rest of a touch is reported only if onTouchBegan returned true for it.
    virtual void onTouchMoved(engine::Touch*, engine::Event*) {}
    virtual void onTouchEnded(engine::Touch*, engine::Event*) {}
    virtual void onTouchCancelled(engine::Touch*, engine::Event*) {}

    virtual void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
    virtual void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
    virtual void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
    virtual void onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

private:
    void renewTouchListener();
    engine::EventListener* makeTouchListener();
    engine::EventListener* makeKeyboardListener();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keypadEnabled = false;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    int _touchPriority = -1;
    // Weak, so that a listener which the dispatcher has dropped reads as null here and is not
    // removed a second time.
    engine::WeakRef<engine::EventListener> _touchListener;
    engine::WeakRef<engine::EventListener> _accelerometerListener;
    engine::WeakRef<engine::EventListener> _keyboardListener;
};

}  // namespace studio
