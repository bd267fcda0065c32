#pragma once

#include "engine/foundation/Ref.h"

namespace studio {

/// The phase that a process is in. Those before the movement proper are negative.
enum ProcessLoopType {
    SINGLE_FRAME = -4,
    BLEND_TO_ONCE = -3,
    BLEND_TO_LOOP = -2,
    LOOPING = 0,
    LOOP_IDLE = 1,
    ONCE = 2,
};

/// The clock of movements and tweens. It counts frames at a nominal 60 a second, first through the blend into a
/// movement and then through the movement; subclasses decide what happens when a phase ends.
class ProcessBase : public engine::Ref {
public:
    virtual void pause();
    virtual void resume();
    virtual void stop();
    /// A step of more than a second is a stall, and is dropped.
    virtual void update(float dt);

    int getCurrentFrameIndex() const;
    float getCurrentPercent() const { return _currentPercent; }
    int getRawDuration() const { return _rawDuration; }
    float getProcessScale() const { return _processScale; }
    void setProcessScale(float scale) { _processScale = scale; }
    bool isPause() const { return _isPause; }
    void setIsPause(bool paused) { _isPause = paused; }
    bool isComplete() const { return _isComplete; }
    void setIsComplete(bool complete) { _isComplete = complete; }
    bool isPlaying() const { return _isPlaying; }
    void setIsPlaying(bool playing) { _isPlaying = playing; }

protected:
    /// Starts the blend into a movement of `rawDuration` frames.
    void start(int rawDuration, int durationTo, bool loop, int tweenEasing);
    /// Skips any blend and plays on from that frame of the movement.
    void gotoFrame(int frameIndex);
    /// Ends a movement that is played once.
    void finish();
    /// Follows every step of the clock.
    virtual void updateHandler() = 0;

    float _processScale = 1;
    float _currentPercent = 0;  ///< Of the phase; it passes 1 in the step that ends it.
    float _currentFrame = 0;    ///< Of the phase, already wrapped round in that step.
    int _phaseFrames = 0;
    int _rawDuration = 0;    ///< The movement's frames as edited.
    int _durationTween = 0;  ///< The frames that it takes when played.
    int _tweenEasing = 0;
    ProcessLoopType _loopType = LOOP_IDLE;
    bool _isPause = true;
    bool _isComplete = true;
    bool _isPlaying = false;
};

}  // namespace studio
