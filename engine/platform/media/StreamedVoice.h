#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/media/MediaDecoder.h"
#include "engine/platform/media/SoundDevice.h"
#include "engine/platform/media/Voice.h"

namespace engine {

/// A voice that decodes as it plays. It has a thread of its own, so a long frame does not interrupt it.
class StreamedVoice final : public Voice {
public:
    StreamedVoice(std::shared_ptr<SoundDevice> device, MediaSource media);
    ~StreamedVoice() override;

    void play() override;
    void pause() override;
    void setLoop(bool loop) override;
    void seekTo(double seconds) override;
    double currentTime() const override;
    bool hasFinished() const override;

    /// There is more to come, but nothing to play just now.
    bool isBuffering() const;

private:
    struct Chunk {
        std::unique_ptr<SoundBuffer> buffer;
        double start;
    };

    void feed(MediaDecoder& decoder, const std::stop_token& stop);

    // These want the mutex held.
    void dropPlayedChunks();
    void enqueue(Chunk chunk);
    void restartAt(double seconds);
    double playedTime() const;

    mutable std::mutex _mutex;
    std::condition_variable_any _wake;
    std::deque<Chunk> _chunks;  ///< The source's queue.
    std::optional<double> _seekTarget;
    double _queueEnd = 0;
    bool _playing = false;
    bool _loop = false;
    bool _rewinding = false;  ///< The first chunk of a loop's next round is being decoded.
    bool _drained = false;
    bool _unreadable = false;
    std::jthread _feeder;
};

}  // namespace engine
