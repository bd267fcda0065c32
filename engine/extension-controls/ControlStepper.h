#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine::extension {

/// A minus and a plus side by side, which step a number, and go on stepping while one is held.
class ControlStepper : public Control {
public:
    enum class Part { MINUS, PLUS, NONE };

    /// Null when a sprite is missing.
    static ControlStepper* create(Sprite* minus, Sprite* plus);

    bool initWithMinusSpriteAndPlusSprite(Sprite* minus, Sprite* plus);

    virtual double getValue() const { return _value; }
    virtual void setValue(double value) { setValueWithSendingEvent(value, true); }
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual void setMinimumValue(double value);
    virtual void setMaximumValue(double value);
    virtual void setStepValue(double step) { _step = step; }
    /// Whether a step past one end goes on from the other.
    virtual void setWraps(bool wraps);
    /// Whether repeated steps send `VALUE_CHANGED`.
    virtual bool isContinuous() const { return _continuous; }

    // These setters only store; the children stay as they are
    virtual Sprite* getMinusSprite() const { return _minus.sprite; }
    virtual void setMinusSprite(Sprite* sprite) { _minus.sprite = sprite; }
    virtual Sprite* getPlusSprite() const { return _plus.sprite; }
    virtual void setPlusSprite(Sprite* sprite) { _plus.sprite = sprite; }
    virtual Label* getMinusLabel() const { return _minus.label; }
    virtual void setMinusLabel(Label* label) { _minus.label = label; }
    virtual Label* getPlusLabel() const { return _plus.label; }
    virtual void setPlusLabel(Label* label) { _plus.label = label; }

    void startAutorepeat();
    void stopAutorepeat();
    /// One tick of the repeat timer.
    void update(float delta) override;
    /// Presses the half at a location in the stepper's space, unless that half is at its end.
    void updateLayoutUsingTouchLocation(const Vec2& location);

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch*, Event*) override { letGo(); }
    void onExit() override;

private:
    struct Half {
        RefPtr<Sprite> sprite;
        RefPtr<Label> label;
    };

    Half addHalf(Sprite* sprite, const char* sign, const Vec2& position);
    Part partAt(const Vec2& location) const;
    double steppedTowards(Part part) const { return part == Part::MINUS ? _value - _step : _value + _step; }
    void press(Part part);
    void letGo();
    void colorLabels();

    double _value = 0;
    double _minimum = 0;
    double _maximum = 0;
    double _step = 0;
    Half _minus;
    Half _plus;
    Part _pressed = Part::NONE;
    int _repeatTicks = 0;
    bool _continuous = false;
    bool _wraps = false;
    bool _touchInside = false;
};

}  // namespace engine::extension
