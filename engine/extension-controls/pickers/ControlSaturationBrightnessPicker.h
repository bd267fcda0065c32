#pragma once

#include "engine/extension-controls/Control.h"
#include "engine/extension-controls/ControlUtils.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::extension {

/// A square in which saturation falls to the right and brightness rises to the top. Its sprites go to a target node,
/// which must share the picker's space; the picker only takes touches.
class ControlSaturationBrightnessPicker : public Control {
public:
    /// `position` is the lower left corner of the layers. Null when the sprite frames are not loaded.
    static ControlSaturationBrightnessPicker* create(Node* target, const Vec2& position);

    virtual bool initWithTargetAndPos(Node* target, const Vec2& position);

    virtual float getSaturation() const { return _saturation; }
    virtual float getBrightness() const { return _brightness; }
    virtual Sprite* getBackground() const { return _background; }
    virtual Sprite* getOverlay() const { return _overlay; }
    virtual Sprite* getShadow() const { return _shadow; }
    virtual Sprite* getSlider() const { return _marker; }
    virtual const Vec2& getStartPos() const { return _startPos; }

    /// Tints the square with the hue.
    virtual void updateWithHSV(const HSV& color);
    /// Moves the marker to the saturation and the brightness.
    virtual void updateDraggerWithHSV(const HSV& color);

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event*) override { pickAt(getTouchLocation(touch)); }

private:
    struct Disc {
        Vec2 centre;
        float radius;
    };

    /// What takes touches and holds the marker.
    Disc disc() const;
    /// The lower left corner of the box over which the two values run.
    Vec2 boxOrigin() const;
    /// False when the location misses the disc.
    bool pickAt(const Vec2& location);
    void updateSliderPosition(Vec2 location);

    float _saturation = 0;
    float _brightness = 0;
    RefPtr<Sprite> _background;
    RefPtr<Sprite> _overlay;
    RefPtr<Sprite> _shadow;
    RefPtr<Sprite> _marker;
    Vec2 _startPos;
    float _boxSize = 0;
};

}  // namespace engine::extension
