/*
 * Plays a film with two threads: one decodes a few pictures ahead into `_reel`, while `update`
 * moves the clock and takes the pictures that are due. `_mutex` guards `_reel`, and `_wake` tells
 * the decoding thread that there is room or a new place to read from. The state, the clock and the
 * sound are used without the lock by the controls, so these belong on the thread that calls
 * `update`. The clock leads, and the sound is moved when it strays.
 */
#include "engine/platform/media/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/platform/media/StreamedVoice.h"

namespace engine {
namespace {

constexpr std::size_t kPicturesAhead = 4;
constexpr double kLargestDriftSeconds = 0.25;
constexpr double kLatestTime = 1e7;

}  // namespace

MoviePlayer::MoviePlayer(MediaSource source)
    : _source(std::move(source)), _decoder([this](const std::stop_token& stop) { decode(stop); }) {}

MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::play() {
    // Rewinds first, since a clock still at the end would complete the film again.
    if (_state == Event::Completed) seekTo(0);
    enter(Event::Playing);
}

void MoviePlayer::pause() {
    if (_state == Event::Playing) enter(Event::Paused);
}

void MoviePlayer::resume() {
    if (_state == Event::Paused) enter(Event::Playing);
}

void MoviePlayer::stop() {
    if (_state == Event::Stopped) return;
    enter(Event::Stopped);
    seekTo(0);
    _picture = {};
    // The next `update` reports the change, though it does nothing else while stopped.
    _pictureRemoved = true;
}

void MoviePlayer::seekTo(double seconds) {
    if (_state == Event::Completed) _state = Event::Paused;
    // A NaN fails the comparison and becomes 0.
    _clock = seconds > 0 ? std::min(seconds, kLatestTime) : 0;
    _wantsPicture = true;
    if (_sound) _sound->seekTo(_clock);

    const std::lock_guard lock(_mutex);
    // An empty, unfinished reel is what gives the decoding thread work, so these two lines also
    // wake it from a full reel or the end.
    _reel.ahead.clear();
    _reel.ended = false;
    _reel.seekTarget = _clock;
    _wake.notify_one();
}

void MoviePlayer::enter(Event state) {
    // Entering the state it is already in queues no event.
    if (std::exchange(_state, state) == state) return;
    _events.push_back(state);
    if (_sound && state != Event::Playing) _sound->pause();
}

std::optional<MoviePlayer::Event> MoviePlayer::nextEvent() {
    const std::lock_guard lock(_mutex);
    // Events wait while the first picture is being decoded, and are dropped if that fails.
    if (_reel.readiness == Readiness::Unplayable) _events.clear();
    if (_reel.readiness != Readiness::Ready || _events.empty()) return std::nullopt;
    const Event event = _events.front();
    _events.pop_front();
    return event;
}

bool MoviePlayer::update(float dt) {
    const bool removed = std::exchange(_pictureRemoved, false);
    const std::lock_guard lock(_mutex);
    if (_reel.readiness != Readiness::Ready || _state == Event::Stopped) return removed;

    if (_state == Event::Playing) advanceClock(dt);
    const bool changed = takeDuePicture();
    // The last picture stays up until the duration has passed. Where the source names none, it is
    // 0, and the film ends once the last picture is taken.
    if (_state == Event::Playing && _reel.ended && _reel.ahead.empty() && _clock >= _reel.duration) {
        enter(Event::Completed);
    }
    return changed || removed;
}

void MoviePlayer::advanceClock(float dt) {
    if (!std::exchange(_soundOpened, true)) {
        if (auto device = SoundDevice::acquire()) _sound = std::make_unique<StreamedVoice>(std::move(device), _source);
        if (_sound && !_sound->hasSource()) _sound.reset();
        // A seek made before the sound existed moved only the clock.
        if (_sound && _clock > 0) _sound->seekTo(_clock);
    }
    // The clock stands still while pictures or sound are lacking, so that nothing is skipped.
    if ((_reel.ahead.empty() && !_reel.ended) || (_sound && _sound->isBuffering())) return;
    keepSoundInStep();
    if (dt > 0) _clock += dt;
}

void MoviePlayer::keepSoundInStep() {
    if (!_sound || _sound->hasFinished()) return;
    // Sound at 5.0 s with the clock at 5.3 s is moved; at 5.2 s it is left alone, as each seek can
    // be heard.
    if (std::abs(_sound->currentTime() - _clock) > kLargestDriftSeconds) _sound->seekTo(_clock);
    _sound->play();
}

bool MoviePlayer::takeDuePicture() {
    bool taken = false;
    // With the clock at 1.0 s and pictures at 0.92, 0.96 and 1.04 s, the first two are taken and
    // the second is shown. After a seek the first picture is taken whatever its time, so a paused
    // film shows its new place.
    while (!_reel.ahead.empty() && (_wantsPicture || _reel.ahead.front().time <= _clock)) {
        _reel.spare = std::exchange(_picture, std::move(_reel.ahead.front()));
        _reel.ahead.pop_front();
        _wantsPicture = false;
        taken = true;
    }
    if (taken) _wake.notify_one();
    return taken;
}

void MoviePlayer::decode(const std::stop_token& stop) {
    const auto decoder = MediaDecoder::open(_source, MediaDecoder::Track::Pictures, stop);
    Picture picture;
    bool decoded = decoder && decoder->readPicture(picture);
    if (!decoded && !stop.stop_requested()) {
        log("Cannot play the film %s", printable(_source.shown()).c_str());
    }

    std::unique_lock lock(_mutex);
    _reel.readiness = decoded ? Readiness::Ready : Readiness::Unplayable;
    if (!decoded) return;
    _reel.duration = decoder->duration();

    const auto hasWork = [this] { return !_reel.ended && _reel.ahead.size() < kPicturesAhead; };
    while (true) {
        // After a seek, what was decoded meanwhile belongs to the old place.
        if (!_reel.seekTarget) {
            // Hands over the picture and takes the storage of one already shown for the next.
            if (decoded) _reel.ahead.push_back(std::exchange(picture, std::move(_reel.spare)));
            _reel.ended = !decoded;
        }
        // The wait also ends with true when there is work at the moment of a stop, hence the
        // second test.
        if (!_wake.wait(lock, stop, hasWork) || stop.stop_requested()) return;

        const std::optional<double> target = std::exchange(_reel.seekTarget, std::nullopt);
        // Decoding runs without the lock, so `update` need not wait for it. A seek made meanwhile
        // leaves a new target, which the next turn finds.
        lock.unlock();
        if (target) decoder->seekTo(*target);
        decoded = decoder->readPicture(picture);
        lock.lock();
    }
}

}  // namespace engine
