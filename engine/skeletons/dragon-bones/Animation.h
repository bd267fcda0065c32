#pragma once

#include <functional>

#include "engine/skeletons/dragon-bones/AnimationState.h"

namespace dragonBones {

/// Plays and blends the animations of an armature.
class Animation {
public:
    /// Which states a new one fades out. Scripts pass these numbers; any other counts as `SameLayer`.
    enum class FadeOutMode { None = 0, SameLayer = 3, All = 4 };
    using State = std::shared_ptr<AnimationState>;

    void setData(std::shared_ptr<const ArmatureData> data) { _data = std::move(data); }
    /// Hears the name of each animation that starts.
    void setPlayListener(std::function<void(const std::string&)> listener) { _playListener = std::move(listener); }
    std::vector<std::string> getAnimationList() const;
    bool hasAnimation(const std::string& name) const;

    /// A negative fade time, duration or number of plays stands for the file's. Null for an unknown name.
    State gotoAndPlay(const std::string& name, float fadeInTime = -1, float duration = -1, int playTimes = -1,
                      int layer = 0, const std::string& group = "", FadeOutMode mode = FadeOutMode::SameLayer,
                      bool pauseFadeOut = true, bool pauseFadeIn = true);
    State gotoAndStop(const std::string& name, float time, float normalizedTime, float fadeInTime, float duration,
                      int layer, const std::string& group, FadeOutMode mode);
    State getState(const std::string& name, int layer) const;
    State getLastAnimationState() const { return _last; }

    /// Resumes, or else starts the last animation again, or else the first of the file.
    void play();
    void stop() { _playing = false; }
    void clear();
    void dispose();
    bool getIsPlaying() const { return _playing && !getIsComplete(); }
    bool getIsComplete() const;
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float scale) { _timeScale = scale; }

    void advanceTime(float seconds);
    /// What has happened since the last call.
    std::vector<EventData> takeEvents() { return std::exchange(_events, {}); }
    /// Blends the states into `frame`, which holds the setup pose. Answers the key of the state that counts most, if
    /// any.
    const BoneFrame* blend(const std::string& bone, BoneFrame& frame) const;

private:
    std::shared_ptr<const ArmatureData> _data;
    std::vector<State> _states;  ///< Higher layers first; within one, the oldest first.
    State _last;
    std::vector<EventData> _events;
    std::function<void(const std::string&)> _playListener;
    float _timeScale = 1;
    bool _playing = false;
};

}  // namespace dragonBones
