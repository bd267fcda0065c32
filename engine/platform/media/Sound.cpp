/*
 * Decodes a little or all of a file to prove that it plays, then makes voices for it. `load` keeps
 * a shared buffer only if a short sound was read to its end. `makeVoice` follows from that: with a
 * buffer, the voices all play the same samples; without one, each voice opens the path and decodes
 * for itself.
 */
#include "engine/platform/media/Sound.h"

#include "engine/foundation/Log.h"
#include "engine/platform/media/StreamedVoice.h"

namespace engine {
namespace {

constexpr double kLongestHeldSeconds = 15;
/// Enough to tell that a file plays.
constexpr double kSampleSeconds = 0.01;

class HeldVoice final : public Voice {
public:
    HeldVoice(std::shared_ptr<SoundDevice> device, std::shared_ptr<const SoundBuffer> buffer)
        : Voice(std::move(device)), _buffer(std::move(buffer)) {
        alSourcei(source(), AL_BUFFER, static_cast<ALint>(_buffer->name()));
    }
    // The source must let go of the buffer before `_buffer` is released, as OpenAL refuses to
    // delete a buffer that is still attached.
    ~HeldVoice() override { emptySource(); }

    void play() override { startSource(); }
    void pause() override { alSourcePause(source()); }
    void setLoop(bool loop) override { alSourcei(source(), AL_LOOPING, loop); }
    void seekTo(double seconds) override { alSourcef(source(), AL_SEC_OFFSET, static_cast<float>(seconds)); }
    // A stopped source reports offset 0, so a finished sound answers its full length instead.
    double currentTime() const override { return hasFinished() ? _buffer->duration() : sourceOffset(); }
    bool hasFinished() const override { return sourceState() == AL_STOPPED; }

private:
    std::shared_ptr<const SoundBuffer> _buffer;
};

}  // namespace

std::shared_ptr<Sound> Sound::load(std::shared_ptr<SoundDevice> device, const std::string& fullPath, Storage storage,
                                   std::stop_token stop) {
    const auto decoder = MediaDecoder::open({fullPath}, MediaDecoder::Track::Sound, stop);
    // A duration of 0 counts as short too: up to 15 seconds are decoded, and if the position
    // reaches 15, the sound is streamed after all.
    const bool hold = decoder && storage == Storage::HeldIfShort && decoder->duration() < kLongestHeldSeconds;
    std::vector<std::int16_t> samples;
    if (decoder) decoder->readSound(samples, hold ? kLongestHeldSeconds : kSampleSeconds);
    // A cancelled load leaves here, before its lack of samples is logged as a failure.
    if (stop.stop_requested()) return nullptr;
    if (samples.empty()) {
        log("Cannot play the sound file %s", printable(fullPath).c_str());
        return nullptr;
    }

    auto sound = std::make_shared<Sound>();
    sound->_device = std::move(device);
    sound->_path = fullPath;
    sound->_duration = decoder->duration();
    // A file may be longer than it claims.
    if (hold && decoder->position() < kLongestHeldSeconds) {
        sound->_buffer = std::make_shared<SoundBuffer>(samples, decoder->channels(), decoder->sampleRate());
        sound->_duration = sound->_buffer->duration();
    }
    return sound;
}

std::unique_ptr<Voice> Sound::makeVoice() const {
    std::unique_ptr<Voice> voice;
    if (_buffer) {
        voice = std::make_unique<HeldVoice>(_device, _buffer);
    } else {
        voice = std::make_unique<StreamedVoice>(_device, MediaSource{_path});
    }
    return voice->hasSource() ? std::move(voice) : nullptr;
}

}  // namespace engine
