/*
 * Drives a playback clock that counts 60 frames a second. start() or gotoFrame() sets the phase
 * length and state, then update() moves the position on and hands over to updateHandler() once
 * both the percentage and the frame are set. Pausing keeps the position, while stop() marks the
 * process complete until it is started or sent to a frame again.
 */
#include "engine/editor-support/studio/armature/playback/ProcessBase.h"

#include <cmath>

#include "engine/foundation/NumberCast.h"

namespace studio {
namespace {

constexpr float kSecondsPerFrame = 1.0f / 60;
constexpr float kLongestStep = 1;

}  // namespace

void ProcessBase::start(int rawDuration, int durationTo, bool loop, int tweenEasing) {
    _isComplete = false;
    ProcessBase::resume();
    _rawDuration = rawDuration;
    _currentFrame = 0;
    _phaseFrames = durationTo;
    _tweenEasing = tweenEasing;
    _loopType = rawDuration == 0 ? SINGLE_FRAME : loop ? BLEND_TO_LOOP : BLEND_TO_ONCE;
}

void ProcessBase::pause() {
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume() {
    _isPause = false;
    _isPlaying = true;
}

void ProcessBase::stop() {
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::finish() {
    _currentPercent = 1;
    ProcessBase::stop();
}

void ProcessBase::update(float dt) {
    // A step of more than one second is skipped whole, not caught up.
    if (_isComplete || _isPause || dt > kLongestStep || _rawDuration < 1) return;
    if (_phaseFrames <= 0) {
        _currentPercent = 1;
        _currentFrame = 0;
    } else {
        const float frame = _currentFrame + _processScale * (dt / kSecondsPerFrame);
        if (!std::isfinite(frame)) return;
        const auto length = static_cast<float>(_phaseFrames);
        // From frame 9 of 10, a step of 2 gives 1.1 here and wraps the frame to 1, so the handler
        // can see that the phase was passed.
        _currentPercent = frame / length;
        _currentFrame = std::abs(frame) < length ? frame : std::fmod(frame, length);
    }
    updateHandler();
}

int ProcessBase::getCurrentFrameIndex() const {
    return engine::numberCast<int>(_currentPercent * (static_cast<float>(_rawDuration) - 1));
}

void ProcessBase::gotoFrame(int frameIndex) {
    if (_loopType == BLEND_TO_ONCE) _loopType = ONCE;
    if (_loopType == BLEND_TO_LOOP) _loopType = LOOPING;
    _isComplete = false;
    ProcessBase::resume();
    _phaseFrames = _durationTween;
    // The inverse of getCurrentFrameIndex(): with 11 frames, index 5 gives 0.5. A single frame has
    // no span to divide by and gets 0.
    _currentPercent = _rawDuration > 1 ? static_cast<float>(frameIndex) / static_cast<float>(_rawDuration - 1) : 0;
    _currentFrame = static_cast<float>(_phaseFrames) * _currentPercent;
}

}  // namespace studio
