/*
 * Turns finger movement around a centre into a value, shown by a radial progress timer and a
 * rotating thumb. A touch that lands in the knob's circle stores its location, and each move adds
 * the angle swept since the previous one to the value. Every change goes through `setValue`, which
 * clamps, turns both children and then sends the event.
 */
#include "engine/extension-controls/ControlPotentiometer.h"

#include <cmath>

#include "engine/math/Scalar.h"

namespace engine::extension {

ControlPotentiometer* ControlPotentiometer::create(const std::string& trackFile, const std::string& progressFile,
                                                   const std::string& thumbFile) {
    // The timer needs a sprite to wrap, so this image is checked here; a missing track or thumb is
    // left to the init method.
    Sprite* progress = Sprite::create(progressFile);
    if (!progress) return nullptr;
    return makeInitialized<ControlPotentiometer>(&ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite,
                                                 Sprite::create(trackFile), ProgressTimer::create(progress),
                                                 Sprite::create(thumbFile));
}

bool ControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(Sprite* track, ProgressTimer* progress,
                                                                         Sprite* thumb) {
    if (!track || !progress || !thumb || !Control::init()) return false;
    _progress = progress;
    _thumb = thumb;
    thumb->setPosition(progress->getPosition());
    addChild(thumb, 2);
    addChild(progress, 1);
    addChild(track);
    setContentSize(track->getContentSize());

    _range = {0, 1};
    setValue(0);
    return true;
}

// In a range of 0 to 10, a value of 2.5 gives 25 percent of progress and turns the thumb by 90
// degrees.
void ControlPotentiometer::setValue(float value) {
    _value = _range.clamp(value);
    if (_progress) _progress->setPercentage(_range.fractionAt(_value) * 100);
    if (_thumb) _thumb->setRotation(_range.fractionAt(_value) * 360);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlPotentiometer::setMinimumValue(float value) {
    _range.setMinimum(value);
    setValue(_range.maximum);
}

void ControlPotentiometer::setMaximumValue(float value) {
    _range.setMaximum(value);
    setValue(_range.minimum);
}

float ControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(const Vec2& beginA,
                                                                                               const Vec2& endA,
                                                                                               const Vec2& beginB,
                                                                                               const Vec2& endB) const {
    // With x before y, `atan2` measures clockwise from straight up: a line to (1, 0) lies at 90
    // degrees.
    const auto clockwiseFromNoon = [](const Vec2& line) { return std::atan2(line.x, line.y); };
    return radiansToDegrees(clockwiseFromNoon(endA - beginA) - clockwiseFromNoon(endB - beginB));
}

// Moving from 170 to 190 degrees reads as 170 to -170, a difference of -340, which `remainder`
// turns into 20. Movement past an end is lost in the clamp, so turning back takes effect at once.
void ControlPotentiometer::potentiometerMoved(const Vec2& location) {
    const Vec2 previous = std::exchange(_previousLocation, location);
    const float angle =
        angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(pivot(), location, pivot(), previous);
    // The shorter way round, as the angles jump at six o'clock.
    setValue(_value + std::remainder(angle, 360.0f) / 360 * _range.length());
}

void ControlPotentiometer::setTurning(bool turning) {
    setSelected(turning);
    if (_thumb) _thumb->setColor(turning ? Color3B::GRAY : Color3B::WHITE);
}

void ControlPotentiometer::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    showEnabledOn(_thumb);
}

bool ControlPotentiometer::isTouchInside(Touch* touch) const {
    return touch && pivot().distance(getTouchLocation(touch)) < std::min(_contentSize.width, _contentSize.height) / 2;
}

bool ControlPotentiometer::onTouchBegan(Touch* touch, Event*) {
    if (!takesTouch(touch)) return false;
    // The first move measures from here, so touching the knob does not itself change the value.
    _previousLocation = getTouchLocation(touch);
    setTurning(true);
    return true;
}

}  // namespace engine::extension
