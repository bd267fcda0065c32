#pragma once

#include "engine/actions/ActionTween.h"
#include "engine/extension-controls/Control.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"

namespace engine::extension {

/// The strip of a switch: the on image, the thumb and the off image side by side, sliding behind a mask.
class ControlSwitchSprite : public Sprite, public ActionTweenDelegate {
public:
    /// Null when a sprite is missing. The labels are optional.
    static ControlSwitchSprite* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                       Label* offLabel);

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel, Label* offLabel);

    /// How far the strip is shifted, between the off and the on position.
    float getSliderXPosition() const { return _shift; }
    void setSliderXPosition(float x);
    float getOnPosition() const { return 0; }
    float getOffPosition() const { return _offPosition; }
    void updateTweenAction(float value, const std::string& /*key*/) override { setSliderXPosition(value); }

    Sprite* getOnSprite() const { return _on; }
    Sprite* getOffSprite() const { return _off; }
    Sprite* getThumbSprite() const { return _thumb; }
    Label* getOnLabel() const { return _onLabel; }
    Label* getOffLabel() const { return _offLabel; }

private:
    void needsLayout();

    float _shift = 0;
    float _offPosition = 0;
    RefPtr<Sprite> _on;
    RefPtr<Sprite> _off;
    RefPtr<Sprite> _thumb;
    RefPtr<Label> _onLabel;
    RefPtr<Label> _offLabel;
};

/// An on/off switch that toggles at a tap and snaps to the nearer side after a drag. It starts on.
class ControlSwitch : public Control {
public:
    /// Null when a sprite is missing.
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel = nullptr,
                                 Label* offLabel = nullptr);

    bool initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel = nullptr,
                            Label* offLabel = nullptr);

    bool isOn() const { return _on; }
    /// Always sends `VALUE_CHANGED`.
    void setOn(bool on, bool animated = false);
    bool hasMoved() const { return _moved; }
    Vec2 locationFromTouch(Touch* touch) const { return getTouchLocation(touch); }

    /// Unlike with the other controls, the state stays as it is.
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override { onTouchEnded(touch, event); }

private:
    RefPtr<ControlSwitchSprite> _strip;
    float _grip = 0;  ///< Where on the strip the finger holds it.
    bool _moved = false;
    bool _on = false;
};

}  // namespace engine::extension
