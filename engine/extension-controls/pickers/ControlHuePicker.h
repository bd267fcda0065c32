#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::extension {

/// A ring of hues. Its sprites go to a target node, which must share the picker's space; the picker only takes touches.
class ControlHuePicker : public Control {
public:
    /// `position` is the ring's lower left corner. Null when the sprite frames are not loaded.
    static ControlHuePicker* create(Node* target, const Vec2& position);

    virtual bool initWithTargetAndPos(Node* target, const Vec2& position);

    virtual float getHue() const { return _huePercentage * 360; }
    virtual void setHue(float degrees) { setHuePercentage(degrees / 360); }
    virtual float getHuePercentage() const { return _huePercentage; }
    virtual void setHuePercentage(float fraction);

    virtual Sprite* getBackground() const { return _ring; }
    virtual void setBackground(Sprite* sprite) { _ring = sprite; }
    virtual Sprite* getSlider() const { return _marker; }
    virtual void setSlider(Sprite* sprite) { _marker = sprite; }
    virtual const Vec2& getStartPos() const { return _startPos; }

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event*) override { pickAt(getTouchLocation(touch)); }

private:
    Rect ringBox() const { return {_startPos, _ring ? _ring->getBoundingBox().size : Size::ZERO}; }
    /// False when the location misses the ring.
    bool pickAt(const Vec2& location);

    float _huePercentage = 0;
    RefPtr<Sprite> _ring;
    RefPtr<Sprite> _marker;
    Vec2 _startPos;
};

}  // namespace engine::extension
