#pragma once

#include <string>

#include "engine/extension-controls/Control.h"
#include "engine/extension-controls/ValueRange.h"
#include "engine/scene/drawing/ProgressTimer.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine::extension {

/// A rotary knob, on which one full turn spans the range. Setting the value always sends `VALUE_CHANGED`.
class ControlPotentiometer : public Control {
public:
    /// Null when an image is missing.
    static ControlPotentiometer* create(const std::string& trackFile, const std::string& progressFile,
                                        const std::string& thumbFile);

    bool initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progress, Sprite* thumb);

    float getValue() const { return _value; }
    void setValue(float value);
    float getMinimumValue() const { return _range.minimum; }
    /// Also turns the knob to its maximum.
    void setMinimumValue(float value);
    float getMaximumValue() const { return _range.maximum; }
    /// Also turns the knob to its minimum.
    void setMaximumValue(float value);

    virtual Sprite* getThumbSprite() const { return _thumb; }
    virtual void setThumbSprite(Sprite* sprite) { _thumb = sprite; }
    virtual ProgressTimer* getProgressTimer() const { return _progress; }
    virtual void setProgressTimer(ProgressTimer* timer) { _progress = timer; }
    virtual const Vec2& getPreviousLocation() const { return _previousLocation; }
    virtual void setPreviousLocation(const Vec2& location) { _previousLocation = location; }

    float distanceBetweenPointAndPoint(const Vec2& a, const Vec2& b) const { return a.distance(b); }
    /// How far the first line lies clockwise of the second.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginA, const Vec2& endA,
                                                                             const Vec2& beginB,
                                                                             const Vec2& endB) const;

    // The steps of a touch, at locations in the knob's space
    void potentiometerBegan(const Vec2& /*location*/) { setTurning(true); }
    void potentiometerMoved(const Vec2& location);
    void potentiometerEnded(const Vec2& /*location*/) { setTurning(false); }

    void setEnabled(bool enabled) override;
    bool isTouchInside(Touch* touch) const override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event*) override { potentiometerMoved(getTouchLocation(touch)); }
    void onTouchEnded(Touch*, Event*) override { setTurning(false); }
    void onTouchCancelled(Touch*, Event*) override { setTurning(false); }

private:
    Vec2 pivot() const { return _progress ? _progress->getPosition() : Vec2::ZERO; }
    void setTurning(bool turning);

    float _value = 0;
    ValueRange _range;
    RefPtr<Sprite> _thumb;
    RefPtr<ProgressTimer> _progress;
    Vec2 _previousLocation;
};

}  // namespace engine::extension
