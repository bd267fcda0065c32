/*
 * Plays sounds by id, limiting how many run at once and how soon one may follow another. A request
 * that passes its group's limits gets a playback entry; a cached file starts at once, and
 * otherwise a background job loads it and every playback waiting on that path is started. The
 * Director's loop hook removes playbacks that are over and runs their callbacks. All of this
 * shares one state, built on first use and dropped by `end`, while the id counter and the instance
 * limit live on.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/main-loop/BackgroundJob.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/media/Sound.h"
#include "engine/platform/media/SoundDevice.h"

namespace engine::experimental {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kSmallestDelay = 0.0001;

struct Group {
    std::shared_ptr<AudioProfile> profile = std::make_shared<AudioProfile>();
    std::optional<Clock::time_point> lastStart;
};

struct Playback {
    std::string file;  ///< As the caller named it.
    std::string path;
    // Points into `State`, whose map nodes stay put and whose groups are not erased singly, so the
    // address outlasts the playback. `mayStart` counts a group's sounds by it.
    const Group* group = nullptr;
    bool loop = false;
    float volume = 1;
    bool paused = false;
    bool loading = true;
    double duration = 0;
    std::unique_ptr<Voice> voice;  ///< Null while loading, and when it could not start.
    AudioEngine::FinishCallback onFinish;

    // A failed load counts as over, having no voice once `loading` is cleared, so `reportFinished`
    // removes it and runs its callback.
    bool isOver() const { return !loading && (!voice || voice->hasFinished()); }
};

struct CacheEntry {
    std::shared_ptr<Sound> sound;  ///< Null while loading.
    BackgroundJob loader;
};

// Members are destroyed from last to first: the playbacks with their voices go before the cached
// sounds, and the device reference goes last.
struct State {
    std::shared_ptr<SoundDevice> device;
    Group defaultGroup;
    std::map<std::string, Group> groups;
    std::map<std::string, CacheEntry> cache;  ///< By full path.
    std::map<int, Playback> playbacks;
};

std::unique_ptr<State> running;
int instanceLimit = AudioEngine::kMostInstances;
/// Outlives `end`, so that a stale id never names a later sound.
int nextAudioID = 0;

void reportFinished() {
    // A callback may start and stop sounds or end the engine, so each is looked for anew. Sounds that it starts wait
    // for the next frame.
    const int firstNewID = nextAudioID;
    while (running) {
        // The map is ordered by id, so this finds the lowest id that is over. If `nextAudioID` was
        // 7 on entry and the one found is 7 or higher, no older one is left to report.
        const auto over = std::ranges::find_if(running->playbacks, [](auto& entry) { return entry.second.isOver(); });
        if (over == running->playbacks.end() || over->first >= firstNewID) return;
        const int audioID = over->first;
        // Moved out before the erase, since the callback runs when the entry is already gone.
        const std::string file = std::move(over->second.file);
        const AudioEngine::FinishCallback onFinish = std::move(over->second.onFinish);
        running->playbacks.erase(over);
        if (onFinish) onFinish(audioID, file);
    }
}

// Builds the state on demand, so functions that must not bring an ended engine back test `running`
// or use `find` instead.
State& state() {
    if (!running) {
        running = std::make_unique<State>();
        Director::getInstance()->addHook(Director::Hook::EveryLoop, &running, reportFinished);
        Director::getInstance()->addHook(Director::Hook::Shutdown, &running, AudioEngine::end);
    }
    return *running;
}

Playback* find(int audioID) {
    if (!running) return nullptr;
    const auto found = running->playbacks.find(audioID);
    return found == running->playbacks.end() ? nullptr : &found->second;
}

// A profile other than the default one is matched by name alone, and its limits overwrite those
// held under that name, so the latest caller's limits apply to the whole group.
Group& groupOf(const AudioProfile* profile) {
    if (!profile || profile == state().defaultGroup.profile.get()) return state().defaultGroup;
    Group& group = state().groups[profile->name];
    *group.profile = *profile;
    return group;
}

bool mayStart(const Group& group) {
    const auto& playbacks = state().playbacks;
    if (std::ssize(playbacks) >= instanceLimit) return false;

    const AudioProfile& limits = *group.profile;
    const auto playing = std::ranges::count(playbacks, &group, [](const auto& entry) { return entry.second.group; });
    if (limits.maxInstances != 0 && playing >= limits.maxInstances) return false;
    if (!group.lastStart || limits.minDelay <= kSmallestDelay) return true;
    return std::chrono::duration<double>(Clock::now() - *group.lastStart).count() >= limits.minDelay;
}

// Loop, volume and pause are applied from the playback, so changes made while it was loading take
// effect here. Without a sound or a voice it stays silent with `loading` false, which `isOver`
// takes as finished.
void start(Playback& playback, const Sound* sound) {
    playback.loading = false;
    playback.voice = sound ? sound->makeVoice() : nullptr;
    if (!playback.voice) return;
    playback.duration = sound->duration();
    playback.voice->setLoop(playback.loop);
    playback.voice->setGain(playback.volume);
    if (!playback.paused) playback.voice->play();
}

void finishLoading(const std::string& path, const std::shared_ptr<Sound>& sound) {
    for (auto& [id, playback] : state().playbacks) {
        if (playback.loading && playback.path == path) start(playback, sound.get());
    }
    if (sound) {
        state().cache[path].sound = sound;
        state().cache[path].loader.stop();
    } else {
        // With the entry gone, the next request for this path loads again instead of waiting on a
        // load that has failed.
        state().cache.erase(path);
    }
}

// The playback must already be in the map with its path set, since `finishLoading` looks for it
// there. An entry without a sound means that a load is under way, whose end will start this
// playback too.
void startWhenLoaded(Playback& playback) {
    const auto [entry, isNew] = state().cache.try_emplace(playback.path);
    if (entry->second.sound) return start(playback, entry->second.sound.get());
    if (!isNew) return;
    entry->second.loader.start([device = state().device, path = playback.path](const BackgroundJob::Link& link) {
        const auto sound = Sound::load(device, path, Sound::Storage::HeldIfShort, link.stopToken());
        // Posted rather than called in the job, because `finishLoading` changes the maps and
        // playbacks without a lock.
        link.post([path, sound] { finishLoading(path, sound); });
    });
}

void setPaused(Playback& playback, bool paused) {
    playback.paused = paused;
    if (playback.voice) paused ? playback.voice->pause() : playback.voice->play();
}

void setAllPaused(bool paused) {
    if (!running) return;
    for (auto& [id, playback] : running->playbacks) {
        setPaused(playback, paused);
    }
}

}  // namespace

bool AudioEngine::lazyInit() {
    if (!state().device) state().device = SoundDevice::acquire();
    return state().device != nullptr;
}

void AudioEngine::end() {
    running.reset();
}

int AudioEngine::play2d(const std::string& file, bool loop, float volume, const AudioProfile* profile) {
    if (!lazyInit()) return kInvalidAudioID;
    if (!FileUtils::getInstance()->isFileExist(file)) {
        log("There is no sound file %s", printable(file).c_str());
        return kInvalidAudioID;
    }
    Group& group = groupOf(profile);
    if (!mayStart(group)) return kInvalidAudioID;
    // Set once the limits are passed, so refused requests do not push back the group's next start.
    group.lastStart = Clock::now();

    const int audioID = nextAudioID++;
    Playback& playback = state().playbacks[audioID];
    playback.file = file;
    playback.path = FileUtils::getInstance()->fullPathForFilename(file);
    playback.group = &group;
    playback.loop = loop;
    playback.volume = clampVolume(volume);
    startWhenLoaded(playback);
    return audioID;
}

void AudioEngine::pause(int audioID) {
    if (Playback* playback = find(audioID)) setPaused(*playback, true);
}

void AudioEngine::resume(int audioID) {
    if (Playback* playback = find(audioID)) setPaused(*playback, false);
}

void AudioEngine::stop(int audioID) {
    // Erasing the entry drops its callback unrun, since `reportFinished` alone runs callbacks.
    if (running) running->playbacks.erase(audioID);
}

void AudioEngine::pauseAll() {
    setAllPaused(true);
}

void AudioEngine::resumeAll() {
    setAllPaused(false);
}

void AudioEngine::stopAll() {
    if (running) running->playbacks.clear();
}

AudioEngine::AudioState AudioEngine::getState(int audioID) {
    const Playback* playback = find(audioID);
    if (!playback) return AudioState::Unknown;
    if (playback->paused) return AudioState::Paused;
    return playback->voice ? AudioState::Playing : AudioState::Initializing;
}

bool AudioEngine::isLoop(int audioID) {
    const Playback* playback = find(audioID);
    return playback && playback->loop;
}

void AudioEngine::setLoop(int audioID, bool loop) {
    Playback* playback = find(audioID);
    if (!playback) return;
    playback->loop = loop;
    if (playback->voice) playback->voice->setLoop(loop);
}

float AudioEngine::getVolume(int audioID) {
    const Playback* playback = find(audioID);
    return playback ? playback->volume : 0;
}

void AudioEngine::setVolume(int audioID, float volume) {
    Playback* playback = find(audioID);
    if (!playback) return;
    playback->volume = clampVolume(volume);
    if (playback->voice) playback->voice->setGain(volume);
}

float AudioEngine::getDuration(int audioID) {
    const Playback* playback = find(audioID);
    return playback && playback->duration > 0 ? static_cast<float>(playback->duration) : kTimeUnknown;
}

float AudioEngine::getCurrentTime(int audioID) {
    const Playback* playback = find(audioID);
    return playback && playback->voice ? static_cast<float>(playback->voice->currentTime()) : 0;
}

bool AudioEngine::setCurrentTime(int audioID, float seconds) {
    const Playback* playback = find(audioID);
    if (!playback || !playback->voice || playback->isOver()) return false;
    // The negated range refuses NaN too. With a duration of 2, a time of 1.9 is taken and 2 is
    // not.
    if (!(seconds >= 0 && seconds < playback->duration)) return false;
    playback->voice->seekTo(seconds);
    return true;
}

void AudioEngine::setFinishCallback(int audioID, FinishCallback callback) {
    if (Playback* playback = find(audioID)) playback->onFinish = std::move(callback);
}

void AudioEngine::uncache(const std::string& file) {
    if (!running) return;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    std::erase_if(running->playbacks, [&](const auto& entry) { return entry.second.path == path; });
    running->cache.erase(path);
}

// The groups stay, so profiles and the times of last starts survive.
void AudioEngine::uncacheAll() {
    stopAll();
    if (running) running->cache.clear();
}

int AudioEngine::getMaxAudioInstance() {
    return instanceLimit;
}

bool AudioEngine::setMaxAudioInstance(int count) {
    if (count < 1 || count > kMostInstances) return false;
    // Read when a sound is asked for, so lowering it stops nothing. Going from 32 to 4 with ten
    // sounds held, new ones are refused until fewer than four remain.
    instanceLimit = count;
    return true;
}

std::shared_ptr<AudioProfile> AudioEngine::getDefaultProfile() {
    return state().defaultGroup.profile;
}

std::shared_ptr<AudioProfile> AudioEngine::getProfile(int audioID) {
    const Playback* playback = find(audioID);
    return playback ? playback->group->profile : nullptr;
}

std::shared_ptr<AudioProfile> AudioEngine::getProfile(const std::string& name) {
    const auto found = state().groups.find(name);
    return found == state().groups.end() ? nullptr : found->second.profile;
}

}  // namespace engine::experimental
