#pragma once

#include <string>

#include "engine/audio/SimpleAudioEngine.h"
#include "engine/scene/Component.h"

namespace studio {

/// Gives a node a sound: it remembers one file and a loop flag, and passes all else on to the simple audio engine.
class ComAudio : public engine::Component {
public:
    static ComAudio* create() { return engine::makeInitialized<ComAudio>(); }
    static engine::Ref* createInstance() { return create(); }
    ComAudio() { _name = "CCComAudio"; }

    /// Stops all sound, whoever started it.
    void onExit() override;
    /// Takes a `SerData`. Background music starts at once.
    bool readSettings(void* record) override;

    const std::string& getFile() const { return _filePath; }
    void setFile(const std::string& path) { _filePath = path; }
    bool isLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }

    void end() { simpleaudio::SimpleAudioEngine::end(); }

    /// Also remembers the file, and clears the loop flag.
    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic() { playBackgroundMusic(_filePath, _loop); }
    void playBackgroundMusic(const std::string& path, bool loop = false) { audio().playBackgroundMusic(path, loop); }
    void stopBackgroundMusic(bool releaseData = false) { audio().stopBackgroundMusic(releaseData); }
    void pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }
    void resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }
    void rewindBackgroundMusic() { audio().rewindBackgroundMusic(); }
    bool willPlayBackgroundMusic() { return audio().willPlayBackgroundMusic(); }
    bool isBackgroundMusicPlaying() { return audio().isBackgroundMusicPlaying(); }
    float getBackgroundMusicVolume() { return audio().getBackgroundMusicVolume(); }
    void setBackgroundMusicVolume(float volume) { audio().setBackgroundMusicVolume(volume); }

    /// Also remembers the file, and clears the loop flag.
    void preloadEffect(const std::string& path);
    void unloadEffect(const std::string& path) { audio().unloadEffect(path); }
    unsigned playEffect() { return playEffect(_filePath, _loop); }
    unsigned playEffect(const std::string& path, bool loop = false) { return audio().playEffect(path, loop); }
    void pauseEffect(unsigned soundId) { audio().pauseEffect(soundId); }
    void resumeEffect(unsigned soundId) { audio().resumeEffect(soundId); }
    void stopEffect(unsigned soundId) { audio().stopEffect(soundId); }
    void pauseAllEffects() { audio().pauseAllEffects(); }
    void resumeAllEffects() { audio().resumeAllEffects(); }
    void stopAllEffects() { audio().stopAllEffects(); }
    float getEffectsVolume() { return audio().getEffectsVolume(); }
    void setEffectsVolume(float volume) { audio().setEffectsVolume(volume); }

private:
    static simpleaudio::SimpleAudioEngine& audio() { return *simpleaudio::SimpleAudioEngine::getInstance(); }

    std::string _filePath;
    bool _loop = false;
};

}  // namespace studio
