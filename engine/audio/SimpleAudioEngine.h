#pragma once

#include <string>

namespace simpleaudio {

/// One track of background music and any number of sound effects. Files are found through the search paths. A missing
/// file is logged; without a sound device every call is harmless and nothing plays. For the engine thread only.
class SimpleAudioEngine {
public:
    static SimpleAudioEngine* getInstance();
    /// Stops everything, drops the caches and volumes, and lets the device go. The object itself stays, since scripts
    /// may still hold it; its next use starts afresh.
    static void end();

    void preloadBackgroundMusic(const std::string& file);
    /// Replaces the present track, and starts from the beginning.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Plays the loaded track from its beginning, also one that has stopped.
    void rewindBackgroundMusic();
    /// Whether there is a device to play on.
    bool willPlayBackgroundMusic();
    bool isBackgroundMusicPlaying();
    float getBackgroundMusicVolume();
    /// Volumes are kept between 0 and 1.
    void setBackgroundMusicVolume(float volume);

    void preloadEffect(const std::string& file);
    /// Also stops the effects that play this file.
    void unloadEffect(const std::string& file);
    /// Answers the sound's id, or 0 when it cannot play. A pitch of 2 is an octave up; pan runs from -1 (left) to 1.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
    void pauseEffect(unsigned soundId);
    void resumeEffect(unsigned soundId);
    void stopEffect(unsigned soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    float getEffectsVolume();
    void setEffectsVolume(float volume);

private:
    SimpleAudioEngine() = default;
};

}  // namespace simpleaudio
