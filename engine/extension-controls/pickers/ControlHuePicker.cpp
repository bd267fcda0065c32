/*
 * Turns touches on a ring into a hue and shows the hue as a marker on that ring. pickAt converts a
 * touch to an angle, setHue stores it as a fraction of a turn and moves the marker, and
 * VALUE_CHANGED goes out last, so a listener reads the new hue.
 */
#include "engine/extension-controls/pickers/ControlHuePicker.h"

#include <cmath>

#include "engine/extension-controls/ControlUtils.h"
#include "engine/math/Scalar.h"

namespace engine::extension {
namespace {

// Where the ring lies in the colour picker's art, whatever the sprites measure.
constexpr Vec2 kTouchCentre(-10, 0);
constexpr float kInnerTouchRadius = 59;
constexpr float kOuterTouchRadius = 80;
constexpr float kMarkerInset = 15;

}  // namespace

ControlHuePicker* ControlHuePicker::create(Node* target, const Vec2& position) {
    return makeInitialized<ControlHuePicker>(&ControlHuePicker::initWithTargetAndPos, target, position);
}

bool ControlHuePicker::initWithTargetAndPos(Node* target, const Vec2& position) {
    using ControlUtils::addSpriteToTargetWithPosAndAnchor;
    if (!Control::init()) return false;
    _ring = addSpriteToTargetWithPosAndAnchor("huePickerBackground.png", target, position, Vec2::ZERO);
    if (!_ring) return false;
    // ringBox reads _ring and _startPos, so both must be set before the marker is placed.
    _startPos = position;
    _huePercentage = 0;
    _marker = addSpriteToTargetWithPosAndAnchor("colourPicker.png", target, {position.x, ringBox().getMidY()},
                                                Vec2::ANCHOR_MIDDLE);
    return _marker != nullptr;
}

void ControlHuePicker::setHuePercentage(float fraction) {
    _huePercentage = fraction;
    if (!_marker) return;
    const Rect box = ringBox();
    // Hue 0 lies at the left and grows anticlockwise: a fraction of 0.25 is 90 degrees, which
    // makes an angle of -90 and puts the marker at the bottom.
    const float angle = degreesToRadians(getHue() - 180);
    const float radius = box.size.width / 2 - kMarkerInset;
    _marker->setPosition(box.getMidX() + radius * std::cos(angle), box.getMidY() + radius * std::sin(angle));
}

void ControlHuePicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    showEnabledOn(_marker);
}

bool ControlHuePicker::onTouchBegan(Touch* touch, Event*) {
    return isEnabled() && isVisible() && pickAt(getTouchLocation(touch));
}

bool ControlHuePicker::pickAt(const Vec2& location) {
    const float distance = location.distance(kTouchCentre);
    // A drag that leaves the ring keeps the last hue and sends nothing until it returns.
    if (!(distance > kInnerTouchRadius && distance < kOuterTouchRadius)) return false;
    const Rect box = ringBox();
    // Inverts the angle of setHuePercentage. A touch straight to the left can give 360 instead of
    // 0, which RGBfromHSV treats alike.
    setHue(radiansToDegrees(std::atan2(location.y - box.getMidY(), location.x - box.getMidX())) + 180);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

}  // namespace engine::extension
