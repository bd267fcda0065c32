#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

/// The one sound output of the process. Both audio engines and the movie player hold shares in it, and it closes with
/// the last of them.
class SoundDevice {
public:
    /// The open device, or else the system's default one; null when there is none. For the engine thread.
    static std::shared_ptr<SoundDevice> acquire();
    /// Takes over an output that the caller has opened, such as one that renders into memory, and makes it the one that
    /// `acquire` answers. Null when it is unusable or another is still open.
    static std::shared_ptr<SoundDevice> adopt(ALCdevice* output, const ALCint* attributes);

    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    ~SoundDevice();

    /// A source that has been given back, or else a new one; 0 when the device has no more. For the engine thread.
    ALuint takeSource();
    void giveBack(ALuint source);

private:
    explicit SoundDevice(ALCdevice* output) : _output(output) {}

    ALCdevice* _output;
    ALCcontext* _context = nullptr;
    std::vector<ALuint> _idleSources;
};

/// Samples in the device's memory. It must go before the device, and after any source that plays it.
class SoundBuffer {
public:
    SoundBuffer(std::span<const std::int16_t> samples, int channels, int sampleRate);
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;
    ~SoundBuffer() { alDeleteBuffers(1, &_name); }

    ALuint name() const { return _name; }
    double duration() const { return _duration; }

private:
    ALuint _name = 0;
    double _duration;
};

}  // namespace engine
