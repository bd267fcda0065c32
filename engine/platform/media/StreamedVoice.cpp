/*
 * Plays a sound through a queue of short buffers that a feeder thread keeps filled. The feeder
 * decodes with the mutex released and takes it to change the queue, while the engine thread's
 * calls set flags or a seek target under the same mutex. `_chunks` mirrors the source's queue, so
 * the two must change together. Looping is done by seeking the decoder back to 0, and both seeking
 * and leaving a loop can discard the queue and refill it.
 */
#include "engine/platform/media/StreamedVoice.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

constexpr double kChunkSeconds = 0.25;
constexpr std::size_t kChunksAhead = 8;
constexpr std::chrono::milliseconds kFeedInterval{40};

}  // namespace

StreamedVoice::StreamedVoice(std::shared_ptr<SoundDevice> device, MediaSource media) : Voice(std::move(device)) {
    if (!hasSource()) return;
    _feeder = std::jthread([this, media = std::move(media)](const std::stop_token& stop) {
        if (const auto decoder = MediaDecoder::open(media, MediaDecoder::Track::Sound, stop)) {
            return feed(*decoder, stop);
        }
        const std::lock_guard lock(_mutex);
        _unreadable = true;
    });
}

StreamedVoice::~StreamedVoice() {
    // Assigning an empty thread stops and joins the feeder, which could otherwise queue more after
    // the source is emptied.
    _feeder = {};
    emptySource();
}

void StreamedVoice::play() {
    const std::lock_guard lock(_mutex);
    _playing = true;
    if (!_chunks.empty()) startSource();
}

void StreamedVoice::pause() {
    const std::lock_guard lock(_mutex);
    _playing = false;
    alSourcePause(source());
}

void StreamedVoice::setLoop(bool loop) {
    const std::lock_guard lock(_mutex);
    if (std::exchange(_loop, loop) == loop) return;
    // Chunks starting at 9.5, 9.75, 0 hold a wrap. Equal starts count as well, since a sound
    // shorter than one chunk loops as 0, 0, 0.
    const auto wraps = [](const Chunk& earlier, const Chunk& later) { return later.start <= earlier.start; };
    if (loop) {
        _drained = false;
    } else if (_rewinding || std::ranges::adjacent_find(_chunks, wraps) != _chunks.end()) {
        restartAt(playedTime());  // The next round has been started already.
    }
}

void StreamedVoice::seekTo(double seconds) {
    const std::lock_guard lock(_mutex);
    restartAt(seconds);
}

double StreamedVoice::currentTime() const {
    const std::lock_guard lock(_mutex);
    return playedTime();
}

bool StreamedVoice::hasFinished() const {
    const std::lock_guard lock(_mutex);
    return _unreadable || (_drained && (_chunks.empty() || sourceState() == AL_STOPPED));
}

bool StreamedVoice::isBuffering() const {
    const std::lock_guard lock(_mutex);
    return !_unreadable && !_drained && _chunks.empty();
}

void StreamedVoice::feed(MediaDecoder& decoder, const std::stop_token& stop) {
    std::vector<std::int16_t> samples;
    std::unique_lock lock(_mutex);
    while (!stop.stop_requested()) {
        dropPlayedChunks();
        if (_drained || _chunks.size() >= kChunksAhead) {
            _wake.wait_for(lock, stop, kFeedInterval, [this] { return _seekTarget.has_value(); });
            continue;
        }

        const std::optional<double> target = std::exchange(_seekTarget, std::nullopt);
        lock.unlock();
        if (target) decoder.seekTo(*target);
        const double start = decoder.position();
        decoder.readSound(samples, kChunkSeconds);
        lock.lock();

        // A seek arrived during decoding, so these samples belong to the old place and are
        // dropped.
        if (_seekTarget) continue;
        _rewinding = false;
        if (!samples.empty()) {
            // At position 0 an empty read means that there is no sound at all, and rewinding would
            // go on forever.
            enqueue({std::make_unique<SoundBuffer>(samples, decoder.channels(), decoder.sampleRate()), start});
        } else if (_loop && start > 0) {
            _seekTarget = 0;
            _rewinding = true;
        } else {
            _drained = true;
        }
    }
}

void StreamedVoice::dropPlayedChunks() {
    // A source that has run dry would count whatever it is given next as played too.
    if (sourceState() == AL_STOPPED) {
        emptySource();
        _chunks.clear();
    }
    ALint played = 0;
    alGetSourcei(source(), AL_BUFFERS_PROCESSED, &played);
    for (ALuint name = 0; played > 0; --played) {
        alSourceUnqueueBuffers(source(), 1, &name);
        _chunks.pop_front();
    }
}

void StreamedVoice::enqueue(Chunk chunk) {
    // The source may have run dry while the mutex was released for decoding.
    dropPlayedChunks();
    const ALuint name = chunk.buffer->name();
    alSourceQueueBuffers(source(), 1, &name);
    _queueEnd = chunk.start + chunk.buffer->duration();
    _chunks.push_back(std::move(chunk));
    if (_playing) startSource();
}

void StreamedVoice::restartAt(double seconds) {
    emptySource();
    _chunks.clear();
    // `currentTime` answers the target at once, before any chunk from there is queued.
    _seekTarget = _queueEnd = seconds;
    _drained = _rewinding = false;
    _wake.notify_one();
}

double StreamedVoice::playedTime() const {
    // Read before the state: if the source stopped in between, an offset of 0 would pass for the
    // start of the queue. The offset counts from the first queued chunk, so with chunks at 9.75
    // and 0, each 0.25 long, 0.35 gives 0.35 - 0.25 = 0.1 into the new round.
    double offset = sourceOffset();
    if (sourceState() == AL_STOPPED) return _queueEnd;
    for (const Chunk& chunk : _chunks) {
        if (offset < chunk.buffer->duration()) return chunk.start + offset;
        offset -= chunk.buffer->duration();
    }
    return _queueEnd;
}

}  // namespace engine
