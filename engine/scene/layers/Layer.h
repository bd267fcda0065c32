#pragma once

#include <vector>

#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"
#include "engine/scene/Node.h"

namespace engine {

class Acceleration;
class EventListener;

/// A node as large as the window that can take input. Its own handlers pass the input on to its script.
class Layer : public Node {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();

    Layer();
    ~Layer() override;

    bool init() override;
    std::string getDescription() const override;
    bool isReplayable() const override;

    bool isTouchEnabled() const { return _touchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual TouchMode getTouchMode() const { return _touchMode; }
    virtual void setTouchMode(TouchMode mode);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }
    virtual void setSwallowsTouches(bool swallows);

    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    /// Only while the accelerometer is enabled and the layer is running.
    virtual void setAccelerometerInterval(double seconds);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    bool isKeypadEnabled() const { return isKeyboardEnabled(); }
    void setKeypadEnabled(bool enabled) { setKeyboardEnabled(enabled); }

    /// Answers whether the layer claims the touch, which one without a script always does.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void onKeyPressed(EventKeyboard::KeyCode /*keyCode*/, Event* /*event*/) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);

    /// What the script bindings keep for the input that a script has asked for.
    Ref* getScriptInput() const { return _scriptInput; }
    void setScriptInput(Ref* input) { _scriptInput = input; }

protected:
    /// Both answer the script's result, or 0 without a script.
    int executeScriptTouchHandler(EventTouch::EventCode code, Touch* touch, Event* event);
    int executeScriptTouchesHandler(EventTouch::EventCode code, const std::vector<Touch*>& touches, Event* event);

private:
    EventListener* makeTouchListener();
    void renewTouchListener();
    void replaceListener(RefPtr<EventListener>& slot, EventListener* listener);

    RefPtr<EventListener> _touchListener;
    RefPtr<EventListener> _keyboardListener;
    RefPtr<EventListener> _accelerationListener;
    RefPtr<Ref> _scriptInput;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    bool _touchEnabled = false;
    bool _swallowsTouches = true;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
};

}  // namespace engine
