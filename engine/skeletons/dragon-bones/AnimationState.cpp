/*
 * Runs the playhead of one playing of a clip, its fade weight and the events it passes.
 * advanceTime() first moves the fade, which decides how much time the playhead gets, then walks
 * the clip pass by pass and appends events as they are met. _nextEvent marks the first event not
 * yet reported, so a jump of _time must set it too. Events hold shared_from_this(), so a state
 * that advances must be owned by a shared_ptr.
 */
#include "engine/skeletons/dragon-bones/AnimationState.h"

#include <climits>

namespace dragonBones {

using namespace engine::skeletons;

const char* EventData::nameOf(Type type) {
    switch (type) {
        case Type::AnimationFrame: return "animationFrameEvent";
        case Type::BoneFrame: return "boneFrameEvent";
        case Type::Sound: return "sound";
        case Type::Action: break;
        case Type::Complete: return "complete";
        case Type::LoopComplete: return "loopComplete";
    }
    return "";
}

AnimationState::AnimationState() {
    static const AnimationData kEmptyClip;
    _clip = &kEmptyClip;
}

AnimationState::AnimationState(std::shared_ptr<const ArmatureData> armature, const AnimationData& clip, int layer,
                               std::string group)
    : _armature(std::move(armature)),
      _clip(&clip),
      _layer(layer),
      _group(std::move(group)),
      _playTimes(clip.playTimes) {}

void AnimationState::setCurrentTime(float time) {
    const double duration = _clip->duration;
    _time = usableTime(time);
    // Past the end, an earlier pass wraps and the last one stays at the end: 5 s in a 2 s clip
    // gives 1 s or 2 s. A length of 0 must not reach fmod, which would give NaN.
    if (_time > duration) _time = isLastPass() || duration == 0 ? duration : std::fmod(_time, duration);
    // An event exactly at the new time is still to come; earlier ones are skipped.
    _nextEvent = std::ranges::lower_bound(_clip->events, _time, {}, &Key<FrameEvent>::time) - _clip->events.begin();
    _complete = false;
}

void AnimationState::setFrameTween(bool tween, bool tweenLastFrame) {
    _tween = tween;
    _tweenLastFrame = tweenLastFrame;
}

void AnimationState::fadeIn(float seconds, bool pause) {
    _fadeLeft = usableTime(seconds);
    _fadeWeight = _fadeLeft > 0 ? 0 : 1;
    _pausedInFade = pause;
}

void AnimationState::fadeOut(float seconds, bool pause) {
    // A second call can shorten a fade out under way but not prolong it.
    _fadeLeft = _fadingOut ? std::min(_fadeLeft, usableTime(seconds)) : usableTime(seconds);
    if (_fadeLeft == 0) _fadeWeight = 0;
    _fadingOut = true;
    _pausedInFade = pause;
}

void AnimationState::setAutoFadeOut(bool enabled, float seconds) {
    _autoFadeOutTime.reset();
    if (enabled) _autoFadeOutTime = seconds < 0 ? _clip->fadeInTime : seconds;
}

std::vector<std::string> AnimationState::family(const std::string& bone, bool recursive) const {
    std::vector<std::string> names;
    if (!_armature) return names;
    // One pass suffices as long as parents stand before their children in the list, since a child
    // is recognised by its parent's name already being in `names`.
    for (const BoneData& data : _armature->bones) {
        const bool descends =
            recursive && data.parent >= 0 && std::ranges::count(names, _armature->bones[data.parent].name) > 0;
        if (descends || data.name == bone) names.push_back(data.name);
    }
    return names;
}

void AnimationState::addMixingTransform(const std::string& bone, bool recursive) {
    for (const std::string& name : family(bone, recursive))
        _mixingTransforms.insert(name);
}

void AnimationState::removeMixingTransform(const std::string& bone, bool recursive) {
    for (const std::string& name : family(bone, recursive))
        _mixingTransforms.erase(name);
}

double AnimationState::advanceFade(double seconds) {
    if (_fadeLeft <= 0) return _fadingOut ? 0 : seconds;
    const double step = std::min(seconds, _fadeLeft);
    // Taking a share of what is left gives a straight ramp: with 1 s to go, 0.25 s lifts the
    // weight from 0 to 0.25, and the next 0.25 s, a third of the remaining 0.75 s, to 0.5.
    _fadeWeight = std::lerp(_fadeWeight, _fadingOut ? 0.0f : 1.0f, static_cast<float>(step / _fadeLeft));
    _fadeLeft -= step;
    // With 0.1 s left of a paused fade in, an advance of 0.3 s leaves 0.2 s for the playhead. Time
    // beyond the end of a fade out is not played.
    return (_pausedInFade ? 0 : step) + (_fadingOut ? 0 : seconds - step);
}

void AnimationState::collectFrameEvents(std::vector<EventData>& events) {
    for (; _nextEvent < _clip->events.size() && _clip->events[_nextEvent].time <= _time; ++_nextEvent) {
        const FrameEvent& event = _clip->events[_nextEvent].value;
        if (!event.bone.empty() && !moves(event.bone)) continue;
        using enum FrameEvent::Kind;
        const EventData::Type type = event.kind == Sound    ? EventData::Type::Sound
                                     : event.kind == Action ? EventData::Type::Action
                                     : event.bone.empty()   ? EventData::Type::AnimationFrame
                                                            : EventData::Type::BoneFrame;
        events.push_back({type, shared_from_this(), &event});
    }
}

void AnimationState::advanceTime(double seconds, std::vector<EventData>& events) {
    double left = usableTime(advanceFade(seconds) * _timeScale);
    // The cap bounds the work when a clip is very short; time beyond it is dropped.
    for (int passes = 0; left > 0 && getIsPlaying() && passes < kMaxPassesPerAdvance; ++passes) {
        // At 1.5 s of a 2 s clip with 1.2 s to go, this pass ends at 2 s and the next takes the
        // remaining 0.7 s from 0.
        const double reached = _time + left;
        _time = std::min<double>(reached, _clip->duration);
        collectFrameEvents(events);
        if (reached < _clip->duration) return;
        // An endless still has no passes to report.
        if (_clip->duration == 0 && _playTimes == 0) return;
        left = reached - _time;
        _complete = isLastPass();
        events.push_back({_complete ? EventData::Type::Complete : EventData::Type::LoopComplete, shared_from_this()});
        if (_complete) {
            if (_autoFadeOutTime) fadeOut(*_autoFadeOutTime, true);
            return;
        }
        if (_pass < INT_MAX) ++_pass;
        _time = 0;
        _nextEvent = 0;
    }
}

const BoneFrame* AnimationState::sample(const std::string& bone, BoneFrame& frame) const {
    const auto timeline = _clip->timelines.find(bone);
    if (timeline == _clip->timelines.end() || !moves(bone)) return nullptr;
    // The last pass has no next one for its last key to move on to.
    return timeline->second.sample(getCurrentTime(), _clip->duration, _tween, _tweenLastFrame && !isLastPass(), frame);
}

}  // namespace dragonBones
