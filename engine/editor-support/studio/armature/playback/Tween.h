#pragma once

#include <vector>

#include "engine/editor-support/studio/armature/data/AnimationData.h"
#include "engine/editor-support/studio/armature/playback/ProcessBase.h"
#include "engine/foundation/Prefetch.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/WeakRef.h"

namespace studio {

class ArmatureAnimation;
class Bone;

/// Moves one bone through the keys of its track: interpolates into the bone's tween data, switches its display, z order
/// and blend function at each key, and tells the animation of the keys' events.
class Tween : public ProcessBase {
public:
    /// The easing code under which a bone stays as it is until the next key.
    static constexpr int kHoldEasing = 10000;

    static Tween* create(Bone* bone);
    bool init(Bone* bone);

    /// Blends from the bone's pose into the track over `durationTo` frames. A track without keys is ignored.
    void play(MovementBoneData* track, int durationTo, int durationTween, int loop, int tweenEasing);
    void gotoAndPlay(int frameIndex);
    void gotoAndPause(int frameIndex);

    MovementBoneData* getMovementBoneData() const { return _track; }
    void setMovementBoneData(MovementBoneData* track);
    ArmatureAnimation* getAnimation() const { return _animation; }
    void setAnimation(ArmatureAnimation* animation);
    /// Asks the cache for what a step between keys touches. Only a hint, for crowds of armatures.
    [[gnu::always_inline]] void prefetchForUpdate() const { engine::prefetchSpan(this, &_from.tweenFrame + 1); }
    /// What reading its bone takes besides, once that has come.
    [[gnu::always_inline]] void prefetchBone() const { _bone.prefetch(); }

protected:
    void updateHandler() override;

private:
    bool canPlay() const;
    void rewindKeys();
    void blendToDelayedStart();
    void endPhase();

    /// Selects the keys around `percent` of the track, and answers how far between them it lies, eased.
    float seekKeyFrames(float percent);
    /// Walks on to the pair of keys around `played`, reporting the events on the way.
    void advanceKeys(float played);
    float ease(float percent) const;
    void setTweenRange(const FrameData& from, const FrameData& to, bool limit);
    void takeStart(const FrameData& key);
    void enterKeyFrame(const FrameData& key);
    void applyTween(float percent, Pose& pose);

    engine::RefPtr<MovementBoneData> _track;
    engine::RefPtr<FrameData> _tweenData;
    engine::WeakRef<Bone> _bone;

    float _segmentStart = 0;
    float _segmentFrames = 0;
    int _frameEasing = 0;
    std::size_t _nextKey = 0;
    bool _passedLastFrame = false;

    /// Of the key where the current pair starts, what a step between the keys reads.
    struct Start : Pose {
        bool tweenFrame = true;
        std::vector<float> easingParams;
    };

    Pose _delta;
    Start _from;
    engine::WeakRef<ArmatureAnimation> _animation;
};

}  // namespace studio
