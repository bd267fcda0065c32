/*
 * Maps a horizontal position on a track to a value and back. A touch is clamped to the track,
 * turned into a value within the allowed limits and passed to `setValue`, which clamps it to the
 * range, lays out the sprites and sends the event. Layout works from the stored value alone, so
 * the thumbs and the cropped progress sprite follow it however it was set. During a drag the
 * selected thumb stands in for the normal one.
 */
#include "engine/extension-controls/ControlSlider.h"

#include "engine/extension-controls/ControlUtils.h"

namespace engine::extension {

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    return create(Sprite::create(backgroundFile), Sprite::create(progressFile), Sprite::create(thumbFile));
}

ControlSlider* ControlSlider::create(const std::string& backgroundFile, const std::string& progressFile,
                                     const std::string& thumbFile, const std::string& selectedThumbFile) {
    return create(Sprite::create(backgroundFile), Sprite::create(progressFile), Sprite::create(thumbFile),
                  Sprite::create(selectedThumbFile));
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb) {
    return makeInitialized<ControlSlider>(
        [&](ControlSlider& slider) { return slider.initWithSprites(background, progress, thumb); });
}

ControlSlider* ControlSlider::create(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    return makeInitialized<ControlSlider>(
        [&](ControlSlider& slider) { return slider.initWithSprites(background, progress, thumb, selectedThumb); });
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb) {
    // The thumb is read below to make its copy, before the other overload gets to check the
    // sprites.
    if (!thumb) return false;
    Sprite* selectedThumb = Sprite::createWithTexture(thumb->getTexture(), thumb->getTextureRect());
    selectedThumb->setColor(Color3B::GRAY);
    return initWithSprites(background, progress, thumb, selectedThumb);
}

bool ControlSlider::initWithSprites(Sprite* background, Sprite* progress, Sprite* thumb, Sprite* selectedThumb) {
    if (!background || !progress || !thumb || !selectedThumb || !Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    _background = background;
    _progress = progress;
    _thumb = thumb;
    _selectedThumb = selectedThumb;
    // Measured before anything is moved: a 200 by 10 track and a 30 by 30 thumb centred on the
    // same point give 200 by 30.
    setContentSize(ControlUtils::RectUnion(background->getBoundingBox(), thumb->getBoundingBox()).size);

    const Vec2 middle = ControlUtils::middleOf(*this);
    background->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Anchored at its left edge, so that cropping its width in `needsLayout` shortens it from the
    // right.
    progress->setAnchorPoint(Vec2(0, 0.5f));
    selectedThumb->setVisible(false);
    for (Sprite* part : {background, progress, thumb, selectedThumb}) {
        part->setPosition(part == background ? middle.x : 0, middle.y);
        addChild(part);
    }

    _range = {0, 1};
    _minimumAllowed = 0;
    _maximumAllowed = 1;
    setValue(0);
    return true;
}

void ControlSlider::setValue(float value) {
    _value = _range.clamp(value);
    needsLayout();
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSlider::setMinimumValue(float value) {
    _range.setMinimum(value);
    _minimumAllowed = value;
    // Clamps the old value to the new range, and sends the event even if the value stays the same.
    setValue(_value);
}

void ControlSlider::setMaximumValue(float value) {
    _range.setMaximum(value);
    _maximumAllowed = value;
    setValue(_value);
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    showEnabledOn(_thumb);
}

// With a range of 0 to 10 and a track 200 wide, a value of 2.5 puts the thumbs at 50 and shows 50
// units of the progress image, cropped rather than squeezed.
void ControlSlider::needsLayout() {
    if (!_background || !_progress || !_thumb || !_selectedThumb) return;
    const float x = _range.fractionAt(_value) * trackLength();
    _thumb->setPositionX(x);
    _selectedThumb->setPosition(_thumb->getPosition());

    Rect shown = _progress->getTextureRect();
    shown.size.width = x;
    _progress->setTextureRect(shown, _progress->isTextureRectRotated(), shown.size);
}

bool ControlSlider::isTouchInside(Touch* touch) const {
    const float thumbWidth = _thumb ? _thumb->getContentSize().width : 0;
    Rect area = getBoundingBox();
    area.origin.x -= thumbWidth / 2;
    area.size.width += thumbWidth;
    return isTouchInRectOfParent(touch, area);
}

Vec2 ControlSlider::locationFromTouch(Touch* touch) const {
    const Vec2 location = getTouchLocation(touch);
    return {ValueRange{0, trackLength()}.clamp(location.x), location.y};
}

// At 50 on a track 200 wide, a range of 0 to 10 gives 2.5; an allowed minimum of 4 would raise
// that to 4. If the allowed limits cross, the minimum wins.
float ControlSlider::valueForLocation(const Vec2& location) const {
    const float value = _range.minimum + ValueRange{0, trackLength()}.fractionAt(location.x) * _range.length();
    return std::max(std::min(value, _maximumAllowed), _minimumAllowed);
}

void ControlSlider::setDragging(bool dragging) {
    setSelected(dragging);
    if (_thumb) _thumb->setVisible(!dragging);
    if (_selectedThumb) _selectedThumb->setVisible(dragging);
}

bool ControlSlider::onTouchBegan(Touch* touch, Event*) {
    if (!takesTouch(touch)) return false;
    setDragging(true);
    setValue(valueForLocation(locationFromTouch(touch)));
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch, Event*) {
    setValue(valueForLocation(locationFromTouch(touch)));
}

void ControlSlider::onTouchEnded(Touch*, Event*) {
    // Reads the thumb's place, not the finger's, to send a last event with the value reached while
    // the slider is still selected.
    if (isSelected() && _thumb) setValue(valueForLocation(_thumb->getPosition()));
    setDragging(false);
}

void ControlSlider::onTouchCancelled(Touch*, Event*) {
    setDragging(false);
}

}  // namespace engine::extension
