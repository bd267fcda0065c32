#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/platform/media/MediaDecoder.h"

namespace engine {

class StreamedVoice;

/// Plays a film: the sound goes to the device, and the pictures, decoded ahead on a thread, to whoever calls `update`.
/// No call waits for the source. One that cannot be played is logged and reports no event.
///
///     if (player.update(dt)) show(player.picture());
///     while (const auto event = player.nextEvent()) report(*event);
class MoviePlayer {
public:
    /// Scripts see these numbers. A film that has completed is stopped, without an event that says so.
    enum class Event { Playing, Paused, Stopped, Completed };

    explicit MoviePlayer(MediaSource source);
    ~MoviePlayer();

    /// Continues, or starts again after the end.
    void play();
    /// Only a playing film.
    void pause();
    /// Only a paused film.
    void resume();
    /// Goes back to the beginning and takes the picture away.
    void stop();
    void seekTo(double seconds);
    double currentTime() const { return _clock; }

    /// Moves a playing film on, unless it is waiting for its source. True when `picture` has changed.
    bool update(float dt);
    /// Of size 0 while there is nothing to show.
    const Picture& picture() const { return _picture; }
    /// Each change of state in turn, from the moment that the source has proved playable.
    std::optional<Event> nextEvent();

private:
    enum class Readiness { Opening, Ready, Unplayable };

    /// What the decoding thread shares, under `_mutex`.
    struct Reel {
        Readiness readiness = Readiness::Opening;
        std::deque<Picture> ahead;
        Picture spare;  ///< Storage on its way back to the decoder.
        std::optional<double> seekTarget;
        double duration = 0;
        bool ended = false;
    };

    void decode(const std::stop_token& stop);
    void enter(Event state);
    void advanceClock(float dt);
    bool takeDuePicture();
    void keepSoundInStep();

    const MediaSource _source;
    Event _state = Event::Stopped;
    std::deque<Event> _events;
    double _clock = 0;
    Picture _picture;
    bool _pictureRemoved = false;
    bool _wantsPicture = true;  ///< The first one after a seek is shown at once.
    bool _soundOpened = false;
    std::unique_ptr<StreamedVoice> _sound;

    std::mutex _mutex;
    std::condition_variable_any _wake;
    Reel _reel;
    std::jthread _decoder;
};

}  // namespace engine
