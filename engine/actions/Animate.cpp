#include "engine/actions/Animate.h"

#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/Director.h"
#include "engine/scene/sprites/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return animation ? makeAutoreleased<Animate>(*animation) : nullptr;
}

Animate::Animate(Animation& animation)
    : ActionInterval(animation.getDuration() * static_cast<float>(animation.getLoops())) {
    setAnimation(&animation);
}

Animate::~Animate() = default;

void Animate::setAnimation(Animation* animation) {
    _animation = animation;
    _frameStarts.clear();
    if (!animation) return;

    const float totalUnits = animation->getTotalDelayUnits();
    float units = 0;
    for (const AnimationFrame* frame : animation->getFrames()) {
        _frameStarts.push_back(totalUnits > 0 ? units / totalUnits : 0);
        units += frame->getDelayUnits();
    }
}

Animate* Animate::reverse() const {
    if (!_animation) return nullptr;

    Vector<AnimationFrame*> frames;
    for (const AnimationFrame* frame : _animation->getFrames())
        frames.pushBack(frame->clone());
    std::reverse(frames.begin(), frames.end());
    Animation* backwards = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    backwards->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(backwards);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const bool restores = sprite() && _animation && _animation->getRestoreOriginalFrame();
    _originalFrame = restores ? sprite()->getSpriteFrame() : nullptr;
    _nextFrame = 0;
    _completedLoops = 0;
}

void Animate::stop() {
    const bool restores = sprite() && _originalFrame && _animation && _animation->getRestoreOriginalFrame();
    if (restores) sprite()->setSpriteFrame(_originalFrame.get());
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!_animation) return;
    const float time = timeWithinLoop(t);
    // A listener of the frame event may change the animation or its frames, so nothing is carried across `show`.
    while (_nextFrame < _frameStarts.size() && _frameStarts[_nextFrame] <= time) {
        if (const RefPtr<AnimationFrame> frame = _animation->getFrames().at(_nextFrame++)) show(*frame);
    }
}

Sprite* Animate::sprite() const {
    return dynamic_cast<Sprite*>(getTarget());
}

float Animate::timeWithinLoop(float t) {
    if (t >= 1) return t;
    const float loops = t * static_cast<float>(_animation->getLoops());
    if (loops >= static_cast<float>(_completedLoops) + 1) {
        _nextFrame = 0;
        ++_completedLoops;
    }
    return std::fmod(loops, 1.0f);
}

void Animate::show(AnimationFrame& frame) {
    const RefPtr<Sprite> target = sprite();
    if (!target) return;
    if (frame.getSpriteFrame()) target->setSpriteFrame(frame.getSpriteFrame());
    if (frame.getUserInfo().empty()) return;

    if (!_displayedEvent) _displayedEvent = makeRef<EventCustom>(kFrameDisplayedEvent);
    _displayedFrame = {target, &frame.getUserInfo()};
    _displayedEvent->setUserData(&_displayedFrame);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(_displayedEvent);
}

}  // namespace engine
