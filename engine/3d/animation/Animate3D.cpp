/*
 * Plays a clip by pushing one weighted sample per moved bone on each update, tagged with the
 * action itself so that a bone can blend several actions. Starting looks up the bones and then
 * claims the sprite's Playback record, whose running and fadingIn slots are how actions on one
 * sprite find each other. During a cross-fade each action moves its own weight from its own
 * update, and the new one takes the running slot when its fade is complete.
 */
#include "engine/3d/animation/Animate3D.h"

#include "engine/3d/Sprite3D.h"

namespace engine {

Animate3D* Animate3D::create(Animation3D* clip) {
    return clip ? makeAutoreleased<Animate3D>(*clip) : nullptr;
}

Animate3D* Animate3D::create(Animation3D* clip, float fromTime, float duration) {
    Animate3D* action = create(clip);
    if (!action) return nullptr;
    const float full = action->_duration;
    // From 3 s for 2 s in a clip of 4 s gives min(2, 4 - 3) = 1 s, hence _start 0.75 and _length
    // 0.25. A start past the end gives a duration of 0.
    action->_duration = std::max(0.0f, std::min(duration, full - fromTime));
    if (full > 0) {
        action->_start = fromTime / full;
        action->_length = action->_duration / full;
    }
    return action;
}

Animate3D* Animate3D::createWithFrames(Animation3D* clip, int startFrame, int endFrame, float frameRate) {
    const float frameTime = 1 / frameRate;
    const auto start = static_cast<float>(startFrame);
    return create(clip, start * frameTime, (static_cast<float>(endFrame) - start) * frameTime);
}

Animate3D::Animate3D(Animation3D& clip) : _clip(&clip) {
    _duration = std::max(0.0f, clip.getDuration());
}

Animate3D* Animate3D::clone() const {
    Animate3D* copy = create(_clip);
    // The sprite, the tracks and the fade clock are not copied; the clone finds its own when it is
    // started.
    copy->_duration = _duration;
    copy->_elapsed = _elapsed;
    copy->_absoluteSpeed = _absoluteSpeed;
    copy->_weight = _weight;
    copy->_start = _start;
    copy->_length = _length;
    copy->_playsReversed = _playsReversed;
    return copy;
}

Animate3D* Animate3D::reverse() const {
    Animate3D* copy = clone();
    copy->_playsReversed = !_playsReversed;
    return copy;
}

void Animate3D::setSpeed(float speed) {
    _absoluteSpeed = std::abs(speed);
    _playsReversed = speed < 0;
}

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    // On the same sprite the action keeps its slot in the Playback record; before moving to
    // another it must give that slot up.
    if (sprite != _sprite.get()) leaveSprite();
    if (!sprite || !sprite->getSkeleton()) return;
    _sprite = sprite;
    findTracks(*sprite->getSkeleton());
    takeOver();
}

void Animate3D::findTracks(const Skeleton3D& skeleton) {
    _tracks.clear();
    for (unsigned index = 0; index < skeleton.getBoneCount(); ++index) {
        Bone3D* bone = skeleton.getBoneByIndex(index);
        if (const auto* curves = _clip->curveForBone(bone->getName())) _tracks.push_back({bone, curves});
    }
}

void Animate3D::takeOver() {
    Sprite3D::Playback& playback = _sprite->getPlayback();
    if (playback.running == this) return;

    // One that is overtaken while it fades in would otherwise reach full weight and stay.
    if (Animate3D* overtaken = std::exchange(playback.fadingIn, nullptr); overtaken && overtaken != this) {
        overtaken->beginFade(State::FadingOut, overtaken->_weight);
    }
    if (playback.running) {
        playback.running->beginFade(State::FadingOut, 1);
        playback.fadingIn = this;
        beginFade(State::FadingIn, 0);
    } else {
        playback.running = this;
        _state = State::Running;
        _weight = 1;
    }
}

void Animate3D::beginFade(State state, float weight) {
    _state = state;
    _weight = weight;
    // Sets the clock to the point where a fade has this weight: fading out from 0.3 begins at 0.7
    // * 0.1 = 0.07 s and has 0.03 s to go.
    _fadeTime = (state == State::FadingIn ? weight : 1 - weight) * getTransitionTime();
    // Zero makes the next update only note its progress, since an action may be anywhere in its
    // clip when its fade begins.
    _lastProgress = 0;
}

void Animate3D::advanceFade(float seconds) {
    _fadeTime = std::min(_fadeTime + seconds, getTransitionTime());
    const float faded = _fadeTime / getTransitionTime();
    _weight = _state == State::FadingIn ? faded : 1 - faded;
    if (_state == State::FadingIn && faded >= 1) {
        _state = State::Running;
        _sprite->getPlayback() = {.running = this, .fadingIn = nullptr};
    }
}

void Animate3D::update(float t) {
    if (!_target || !_sprite) return;
    if (_state != State::Running && _lastProgress > 0) advanceFade((t - _lastProgress) * _duration);
    _lastProgress = t;
    // A fully faded action pushes nothing and so takes no part in the blend.
    if (!(_weight > 0)) return;

    // With _start 0.75 and _length 0.25, a reversed action at t = 0.2 samples at 0.75 + 0.8 * 0.25
    // = 0.95 of the clip.
    const float time = _start + (_playsReversed ? 1 - t : t) * _length;
    for (const auto& [bone, curves] : _tracks) {
        bone->pushAnimationSample(
            {curves->translation.evaluate(time), curves->rotation.evaluate(time), curves->scale.evaluate(time)}, this,
            _weight);
    }
}

void Animate3D::stop() {
    leaveSprite();
    ActionInterval::stop();
}

void Animate3D::leaveSprite() {
    if (_sprite) {
        Sprite3D::Playback& playback = _sprite->getPlayback();
        // Another action may hold either slot by now, so only those that still name this one are
        // cleared.
        if (playback.running == this) playback.running.reset();
        if (playback.fadingIn == this) playback.fadingIn.reset();
    }
    _sprite.reset();
    _tracks.clear();
}

}  // namespace engine
