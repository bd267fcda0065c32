/*
 * Plays a set of timelines on a node tree. startWithTarget gives nodes to timelines by action tag,
 * step turns elapsed time into a frame and moves the timelines there, and the goto methods set a
 * range and jump. Callbacks may jump, remove timelines or release the action in the middle of
 * this, so the moving code holds references and counts jumps.
 */
#include "engine/editor-support/studio/timeline/ActionTimeline.h"

#include "engine/editor-support/studio/timeline/ActionTimelineData.h"
#include "engine/foundation/NumberCast.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace studio::timeline {
namespace {

constexpr float kFrameInterval = 1.0f / 60;

// Times are stored and compared through this one function, so a clip resting on its last frame
// does not count as past its end.
double timeOf(int frameIndex) {
    return static_cast<float>(frameIndex) * kFrameInterval;
}

}  // namespace

// Range, current frame, playing state and callbacks are not copied. The copy's timelines are
// ordered by tag group, not by when they were added.
ActionTimeline* ActionTimeline::clone() const {
    ActionTimeline* copy = create();
    copy->_duration = _duration;
    copy->_timeSpeed = _timeSpeed;
    for (const auto& [tag, timelines] : _timelinesByTag) {
        for (const Timeline* timeline : timelines) {
            copy->addTimeline(timeline->clone());
        }
    }
    return copy;
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (!target) return;
    // Replaces any tag the action had with that of its target.
    setTag(target->getTag());
    bindNodes(*target);
}

void ActionTimeline::bindNodes(Node& node) {
    if (const auto* data = dynamic_cast<ActionTimelineData*>(node.getUserObject())) {
        if (const auto found = _timelinesByTag.find(data->getActionTag()); found != _timelinesByTag.end()) {
            for (Timeline* timeline : found->second) {
                // If several nodes carry the same action tag, the one visited last makes the final
                // call.
                timeline->setNode(&node);
            }
        }
    }
    for (Node* child : node.getChildren()) {
        bindNodes(*child);
    }
}

void ActionTimeline::step(float dt) {
    if (!_playing || _timelinesByTag.empty() || _duration == 0) return;
    // finishRange runs after moveTimelines has dropped its own hold, so one is needed here as
    // well.
    const RefPtr<ActionTimeline> held(this);

    const float elapsed = _timeSpeed * dt;
    _time += elapsed;
    const int reached = numberCast<int>(_time / kFrameInterval);
    // A frame's own time may round to just before it, and a step back would fire every event.
    _currentFrame = elapsed >= 0 ? std::max(reached, _currentFrame) : reached;
    // What lies beyond the end belongs to another clip.
    if (_startFrame <= _endFrame && _time > timeOf(_endFrame)) _currentFrame = _endFrame;

    moveTimelines(&Timeline::stepToFrame);
    // Tested afresh, since a callback during the move may have changed the time or the range.
    if (_time > timeOf(_endFrame)) finishRange();
}

void ActionTimeline::finishRange() {
    if (const auto callback = _onLastFrame) callback();
    // Read after the callback, so a loop flag or range that it sets is the one that counts.
    _playing = _loop;
    if (_loop) {
        gotoFrameAndPlay(_startFrame, _endFrame, true);
    } else {
        _time = timeOf(_endFrame);
    }
}

void ActionTimeline::gotoFrameAndPlay(int start, int end, int current, bool loop) {
    _startFrame = start;
    _endFrame = end;
    _loop = loop;
    resume();
    jumpTo(current);
}

void ActionTimeline::gotoFrameAndPause(int start) {
    // The end of the range stays as it was.
    _startFrame = start;
    pause();
    jumpTo(start);
}

// Ignores frames outside the range, ends included in it. Timelines are not moved until the next
// step or jump.
void ActionTimeline::setCurrentFrame(int frameIndex) {
    if (frameIndex < _startFrame || frameIndex > _endFrame) return;
    _currentFrame = frameIndex;
    _time = timeOf(frameIndex);
}

void ActionTimeline::jumpTo(int frameIndex) {
    _currentFrame = frameIndex;
    _time = timeOf(frameIndex);
    // Makes any moveTimelines loop further up the call stack stop, as its frame is out of date.
    // The call below starts with the new count.
    ++_jumps;
    if (_target) moveTimelines(&Timeline::gotoFrame);
}

void ActionTimeline::moveTimelines(void (Timeline::*move)(int)) {
    const RefPtr<ActionTimeline> held(this);
    const int frameIndex = _currentFrame;
    const unsigned jumps = _jumps;
    for (std::size_t position = 0; position < _timelines.size() && jumps == _jumps;) {
        const RefPtr<Timeline> timeline = _timelines[position];
        (timeline.get()->*move)(frameIndex);
        // When a callback removes a timeline, the next one has slid into this place.
        if (_timelines.at(position) == timeline.get()) ++position;
    }
}

void ActionTimeline::addTimeline(Timeline* timeline) {
    if (!timeline) return;
    // The tag is the key here and in removeTimeline, so it must not change while the timeline
    // belongs to this action.
    Vector<Timeline*>& ofTag = _timelinesByTag[timeline->getActionTag()];
    if (ofTag.contains(timeline)) return;
    ofTag.pushBack(timeline);
    _timelines.pushBack(timeline);
    timeline->setActionTimeline(this);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
    if (!timeline) return;
    const auto ofTag = _timelinesByTag.find(timeline->getActionTag());
    if (ofTag == _timelinesByTag.end() || !ofTag->second.contains(timeline)) return;
    // Done before the erasures, which may release the last reference to the timeline.
    timeline->setActionTimeline(nullptr);
    ofTag->second.eraseObject(timeline);
    _timelines.eraseObject(timeline);
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
    // A copy, since the callback may replace itself.
    if (const auto callback = _onFrameEvent) callback(frame);
}

}  // namespace studio::timeline
