/*
 * Plays one streamed music track and a bounded number of effects through a shared sound device. An
 * effect's file is loaded during the call and cached by full path; each play makes a new voice,
 * with an id to pause, resume or stop it by. Music keeps its track apart from its voice, so it can
 * start over without another load. One back end holds all of this, made on first need and dropped
 * by `end`, after which volumes are back at their defaults.
 */
#include "engine/audio/SimpleAudioEngine.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/foundation/FileUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/platform/media/Sound.h"
#include "engine/platform/media/SoundDevice.h"

namespace simpleaudio {
namespace {

using engine::Sound;
using engine::Voice;

constexpr std::size_t kMostEffects = 32;

// A stored effect has a voice, as `playEffect` gives up before storing one without; the functions
// that walk the effects rely on this and do not check. The voice, declared after the sound, is
// destroyed before it.
struct Effect {
    std::shared_ptr<Sound> sound;
    std::unique_ptr<Voice> voice;
    float gain;
    bool loop;
};

struct Backend {
    // Acquired once, with the back end. If it is null, nothing loads, and it is not asked for
    // again until `end` and a new first use.
    std::shared_ptr<engine::SoundDevice> device = engine::SoundDevice::acquire();

    std::shared_ptr<Sound> track;
    std::unique_ptr<Voice> music;
    bool musicLoops = false;
    bool musicPaused = false;
    float musicVolume = 1;

    std::unordered_map<std::string, std::shared_ptr<Sound>> cache;  ///< By full path.
    std::map<unsigned, Effect> effects;                             ///< By id, so the oldest come first.
    float effectsVolume = 1;
};

/// Null until something needs the device; calls that only stop or pause do not open it.
std::unique_ptr<Backend> running;
/// Outlives the back end, so that a stale id never names a later sound.
unsigned lastSoundId = 0;

Backend& backend() {
    if (!running) {
        running = std::make_unique<Backend>();
        if (auto* director = engine::Director::getExistingInstance()) {
            director->addHook(engine::Director::Hook::Shutdown, &running, SimpleAudioEngine::end);
        }
    }
    return *running;
}

std::string fullPath(const std::string& file) {
    return engine::FileUtils::getInstance()->fullPathForFilename(file);
}

std::shared_ptr<Sound> loadEffect(const std::string& file) {
    Backend& state = backend();
    if (!state.device) return nullptr;
    const std::string path = fullPath(file);
    if (const auto cached = state.cache.find(path); cached != state.cache.end()) return cached->second;
    auto sound = Sound::load(state.device, path, Sound::Storage::HeldIfShort);
    // A failed load is not cached, so the next request tries the file again.
    if (sound) state.cache[path] = sound;
    return sound;
}

/// When every place is taken, the oldest effect that would end by itself gives way.
bool makeRoom(std::map<unsigned, Effect>& effects) {
    // Ended effects stay in the map until room is needed. If 32 remain and the lowest id, 5, loops
    // while 6 does not, 6 is dropped, even if paused; if all 32 loop, the new effect is refused.
    std::erase_if(effects, [](const auto& entry) { return entry.second.voice->hasFinished(); });
    if (effects.size() < kMostEffects) return true;
    const auto oldest = std::ranges::find_if(effects, [](const auto& entry) { return !entry.second.loop; });
    if (oldest == effects.end()) return false;
    effects.erase(oldest);
    return true;
}

Voice* findEffect(unsigned soundId) {
    if (!running) return nullptr;
    const auto found = running->effects.find(soundId);
    return found == running->effects.end() ? nullptr : found->second.voice.get();
}

void forEachEffect(void (Voice::*operation)()) {
    if (!running) return;
    for (const auto& [id, effect] : running->effects) {
        (*effect.voice.*operation)();
    }
}

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    static SimpleAudioEngine instance;
    return &instance;
}

void SimpleAudioEngine::end() {
    running.reset();
}

// Music

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
    Backend& state = backend();
    const std::string path = fullPath(file);
    // The same track is left alone, playing or not, which lets `playBackgroundMusic` restart it
    // without a load. A failed load leaves no track, so the next call tries again.
    if (!state.device || (state.track && state.track->path() == path)) return;
    state.music.reset();
    state.track = Sound::load(state.device, path, Sound::Storage::Streamed);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    preloadBackgroundMusic(file);
    backend().musicLoops = loop;
    rewindBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    if (!running || !running->track) return;
    // Starting over means a new voice on the same track, so this also starts music that was
    // stopped without releasing its data.
    running->music = running->track->makeVoice();
    if (!running->music) return;
    running->music->setLoop(running->musicLoops);
    running->music->setGain(running->musicVolume);
    // Also clears `musicPaused`; left set by an earlier pause, it would make the new voice read as
    // not playing.
    resumeBackgroundMusic();
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    if (!running) return;
    running->music.reset();
    if (releaseData) running->track.reset();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    if (!running || !running->music) return;
    running->music->pause();
    running->musicPaused = true;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    if (!running || !running->music) return;
    running->music->play();
    running->musicPaused = false;
}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return backend().device != nullptr;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return running && running->music && !running->musicPaused && !running->music->hasFinished();
}

float SimpleAudioEngine::getBackgroundMusicVolume() {
    return backend().musicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    Backend& state = backend();
    state.musicVolume = engine::clampVolume(volume);
    if (state.music) state.music->setGain(state.musicVolume);
}

// Effects

void SimpleAudioEngine::preloadEffect(const std::string& file) {
    loadEffect(file);
}

void SimpleAudioEngine::unloadEffect(const std::string& file) {
    if (!running) return;
    const std::string path = fullPath(file);
    // Each effect holds its own reference to the sound, so clearing the cache entry alone would
    // neither stop it nor free the data.
    std::erase_if(running->effects, [&](const auto& entry) { return entry.second.sound->path() == path; });
    running->cache.erase(path);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Backend& state = backend();
    std::shared_ptr<Sound> sound = loadEffect(file);
    // Room is made only once the sound is at hand, so a file that does not load costs no playing
    // effect its place.
    std::unique_ptr<Voice> voice = sound && makeRoom(state.effects) ? sound->makeVoice() : nullptr;
    if (!voice) return 0;

    voice->setLoop(loop);
    voice->setPitch(pitch);
    voice->setPan(pan);
    // The voice gets the product, while the effect stores the plain `gain` for `setEffectsVolume`
    // to scale afresh. A gain of 0.5 at volume 0.4 plays at 0.2, and raising the volume to 1 gives
    // 0.5.
    voice->setGain(gain * state.effectsVolume);
    voice->play();
    // Incremented before use, so ids begin at 1 and 0 is left to mean failure.
    state.effects[++lastSoundId] = {std::move(sound), std::move(voice), gain, loop};
    return lastSoundId;
}

void SimpleAudioEngine::pauseEffect(unsigned soundId) {
    if (Voice* voice = findEffect(soundId)) voice->pause();
}

void SimpleAudioEngine::resumeEffect(unsigned soundId) {
    if (Voice* voice = findEffect(soundId)) voice->play();
}

void SimpleAudioEngine::stopEffect(unsigned soundId) {
    if (running) running->effects.erase(soundId);
}

void SimpleAudioEngine::pauseAllEffects() {
    forEachEffect(&Voice::pause);
}

void SimpleAudioEngine::resumeAllEffects() {
    forEachEffect(&Voice::play);
}

void SimpleAudioEngine::stopAllEffects() {
    if (running) running->effects.clear();
}

float SimpleAudioEngine::getEffectsVolume() {
    return backend().effectsVolume;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    Backend& state = backend();
    state.effectsVolume = engine::clampVolume(volume);
    for (const auto& [id, effect] : state.effects) {
        effect.voice->setGain(effect.gain * state.effectsVolume);
    }
}

}  // namespace simpleaudio
