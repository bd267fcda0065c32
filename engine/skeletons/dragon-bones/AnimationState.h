#pragma once

#include <set>

#include "engine/skeletons/dragon-bones/DragonBonesData.h"

namespace dragonBones {

class AnimationState;
class Armature;

/// The user data of an armature's custom events.
struct EventData {
    /// Scripts see these numbers. An action is carried out by the armature, not dispatched.
    enum class Type { AnimationFrame = 1, BoneFrame = 2, Sound = 3, Complete = 7, LoopComplete = 8, Action = -1 };

    Type type;
    std::shared_ptr<AnimationState> animationState;
    const FrameEvent* frame = nullptr;
    Armature* armature = nullptr;

    static const char* nameOf(Type type);
};

/// One playing of an animation: its playhead, its weight and its fades.
class AnimationState : public std::enable_shared_from_this<AnimationState> {
public:
    AnimationState();
    /// `clip` belongs to `armature`.
    AnimationState(std::shared_ptr<const ArmatureData> armature, const AnimationData& clip, int layer,
                   std::string group);

    const std::string& getName() const { return _clip->name; }
    std::shared_ptr<const AnimationData> getClip() const { return partOf(_armature, _armature ? _clip : nullptr); }
    int getLayer() const { return _layer; }
    const std::string& getGroup() const { return _group; }

    void play() { _playing = true; }
    void stop() { _playing = false; }
    bool getIsPlaying() const { return _playing && !_complete; }
    bool getIsComplete() const { return _complete; }
    float getTotalTime() const { return _clip->duration; }
    float getCurrentTime() const { return static_cast<float>(_time); }
    void setCurrentTime(float time);
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }
    int getPlayTimes() const { return _playTimes; }
    /// 0 is endless.
    void setPlayTimes(int times) { _playTimes = std::max(times, 0); }
    /// The pass that is being played, from 1.
    int getCurrentPlayTimes() const { return _pass; }
    /// Whether keys move on to the next at all, and whether the last moves on to the first of another pass.
    void setFrameTween(bool tween, bool tweenLastFrame);

    void setWeight(float weight) { _weight = static_cast<float>(engine::skeletons::usableTime(weight)); }
    float getCurrentWeight() const { return _weight * _fadeWeight; }
    bool isAdditive() const { return _additive; }
    void setAdditiveBlending(bool additive) { _additive = additive; }
    /// `pause` holds the playhead during the fade.
    void fadeIn(float seconds, bool pause);
    void fadeOut(float seconds, bool pause);
    /// Fades out on completion; a negative time is the clip's fade time.
    void setAutoFadeOut(bool enabled, float seconds);
    bool hasFadedOut() const { return _fadingOut && _fadeLeft <= 0; }

    /// A state with mixing transforms moves only those bones.
    void addMixingTransform(const std::string& bone, bool recursive);
    void removeMixingTransform(const std::string& bone, bool recursive);
    void removeAllMixingTransform() { _mixingTransforms.clear(); }
    bool getMixingTransform(const std::string& bone) const { return _mixingTransforms.contains(bone); }

    void advanceTime(double seconds, std::vector<EventData>& events);
    /// Fills `frame` and answers the key in force; null when the state leaves the bone alone.
    const BoneFrame* sample(const std::string& bone, BoneFrame& frame) const;
    /// Whether the state hides the slots of a bone that its animation has no keys for, as the editor does.
    bool hides(const std::string& bone) const { return moves(bone) && !_clip->timelines.contains(bone); }

private:
    bool moves(const std::string& bone) const { return _mixingTransforms.empty() || getMixingTransform(bone); }
    bool isLastPass() const { return _playTimes > 0 && _pass >= _playTimes; }
    std::vector<std::string> family(const std::string& bone, bool recursive) const;
    /// Answers the time that is left for the playhead.
    double advanceFade(double seconds);
    void collectFrameEvents(std::vector<EventData>& events);

    std::shared_ptr<const ArmatureData> _armature;
    const AnimationData* _clip;
    int _layer = 0;
    std::string _group;
    std::set<std::string> _mixingTransforms;
    std::optional<float> _autoFadeOutTime;
    double _time = 0;  ///< Within the pass.
    double _fadeLeft = 0;
    std::size_t _nextEvent = 0;
    int _pass = 1;
    int _playTimes = 1;
    float _timeScale = 1;
    float _weight = 1;
    float _fadeWeight = 1;
    bool _playing = true;
    bool _complete = false;
    bool _fadingOut = false;
    bool _pausedInFade = false;
    bool _additive = false;
    bool _tween = true;
    bool _tweenLastFrame = true;
};

}  // namespace dragonBones
