#pragma once

#include <functional>
#include <map>

#include "engine/actions/Action.h"
#include "engine/editor-support/studio/timeline/Timeline.h"

namespace studio::timeline {

/// Plays the timelines of a layout, at 60 frames a second. Run on the layout's root, it finds the animated nodes by
/// their `ActionTimelineData`. It is never done: it stays on its node until it is removed.
class ActionTimeline : public engine::Action {
public:
    using FrameEventCallback = std::function<void(Frame*)>;

    static ActionTimeline* create() { return engine::makeInitialized<ActionTimeline>(); }
    bool init() { return true; }

    /// Copies the duration, the speed and the timelines, these in the order of their tags.
    ActionTimeline* clone() const override;
    bool isDone() const override { return false; }
    /// Also takes the target's tag.
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;

    void gotoFrameAndPlay(int start) { gotoFrameAndPlay(start, true); }
    void gotoFrameAndPlay(int start, bool loop) { gotoFrameAndPlay(start, _duration, loop); }
    void gotoFrameAndPlay(int start, int end, bool loop) { gotoFrameAndPlay(start, end, start, loop); }
    void gotoFrameAndPlay(int start, int end, int current, bool loop);
    void gotoFrameAndPause(int start);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }

    float getTimeSpeed() const { return _timeSpeed; }
    void setTimeSpeed(float speed) { _timeSpeed = speed; }
    /// In frames.
    int getDuration() const { return _duration; }
    void setDuration(int duration) { _duration = duration; }
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    int getCurrentFrame() const { return _currentFrame; }
    /// Shows nothing until the next step, and ignores a frame outside the played range.
    void setCurrentFrame(int frameIndex);

    void addTimeline(Timeline* timeline);
    void removeTimeline(Timeline* timeline);
    const engine::Vector<Timeline*>& getTimelines() const { return _timelines; }

    void setFrameEventCallFunc(FrameEventCallback callback) { _onFrameEvent = std::move(callback); }
    void clearFrameEventCallFunc() { _onFrameEvent = nullptr; }
    /// Called whenever time passes the end frame, before the range is held or restarted.
    void setLastFrameCallFunc(std::function<void()> callback) { _onLastFrame = std::move(callback); }
    void clearLastFrameCallFunc() { _onLastFrame = nullptr; }
    void emitFrameEvent(Frame* frame);

private:
    void bindNodes(engine::Node& node);
    void jumpTo(int frameIndex);
    void moveTimelines(void (Timeline::*move)(int));
    void finishRange();

    std::map<int, engine::Vector<Timeline*>> _timelinesByTag;
    engine::Vector<Timeline*> _timelines;
    int _duration = 0;
    double _time = 0;
    float _timeSpeed = 1;
    int _currentFrame = 0;
    int _startFrame = 0;
    int _endFrame = 0;
    bool _playing = false;
    bool _loop = false;
    unsigned _jumps = 0;  ///< Tells a move that a callback has sent playback elsewhere.
    FrameEventCallback _onFrameEvent;
    std::function<void()> _onLastFrame;
};

}  // namespace studio::timeline
