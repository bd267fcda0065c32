#pragma once

#include "engine/actions/ActionTween.h"
#include "engine/extension-controls/Control.h"
#include "engine/renderer/textures/Texture2D.h"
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
    void updateTweenAction(float value, const std::string& /*key*/) override { setSliderXPosition(value); }

    // The setters below only store: the strip is laid out anew at the next change of its position, and a part that
    // is replaced keeps its place in the clipping node.

    float getOnPosition() const { return _onPosition; }
    void setOnPosition(float position) { _onPosition = position; }
    float getOffPosition() const { return _offPosition; }
    void setOffPosition(float position) { _offPosition = position; }
    /// Its size places the thumb and the stencil.
    Texture2D* getMaskTexture() const { return _maskTexture; }
    void setMaskTexture(Texture2D* texture) { _maskTexture = texture; }
    unsigned getTextureLocation() const { return _textureLocation; }
    void setTextureLocation(unsigned location) { _textureLocation = location; }
    unsigned getMaskLocation() const { return _maskLocation; }
    void setMaskLocation(unsigned location) { _maskLocation = location; }

    Sprite* getOnSprite() const { return _on; }
    void setOnSprite(Sprite* sprite) { _on = sprite; }
    Sprite* getOffSprite() const { return _off; }
    void setOffSprite(Sprite* sprite) { _off = sprite; }
    Sprite* getThumbSprite() const { return _thumb; }
    void setThumbSprite(Sprite* sprite) { _thumb = sprite; }
    Label* getOnLabel() const { return _onLabel; }
    void setOnLabel(Label* label) { _onLabel = label; }
    Label* getOffLabel() const { return _offLabel; }
    void setOffLabel(Label* label) { _offLabel = label; }

    /// Places the parts for the slider's position.
    void needsLayout();

private:
    float _shift = 0;
    float _onPosition = 0;
    float _offPosition = 0;
    RefPtr<Texture2D> _maskTexture;
    unsigned _textureLocation = 0;
    unsigned _maskLocation = 0;
    RefPtr<Sprite> _stencil;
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
