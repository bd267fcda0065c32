/*
 * Builds animations from ready frames, sprite frames, image files or parts of a texture. The ways
 * that start from a picture all end in addSpriteFrame, which wraps it in a frame of one delay
 * unit. The running total of units, times the delay per unit, gives the duration, so code that
 * adds frames must keep that total in step.
 */
#include "engine/scene/sprites/Animation.h"

#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    return makeInitialized<AnimationFrame>(&AnimationFrame::initWithSpriteFrame, spriteFrame, delayUnits, userInfo);
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    _spriteFrame = spriteFrame;
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

AnimationFrame* AnimationFrame::clone() const {
    // A frame without a sprite frame is copied as such.
    return create(_spriteFrame ? _spriteFrame->clone() : nullptr, _delayUnits, _userInfo);
}

Animation* Animation::create() {
    return makeInitialized<Animation>();
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    return makeInitialized<Animation>(&Animation::initWithAnimationFrames, frames, delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    return makeInitialized<Animation>(&Animation::initWithSpriteFrames, frames, delay, loops);
}

bool Animation::init() {
    // The default arguments apply, so an empty animation has one loop, not the field's initial 0.
    return initWithSpriteFrames({});
}

bool Animation::initWithAnimationFrames(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    _frames = frames;
    for (const AnimationFrame* frame : _frames) {
        // Adds to the total without clearing it, so this expects a fresh object. Frames of 1, 2
        // and 3 units at 0.5 seconds per unit give 6 units and a duration of 3 seconds.
        _totalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

bool Animation::initWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    _delayPerUnit = delay;
    _loops = loops;
    for (SpriteFrame* frame : frames) {
        addSpriteFrame(frame);
    }
    return true;
}

Animation* Animation::clone() const {
    // The total is summed anew, so after setFrames the copy's duration can differ from the
    // original's.
    Animation* copy = create(_frames, _delayPerUnit, _loops);
    copy->setRestoreOriginalFrame(_restoreOriginalFrame);
    return copy;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    _frames.pushBack(AnimationFrame::create(frame, 1, {}));
    _totalDelayUnits += 1;
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName)) {
        addSpriteFrameWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    }
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

}  // namespace engine
