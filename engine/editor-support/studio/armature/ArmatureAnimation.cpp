/*
 * Turns a request to play a movement into running tweens for the bones that have keys in it, and
 * reports what happens on the way. The different ways to play end in one start, which sets the
 * movement's own clock, starts the tweens and poses the armature at once. Each frame steps the
 * clock, then the tweens, and delivers the queued events last; the end of a movement also starts
 * the next in the playlist. Displays and listeners can call back into this code, so objects are
 * held while in use and depth counters limit the nesting.
 */
#include "engine/editor-support/studio/armature/ArmatureAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/editor-support/studio/armature/Armature.h"
#include "engine/editor-support/studio/armature/Nesting.h"

namespace studio {

using namespace engine;

namespace {

/// A key can start a nested armature, whose listener can start this one again.
constexpr int kMaxNestedStarts = 16;

}  // namespace

ArmatureAnimation* ArmatureAnimation::create(Armature* armature) {
    return makeInitialized<ArmatureAnimation>(&ArmatureAnimation::init, armature);
}

bool ArmatureAnimation::init(Armature* armature) {
    // A weak reference: the armature holds its animation, and a strong one back would keep both
    // alive.
    _armature = armature;
    _tweenList.clear();
    return true;
}

int ArmatureAnimation::getMovementCount() const {
    return _animationData ? _animationData->getMovementCount() : 0;
}

MovementData* ArmatureAnimation::findMovement(const std::string& name) const {
    return _animationData ? _animationData->getMovement(name) : nullptr;
}

// Starting

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    if (!findMovement(name)) return;
    // Otherwise the end of this movement would go on with the old playlist. An unknown name has
    // returned by now and leaves list and movement alone.
    _playlist.names.clear();
    startMovement(name, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const std::string* name = _animationData ? _animationData->getMovementName(index) : nullptr;
    if (name) play(*name, durationTo, loop);
}

void ArmatureAnimation::playWithNames(const std::vector<std::string>& names, int durationTo, bool loop) {
    // Checked in advance, so that one unknown name leaves everything as it was. An empty list
    // passes, replaces the playlist and starts nothing.
    if (!std::ranges::all_of(names, [this](const std::string& name) { return findMovement(name); })) return;
    _playlist = {names, 0, durationTo, loop};
    playNextInList();
}

void ArmatureAnimation::playWithIndexes(const std::vector<int>& indexes, int durationTo, bool loop) {
    std::vector<std::string> names;
    for (const int index : indexes) {
        const std::string* name = _animationData ? _animationData->getMovementName(index) : nullptr;
        if (!name) return;
        names.push_back(*name);
    }
    playWithNames(names, durationTo, loop);
}

void ArmatureAnimation::playNextInList() {
    // With two names and `loop`, `next` goes 0, 1, 2 and from there back to 0. Without it, `next`
    // stays at 2 and nothing more starts. An empty list fails the second test either way.
    if (_playlist.loop && _playlist.next >= _playlist.names.size()) _playlist.next = 0;
    if (_playlist.next < _playlist.names.size())
        startMovement(_playlist.names[_playlist.next++], _playlist.durationTo, 0);
}

void ArmatureAnimation::startMovement(const std::string& name, int durationTo, int loop) {
    const RefPtr<ArmatureAnimation> self(this);
    const RefPtr<Armature> armature = _armature.get();
    const RefPtr<MovementData> movement = findMovement(name);
    const Nesting nesting(_starting);
    if (!armature || !movement || nesting.exceeds(kMaxNestedStarts)) return;

    _movementData = movement;
    _movementID = name;
    _processScale = _speedScale * movement->scale;
    // Zero means that the movement runs at its own length.
    _durationTween = movement->durationTween != 0 ? movement->durationTween : movement->duration;
    if (durationTo == kAsEdited) durationTo = movement->durationTo;
    const bool loops = loop < 0 ? movement->loop : loop != 0;
    start(movement->duration, durationTo, loops, movement->tweenEasing);

    _tweenList.clear();
    // Starting a bone can change its display and so lead to another start on this same animation.
    // If this one is number 5, that one makes the count 6, and the loop gives up; going on would
    // mix the tweens of two movements in one list.
    const unsigned thisStart = ++_startCount;
    for (std::size_t i = 0; const RefPtr<Bone> bone = armature->getBones().at(i); ++i) {
        startBone(*bone, durationTo, loops);
        if (_startCount != thisStart) return;
    }
    // No time passes, but the first pose shows at once.
    armature->update(0);
}

void ArmatureAnimation::startBone(Bone& bone, int durationTo, bool loop) {
    const RefPtr<Tween> tween = bone.getTween();
    if (!tween) return;
    MovementBoneData* track = _movementData->getMovementBoneData(bone.getName());
    if (track && !track->frames.empty()) {
        _tweenList.pushBack(tween);
        // The tween gets the length of the whole movement, so both clocks cover the same frames.
        track->duration = static_cast<float>(_rawDuration);
        tween->play(track, durationTo, _durationTween, loop, _tweenEasing);
        passOnSpeed(bone);
    } else if (!bone.isIgnoreMovementBoneData()) {
        // A bone without keys in this movement loses its display and stops, so nothing of the
        // previous movement lingers, unless it is set to ignore this.
        bone.changeDisplayWithIndex(-1, false);
        tween->stop();
    }
}

// Steering

void ArmatureAnimation::setSpeedScale(float speedScale) {
    const Nesting nesting(_changingSpeed);
    // An unchanged value ends here without going through the bones. The depth check stops a change
    // that comes back to this animation through nested armatures.
    if (speedScale == _speedScale || nesting.exceeds(1)) return;
    _speedScale = speedScale;
    _processScale = _movementData ? speedScale * _movementData->scale : speedScale;
    if (!_armature) return;
    for (const Bone* bone : _armature->getBones()) {
        passOnSpeed(*bone);
    }
}

void ArmatureAnimation::passOnSpeed(const Bone& bone) {
    // The tween and the nested animation get the product of speed and movement scale. With speed 3
    // and scale 0.5 that is 1.5; a nested movement of scale 2 then runs at 3.
    if (Tween* tween = bone.getTween()) tween->setProcessScale(_processScale);
    const Armature* nested = bone.getChildArmature();
    if (nested && nested->getAnimation()) nested->getAnimation()->setSpeedScale(_processScale);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex) {
    if (frameIndex < 0 || frameIndex >= _rawDuration) return;
    const RefPtr<ArmatureAnimation> self(this);
    // Lasts to the end of the method, so the update below is silent as well.
    const Nesting silence(_ignoringFrameEvents);
    gotoFrame(frameIndex);
    for (Tween* tween : _tweenList) {
        tween->gotoAndPlay(frameIndex);
    }
    if (_armature) _armature->update(0);
}

void ArmatureAnimation::gotoAndPause(int frameIndex) {
    // The jump ends in an update of the armature, after which this object is still needed for the
    // pause.
    const RefPtr<ArmatureAnimation> self(this);
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::pause() {
    // Tweens run on clocks of their own, so pausing the movement's clock alone would leave the
    // bones moving.
    std::ranges::for_each(_tweenList, &Tween::pause);
    ProcessBase::pause();
}

void ArmatureAnimation::resume() {
    std::ranges::for_each(_tweenList, &Tween::resume);
    ProcessBase::resume();
}

void ArmatureAnimation::stop() {
    std::ranges::for_each(_tweenList, &Tween::stop);
    _tweenList.clear();
    ProcessBase::stop();
}

void ArmatureAnimation::forgetBone(const Bone& bone) {
    _tweenList.eraseObject(bone.getTween());
    // A removed bone may live on elsewhere, and then its weak reference alone would not keep its
    // events from being delivered.
    _frameEvents.eraseIf([&](const FrameEvent& event) { return event.bone == &bone; });
}

// Each frame

void ArmatureAnimation::update(float dt) {
    const RefPtr<ArmatureAnimation> self(this);
    ProcessBase::update(dt);
    // By index, since a key that changes a display can end in a script.
    for (std::size_t i = 0; const RefPtr<Tween> tween = _tweenList.at(i); ++i) {
        tween->update(dt);
    }
    if (!_frameEvents.empty() || !_movementEvents.empty()) deliverEvents();
}

void ArmatureAnimation::updateHandler() {
    // Below 1 the current phase, blend or movement, is still running.
    if (_currentPercent < 1) return;
    if (_loopType == ONCE) {
        finish();
        // Queued before the next movement starts, since the event copies the current name and the
        // start replaces it.
        queueMovementEvent(COMPLETE);
        playNextInList();
    } else if (_loopType == BLEND_TO_ONCE) {
        _loopType = ONCE;
        // Carries the excess over into the movement. After a blend of 10 frames, 1.2 means 2
        // frames too many; in a movement of 20 frames that is 0.1.
        _currentFrame = (_currentPercent - 1) * static_cast<float>(_phaseFrames);
        _currentPercent = _currentFrame / static_cast<float>(_durationTween);
        if (_currentPercent >= 1) return;  // One step went past the whole movement.
        _phaseFrames = _durationTween;
        queueMovementEvent(START);
    } else if (_loopType == BLEND_TO_LOOP) {
        _loopType = LOOPING;
        // Here the fraction is kept as it is: 1.2 becomes 0.2 of the first pass.
        _currentPercent = std::fmod(_currentPercent, 1.0f);
        // At least one frame, so that a phase has a length.
        _phaseFrames = std::max(_durationTween, 1);
        queueMovementEvent(START);
    } else {
        queueMovementEvent(LOOP_COMPLETE);
    }
}

// Events

void ArmatureAnimation::queueMovementEvent(MovementEventType type) {
    if (_movementEvents.hasListener()) _movementEvents.push({type, _movementID});
}

void ArmatureAnimation::queueFrameEvent(Bone* bone, const std::string& name, int keyFrameIndex, int currentFrameIndex) {
    if (_frameEvents.hasListener() && _ignoringFrameEvents == 0) {
        _frameEvents.push({bone, name, keyFrameIndex, currentFrameIndex});
    }
}

void ArmatureAnimation::deliverEvents() {
    Armature* armature = _armature;
    if (armature) {
        // Retaining and autoreleasing together leave the count as it was once the pool is emptied,
        // but keep the armature until then, even after a listener removes it.
        armature->retain();  // The pool's reference: a script that removes it can still use it in this frame.
        armature->autorelease();
    }
    _frameEvents.drain([this](const FrameListener& listener, const FrameEvent& event) {
        // Keys reached by whatever the listener starts are not queued, so a listener that plays
        // something cannot feed the queue it is called from.
        const Nesting silence(_ignoringFrameEvents);
        // The event holds its bone weakly; if that is gone by now, the event is passed over.
        if (const RefPtr<Bone> bone = event.bone.get()) {
            listener(bone, event.name, event.keyFrameIndex, event.currentFrameIndex);
        }
    });
    _movementEvents.drain([armature](const MovementListener& listener, const MovementEvent& event) {
        listener(armature, event.type, event.movementID);
    });
}

}  // namespace studio
