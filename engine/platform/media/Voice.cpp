#include "engine/platform/media/Voice.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/platform/media/SoundDevice.h"

namespace engine {
namespace {

constexpr float kLowestPitch = 1.0f / 64;
constexpr float kHighestPitch = 64;
/// How far each speaker stands from the centre; angles count toward the left.
constexpr float kSpeakerAngle = std::numbers::pi_v<float> / 6;

}  // namespace

Voice::Voice(std::shared_ptr<SoundDevice> device) : _device(std::move(device)), _source(_device->takeSource()) {
    if (!_source) return;
    alSourcei(_source, AL_LOOPING, AL_FALSE);
    setGain(1);
    setPitch(1);
    setPan(0);
}

Voice::~Voice() {
    if (_source) _device->giveBack(_source);
}

void Voice::setGain(float gain) {
    alSourcef(_source, AL_GAIN, clampVolume(gain));
}

void Voice::setPitch(float pitch) {
    alSourcef(_source, AL_PITCH, pitch > 0 ? std::clamp(pitch, kLowestPitch, kHighestPitch) : 1);
}

void Voice::setPan(float pan) {
    pan = std::isnan(pan) ? 0 : std::clamp(pan, -1.0f, 1.0f);
    // A mono sound moves on a half circle round the listener. Of a stereo one, the far channel moves to the near one.
    alSource3f(_source, AL_POSITION, pan, 0, -std::sqrt(1 - pan * pan));
    const float angles[] = {kSpeakerAngle * (1 - 2 * std::max(pan, 0.0f)),
                            -kSpeakerAngle * (1 + 2 * std::min(pan, 0.0f))};
    alSourcefv(_source, AL_STEREO_ANGLES, angles);
}

int Voice::sourceState() const {
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state;
}

double Voice::sourceOffset() const {
    ALfloat seconds = 0;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::startSource() {
    const int state = sourceState();
    if (state == AL_INITIAL || state == AL_PAUSED) alSourcePlay(_source);
}

void Voice::emptySource() {
    alSourceRewind(_source);
    alSourcei(_source, AL_BUFFER, 0);
}

}  // namespace engine
