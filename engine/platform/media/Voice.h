#pragma once

#include <memory>

namespace engine {

class SoundDevice;

/// One sound as it plays. It starts out paused at its beginning, and falls silent when it is destroyed. Settings out of
/// range are brought into it. For the engine thread.
class Voice {
public:
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    virtual ~Voice();

    /// Does not restart a sound that is playing or has finished.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void setLoop(bool loop) = 0;
    /// Leaves it playing or paused.
    virtual void seekTo(double seconds) = 0;
    virtual double currentTime() const = 0;
    /// The device has played the last sample, or nothing could be read.
    virtual bool hasFinished() const = 0;

    void setGain(float gain);
    void setPitch(float pitch);
    /// From -1, left, to 1.
    void setPan(float pan);

    /// False when the device had no source left; such a voice must not be used.
    bool hasSource() const { return _source != 0; }

protected:
    explicit Voice(std::shared_ptr<SoundDevice> device);

    unsigned source() const { return _source; }
    int sourceState() const;
    /// Seconds into what the source holds.
    double sourceOffset() const;
    /// Starts or continues the source, but never replays it.
    void startSource();
    /// Silences the source and takes its buffers off, so that they can be deleted.
    void emptySource();

private:
    std::shared_ptr<SoundDevice> _device;
    unsigned _source;
};

/// Between 0 and 1; NaN is 0.
inline float clampVolume(float volume) {
    return volume > 0 ? (volume < 1 ? volume : 1) : 0;
}

}  // namespace engine
