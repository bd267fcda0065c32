#include "engine/actions/AppearanceActions.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {

uint8_t channelAt(int from, int delta, float t) {
    return wrapToByte(static_cast<float>(from) + static_cast<float>(delta) * t);
}

template <class Fade>
Fade* fadeUndoing(const FadeTo& source) {
    Fade* fade = Fade::create(source.getDuration());
    fade->setReverseAction(&source);
    return fade;
}

}  // namespace

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _wasVisible = target->isVisible();
}

void Blink::stop() {
    if (_target) _target->setVisible(_wasVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!_target || isDone()) return;
    const float slice = 1 / static_cast<float>(_blinks);
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _to = _goalFromReverse ? _goalFromReverse->value_or(_opacity) : _opacity;
    if (target) *_startOpacity = _from = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(channelAt(_from, _to - _from, t));
}

FadeTo* FadeIn::reverse() const {
    return fadeUndoing<FadeOut>(*this);
}

FadeTo* FadeOut::reverse() const {
    return fadeUndoing<FadeIn>(*this);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor({channelAt(_from.r, _to.r - _from.r, t), channelAt(_from.g, _to.g - _from.g, t),
                       channelAt(_from.b, _to.b - _from.b, t)});
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintBy::update(float t) {
    if (!_target) return;
    _target->setColor({channelAt(_from.r, _red, t), channelAt(_from.g, _green, t), channelAt(_from.b, _blue, t)});
}

}  // namespace engine
