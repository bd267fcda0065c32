/*
 * Plays a bone's track of keys. play() sets up a blend into the track; from then on updateHandler
 * ends a phase that is over, finds the pair of keys around the current position and writes the
 * pose between them. The pair is held in _from and _delta, which setTweenRange fills and
 * applyTween reads. The place in the track is kept between steps, so a new track, a jump or the
 * end of a blend calls rewindKeys.
 */
#include "engine/editor-support/studio/armature/playback/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/easing/EasingCurves.h"
#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/foundation/NumberCast.h"

namespace studio {

using namespace engine;

namespace {

float timeOf(const FrameData* key) {
    return static_cast<float>(key->frameIndex);
}

}  // namespace

Tween* Tween::create(Bone* bone) {
    return makeInitialized<Tween>(&Tween::init, bone);
}

bool Tween::init(Bone* bone) {
    if (!bone) return false;
    _bone = bone;
    _tweenData = bone->getTweenData();
    if (_tweenData) _tweenData->displayIndex = -1;
    _animation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

void Tween::setAnimation(ArmatureAnimation* animation) {
    _animation = animation;
}

void Tween::setMovementBoneData(MovementBoneData* track) {
    _track = track;
    rewindKeys();
}

bool Tween::canPlay() const {
    return _bone && _tweenData && _track && !_track->frames.empty();
}

// An empty segment contains no position, so the next seekKeyFrames cannot reuse the old pair and
// walks from the first key.
void Tween::rewindKeys() {
    _segmentStart = _segmentFrames = 0;
    _nextKey = 0;
    _passedLastFrame = false;
}

void Tween::play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing) {
    if (!_bone || !_tweenData || !track || track->frames.empty()) return;
    // Entering a key can run a script that lets go of this tween, so it holds itself until the
    // call ends.
    const RefPtr<Tween> self(this);
    const bool replayed = track == _track;
    start(numberCast<int>(track->duration), durationTo, loop != 0, tweenEasing);
    setMovementBoneData(track);
    _durationTween = numberCast<int>(static_cast<float>(durationTween) * track->scale);
    // A hold left over from the last track would make updateHandler skip the steps of the new
    // blend.
    _frameEasing = 0;

    const FrameData& first = *track->frames.front();
    _tweenData->displayIndex = first.displayIndex;
    if (_loopType == BLEND_TO_LOOP && track->delay != 0) {
        blendToDelayedStart();
    } else {
        // A jump runs from the first key to that same key, so the bone stands there during the
        // blend phase instead of moving from its old pose.
        const bool jumps = durationTo == 0 || (replayed && _loopType != SINGLE_FRAME);
        setTweenRange(jumps ? first : *_tweenData, first, true);
    }
    applyTween(0, *_tweenData);
}

void Tween::blendToDelayedStart() {
    // A delay of 0.25 in a track of 41 frames blends to position 0.75 * 40 = 30, which is where
    // endPhase then starts the loop.
    const float percent = seekKeyFrames(1 - _track->delay);
    FrameData target;
    static_cast<Pose&>(target) = _from;
    target.tweenRotate = 0;
    applyTween(percent, target);
    setTweenRange(*_tweenData, target, true);
}

// The next step walks from the first key again: with keys at 0, 10 and 20, a jump to position 12
// queues the events at 0 and 10.
void Tween::gotoAndPlay(int frameIndex) {
    gotoFrame(frameIndex);
    rewindKeys();
}

void Tween::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

void Tween::updateHandler() {
    if (!canPlay()) return;
    if (_currentPercent >= 1) endPhase();

    if (_loopType < 0 && _currentPercent < 1) {
        // Blends slow down towards their end: 0.5 becomes about 0.71.
        _currentPercent = static_cast<float>(std::sin(_currentPercent * (std::numbers::pi / 2)));
    }
    const float percent = _loopType < 0 ? _currentPercent : seekKeyFrames(_currentPercent);
    if (_frameEasing != kHoldEasing && _tweenData) applyTween(percent, *_tweenData);
}

void Tween::endPhase() {
    if (_loopType == ONCE) {
        finish();
    } else if (_loopType == BLEND_TO_ONCE) {
        _loopType = ONCE;
        rewindKeys();
        if (_durationTween <= 0) return finish();
        // The overshoot is carried over in frames: 1.2 of a 10-frame blend is 2 frames too many,
        // which is 0.2 * 10 / 40 = 0.05 of a 40-frame movement.
        _currentPercent = (_currentPercent - 1) * static_cast<float>(_phaseFrames) / static_cast<float>(_durationTween);
        if (_currentPercent >= 1) return finish();
        _phaseFrames = _durationTween;
        _currentFrame = _currentPercent * static_cast<float>(_durationTween);
    } else if (_loopType == BLEND_TO_LOOP) {
        _loopType = LOOPING;
        rewindKeys();
        _phaseFrames = std::max(_durationTween, 1);
        _currentFrame = _track->delay == 0 ? 0 : (1 - _track->delay) * static_cast<float>(_phaseFrames);
        _currentPercent = _currentFrame / static_cast<float>(_phaseFrames);
    }
}

float Tween::seekKeyFrames(float percent) {
    if (percent > 1 && _track->delay != 0) percent = std::fmod(percent, 1.0f);
    // The last frame of a movement is a moment, not a span.
    const float played = percent * (static_cast<float>(_rawDuration) - 1);

    if (played < _segmentStart || played >= _segmentStart + _segmentFrames) {
        const FrameData* first = _track->frames.front();
        const FrameData* last = _track->frames.back();
        const bool early = played < timeOf(first);
        const bool late = played >= timeOf(last);
        // The first arrival at the last key still goes through advanceKeys, which queues its
        // event; later steps hold the key. The empty segment makes the next step look again, so a
        // loop can leave the hold.
        if (early || (late && _passedLastFrame)) {
            const FrameData& held = early ? *first : *last;
            _segmentFrames = 0;
            setTweenRange(held, held, true);
            return 0;
        }
        _passedLastFrame = late;
        advanceKeys(played);
    }
    return ease(_segmentFrames > 0 ? (played - _segmentStart) / _segmentFrames : 0);
}

// Walks from _nextKey and round the end of the list, queueing events even for keys that a long
// step jumps over. With keys at 0, 10 and 20, position 12 passes the first pair and stops at the
// second, a segment that starts at 10 and has 10 frames.
void Tween::advanceKeys(float played) {
    const Vector<FrameData*>& keys = _track->frames;
    const FrameData* from = nullptr;
    const FrameData* to = nullptr;
    bool atLastKey = false;
    do {
        from = keys[_nextKey];
        _nextKey = (_nextKey + 1) % keys.size();
        to = keys[_nextKey];
        atLastKey = _nextKey == 0;
        if (!from->eventName.empty() && _animation) {
            _animation->queueFrameEvent(_bone, from->eventName, from->frameIndex, numberCast<int>(played));
        }
        // No pair contains a position past the last key, so without this exit the walk would go
        // round for ever.
        if (played == timeOf(from) || (_passedLastFrame && atLastKey)) break;
    } while (played < timeOf(from) || played >= timeOf(to));

    if (atLastKey) to = from;
    _segmentStart = timeOf(from);
    _segmentFrames = timeOf(to) - timeOf(from);
    _frameEasing = from->tweenEasing;
    setTweenRange(*from, *to, false);
}

float Tween::ease(float percent) const {
    constexpr int kCustomEasing = -1;
    constexpr std::size_t kCustomParameterCount = 8;
    const int easing = _frameEasing != 0 ? _frameEasing : _tweenEasing;
    if (easing == 0 || easing == kHoldEasing || _passedLastFrame) return percent;
    const std::size_t needed = easing == kCustomEasing ? kCustomParameterCount : 1;
    return easeByType(percent, easing, _from.easingParams.size() >= needed ? _from.easingParams.data() : nullptr);
}

void Tween::setTweenRange(const FrameData& from, const FrameData& to, bool limit) {
    if (!_tweenData) return;
    // A hidden key has no place worth moving from or to.
    const bool fromHidden = from.displayIndex < 0;
    const bool toHidden = to.displayIndex < 0;
    // If just one of the two is hidden, the visible one gives the pose and the delta is that of a
    // key with itself, so the bone stays in place.
    takeStart(fromHidden && !toHidden ? to : from);
    subtractPoses(_delta, fromHidden == toHidden ? from : to, to, limit);

    if (!from.tweenFrame) {
        _tweenData->copy(&from);
        // The tween data is itself the start of a later blend, which applyTween would hold at 0 if
        // the flag stayed false.
        _tweenData->tweenFrame = true;
    }
    enterKeyFrame(from);
}

// Copies the key instead of pointing to it, since the start can be the tween data, which
// applyTween overwrites.
void Tween::takeStart(const FrameData& key) {
    static_cast<Pose&>(_from) = key;
    _from.tweenFrame = key.tweenFrame;
    const std::span<const float> params = key.copiedEasingParams();
    _from.easingParams.assign(params.begin(), params.end());
}

void Tween::enterKeyFrame(const FrameData& key) {
    // Changing a display can end in a script, which may drop any of these.
    const RefPtr<Bone> bone = _bone.get();
    // The key lies in the track or in the tween data, and is read to the end of this function.
    const RefPtr<MovementBoneData> track = _track;
    const RefPtr<FrameData> tweenData = _tweenData;
    if (!bone) return;

    if (!bone->getDisplayManager()->isForceChangeDisplay()) bone->changeDisplayWithIndex(key.displayIndex, false);
    tweenData->zOrder = key.zOrder;
    bone->updateZOrder();
    bone->setBlendFunc(key.blendFunc);

    const Armature* nested = bone->getChildArmature();
    if (nested && nested->getAnimation() && !key.movementName.empty()) nested->getAnimation()->play(key.movementName);
}

void Tween::applyTween(float percent, Pose& pose) {
    Bone* bone = _bone;
    if (!bone) return;
    if (!_from.tweenFrame) percent = 0;
    pose.x = _from.x + percent * _delta.x;
    pose.y = _from.y + percent * _delta.y;
    pose.skewX = _from.skewX + percent * _delta.skewX;
    pose.skewY = _from.skewY + percent * _delta.skewY;
    pose.scaleX = _from.scaleX + percent * _delta.scaleX;
    pose.scaleY = _from.scaleY + percent * _delta.scaleY;
    bone->setTransformDirty(true);

    if (!_delta.colorUsed) return;
    for (int Pose::*channel : {&Pose::a, &Pose::r, &Pose::g, &Pose::b}) {
        pose.*channel =
            numberCast<int>(static_cast<float>(_from.*channel) + static_cast<float>(_delta.*channel) * percent);
    }
    bone->updateColor();
}

}  // namespace studio
