/*
 * Keeps one OpenAL output and context open while anyone holds a share, and recycles its sources.
 * `acquire` answers the open device or hands a new output to `adopt`, which records it only once
 * its context is current. Sources that voices give back wait in a list for the next voice, until
 * the destructor deletes them.
 */
#include "engine/platform/media/SoundDevice.h"

#include <AL/alext.h>

#include "engine/foundation/Log.h"

namespace engine {
namespace {

// Weak, so that this record does not itself keep the device open.
std::weak_ptr<SoundDevice> openDevice;

}  // namespace

std::shared_ptr<SoundDevice> SoundDevice::acquire() {
    if (auto device = openDevice.lock()) return device;
    // Games pan between two speakers, and do not want that coloured for headphones.
    constexpr ALCint kAttributes[] = {ALC_HRTF_SOFT, ALC_FALSE, 0};
    auto device = adopt(alcOpenDevice(nullptr), kAttributes);
    if (!device) log("There is no sound device");
    return device;
}

std::shared_ptr<SoundDevice> SoundDevice::adopt(ALCdevice* output, const ALCint* attributes) {
    if (!output) return nullptr;
    // Owned from here on, so that each failing return below closes the output through the
    // destructor.
    std::shared_ptr<SoundDevice> device(new SoundDevice(output));
    if (!openDevice.expired()) return nullptr;
    device->_context = alcCreateContext(output, attributes);
    if (!device->_context || !alcMakeContextCurrent(device->_context)) return nullptr;
    alDistanceModel(AL_NONE);
    openDevice = device;
    return device;
}

SoundDevice::~SoundDevice() {
    if (_context) {
        alDeleteSources(static_cast<ALsizei>(_idleSources.size()), _idleSources.data());
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    alcCloseDevice(_output);
}

ALuint SoundDevice::takeSource() {
    ALuint source = 0;
    if (_idleSources.empty()) {
        alGenSources(1, &source);
    } else {
        source = _idleSources.back();
        _idleSources.pop_back();
    }
    return source;
}

void SoundDevice::giveBack(ALuint source) {
    _idleSources.push_back(source);
}

// The samples of all channels are counted together: 88200 of them in stereo at 44100 Hz last 88200
// / 2 / 44100 = 1 second.
SoundBuffer::SoundBuffer(std::span<const std::int16_t> samples, int channels, int sampleRate)
    : _duration(static_cast<double>(samples.size()) / channels / sampleRate) {
    alGenBuffers(1, &_name);
    alBufferData(_name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size_bytes()), sampleRate);
}

}  // namespace engine
