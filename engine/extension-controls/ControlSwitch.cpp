/*
 * Slides a strip of an on part, a thumb and an off part behind a mask, and keeps the boolean that
 * the strip shows. One number, the shift, places all the parts, and runs from the off position up
 * to 0 for on. A touch drags the shift directly; lifting the finger chooses a state, and `setOn`
 * stores it, moves the strip there and sends the event.
 */
#include "engine/extension-controls/ControlSwitch.h"

#include "engine/extension-controls/ControlUtils.h"
#include "engine/scene/clipping/ClippingNode.h"

namespace engine::extension {
namespace {

constexpr float kMaskAlphaThreshold = 0.1f;
constexpr float kSlideDuration = 0.2f;

}  // namespace

ControlSwitchSprite* ControlSwitchSprite::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                                 Label* offLabel) {
    return makeInitialized<ControlSwitchSprite>(&ControlSwitchSprite::initWithMaskSprite, mask, on, off, thumb, onLabel,
                                                offLabel);
}

bool ControlSwitchSprite::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                             Label* offLabel) {
    if (!mask || !on || !off || !thumb || !initWithTexture(mask->getTexture())) return false;
    setFlippedY(true);
    _onPosition = 0;
    // With an on part 100 wide and a thumb 60 wide this is -70, which puts the thumb's centre at
    // 30 and its left edge at 0.
    _offPosition = thumb->getContentSize().width / 2 - on->getContentSize().width;
    _shift = _onPosition;
    _on = on;
    _off = off;
    _thumb = thumb;
    _onLabel = onLabel;
    _offLabel = offLabel;

    _stencil = Sprite::createWithTexture(getTexture());
    ClippingNode* clipper = ClippingNode::create(_stencil);
    clipper->setAlphaThreshold(kMaskAlphaThreshold);
    // Children of equal order draw as added, so the thumb comes last to lie over the parts and
    // labels. Either label may be null.
    for (Node* part : std::initializer_list<Node*>{on, off, onLabel, offLabel, thumb}) {
        if (part) clipper->addChild(part);
    }
    addChild(clipper);

    // `needsLayout` centres the thumb and the stencil by this texture's size, so it has to be set
    // first.
    setMaskTexture(getTexture());
    setContentSize(_maskTexture->getContentSize());
    needsLayout();
    return true;
}

void ControlSwitchSprite::setSliderXPosition(float x) {
    _shift = x <= _offPosition ? _offPosition : x >= _onPosition ? _onPosition : x;
    needsLayout();
}

void ControlSwitchSprite::needsLayout() {
    if (!_on || !_off || !_thumb) return;
    const Size mask = _maskTexture ? _maskTexture->getContentSize() : Size::ZERO;
    // Where the on part ends and the off part begins, with the thumb centred on it: an on part 100
    // wide and a shift of -30 give 70.
    const float seam = _on->getContentSize().width + _shift;
    _on->setPosition(ControlUtils::middleOf(*_on) + Vec2(_shift, 0));
    _off->setPosition(ControlUtils::middleOf(*_off) + Vec2(seam, 0));
    _thumb->setPosition(seam, mask.height / 2);
    _stencil->setPosition(mask.width / 2, mask.height / 2);

    const auto place = [](Label* label, const Vec2& position) {
        if (!label) return;
        label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        label->setPosition(position);
    };
    // The thumb covers the inner end of both parts, so a thumb 60 wide moves each label 10 away
    // from it.
    const Vec2 clearOfThumb(_thumb->getContentSize().width / 6, 0);
    place(_onLabel, _on->getPosition() - clearOfThumb);
    place(_offLabel, _off->getPosition() + clearOfThumb);
}

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                     Label* offLabel) {
    return makeInitialized<ControlSwitch>(&ControlSwitch::initWithMaskSprite, mask, on, off, thumb, onLabel, offLabel);
}

bool ControlSwitch::initWithMaskSprite(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                                       Label* offLabel) {
    ControlSwitchSprite* strip = ControlSwitchSprite::create(mask, on, off, thumb, onLabel, offLabel);
    if (!strip || !Control::init()) return false;
    _on = true;
    _strip = strip;
    strip->setPosition(ControlUtils::middleOf(*strip));
    addChild(strip);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(strip->getContentSize());
    return true;
}

void ControlSwitch::setOn(bool on, bool animated) {
    _on = on;
    if (_strip) {
        const float shift = on ? _strip->getOnPosition() : _strip->getOffPosition();
        // A slide still running would go on changing the shift against the new one.
        _strip->stopAllActions();
        if (animated) {
            _strip->runAction(
                ActionTween::create(kSlideDuration, "sliderXPosition", _strip->getSliderXPosition(), shift));
        } else {
            _strip->setSliderXPosition(shift);
        }
    }
    // Sent before an animated slide has finished, and also when the state has not changed.
    sendActionsForControlEvents(EventType::VALUE_CHANGED);
}

void ControlSwitch::setEnabled(bool enabled) {
    _enabled = enabled;
    showEnabledOn(_strip);
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event*) {
    if (!_strip || !takesTouch(touch)) return false;
    _moved = false;
    // Keeping this distance stops the strip from jumping to the finger: gripped at 90 with a shift
    // of 0, a move to 60 gives -30.
    _grip = locationFromTouch(touch).x - _strip->getSliderXPosition();
    if (Sprite* thumb = _strip->getThumbSprite()) thumb->setColor(Color3B::GRAY);
    _strip->needsLayout();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event*) {
    if (!_strip) return;
    _moved = true;
    _strip->setSliderXPosition(locationFromTouch(touch).x - _grip);
}

void ControlSwitch::onTouchEnded(Touch* touch, Event*) {
    if (!_strip) return;
    if (Sprite* thumb = _strip->getThumbSprite()) thumb->setColor(Color3B::WHITE);
    // After a drag the finger's side of the middle decides, not the thumb's place. A touch without
    // a move is a tap and flips the state.
    setOn(_moved ? locationFromTouch(touch).x >= ControlUtils::middleOf(*_strip).x : !_on, true);
}

}  // namespace engine::extension
