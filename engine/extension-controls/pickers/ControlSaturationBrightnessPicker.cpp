/*
 * Maps a point in a square to saturation and brightness, and such a pair back to a marker
 * position. A touch within the disc reaches updateSliderPosition, which moves the marker and reads
 * both values from where it ends up; then VALUE_CHANGED goes out. updateDraggerWithHSV takes the
 * same path from given values but sends nothing.
 */
#include "engine/extension-controls/pickers/ControlSaturationBrightnessPicker.h"

#include <cmath>

#include "engine/extension-controls/ValueRange.h"

namespace engine::extension {

using SquarePicker = ControlSaturationBrightnessPicker;

SquarePicker* SquarePicker::create(Node* target, const Vec2& position) {
    return makeInitialized<SquarePicker>(&SquarePicker::initWithTargetAndPos, target, position);
}

bool SquarePicker::initWithTargetAndPos(Node* target, const Vec2& position) {
    if (!Control::init()) return false;
    const auto add = [&](const char* frameName, const Vec2& anchor) {
        return ControlUtils::addSpriteToTargetWithPosAndAnchor(frameName, target, position, anchor);
    };
    _background = add("colourPickerBackground.png", Vec2::ZERO);
    _overlay = add("colourPickerOverlay.png", Vec2::ZERO);
    _shadow = add("colourPickerShadow.png", Vec2::ZERO);
    _marker = add("colourPicker.png", Vec2::ANCHOR_MIDDLE);
    if (!_background || !_overlay || !_shadow || !_marker) return false;
    _startPos = position;
    // Half the background's width in whole points: a width of 141 gives 70.
    _boxSize = std::trunc(_background->getContentSize().width / 2);
    return true;
}

SquarePicker::Disc SquarePicker::disc() const {
    const Rect box(_startPos, _background ? _background->getBoundingBox().size : Size::ZERO);
    return {{box.getMidX(), box.getMidY()}, box.size.width / 2};
}

Vec2 SquarePicker::boxOrigin() const {
    constexpr float kBoxInset = 35;
    return _startPos + Vec2(kBoxInset, kBoxInset);
}

void SquarePicker::updateWithHSV(const HSV& color) {
    // Full saturation and value leave only the hue to show: 120 tints the background pure green.
    if (_background) _background->setColor(ControlUtils::RGBfromHSV({color.h, 1, 1}).toColor3B());
}

void SquarePicker::updateDraggerWithHSV(const HSV& color) {
    // With a box of 70, a saturation of 0.25 and a brightness of 0.5 lie 52.5 to the right and 35
    // up.
    updateSliderPosition(boxOrigin() + Vec2(static_cast<float>(1 - color.s), static_cast<float>(color.v)) * _boxSize);
}

void SquarePicker::updateSliderPosition(Vec2 location) {
    // A box below 1 would turn the saturation's range upside down, and one of 0 would divide by
    // zero.
    if (!_marker || !(_boxSize >= 1)) return;
    const auto [centre, radius] = disc();
    // pickAt lets only points within the disc through, so this pulls in just the positions from
    // updateDraggerWithHSV.
    if (location.distance(centre) > radius) location = centre + (location - centre).getNormalized() * radius;
    _marker->setPosition(location);

    // The box ends one point short on the right, so the saturation never quite reaches 0.
    const Vec2 inBox = location - boxOrigin();
    _saturation = 1 - ValueRange{0, _boxSize - 1}.clamp(inBox.x) / _boxSize;
    _brightness = ValueRange{0, _boxSize}.clamp(inBox.y) / _boxSize;
}

void SquarePicker::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    showEnabledOn(_marker);
}

bool SquarePicker::onTouchBegan(Touch* touch, Event*) {
    return isEnabled() && isVisible() && pickAt(getTouchLocation(touch));
}

bool SquarePicker::pickAt(const Vec2& location) {
    const auto [centre, radius] = disc();
    if (!(location.distance(centre) <= radius)) return false;
    updateSliderPosition(location);
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
    return true;
}

}  // namespace engine::extension
