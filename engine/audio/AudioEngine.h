#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine::experimental {

/// Limits that the sounds played under one name share.
struct AudioProfile {
    std::string name;
    unsigned maxInstances = 0;  ///< 0 is no limit.
    double minDelay = 0;        ///< The least number of seconds between two starts.
};

/// Plays sounds by id. A file is decoded off the engine thread the first time, and kept until it is uncached. Calls
/// with an id that does not exist do nothing. For the engine thread only.
class AudioEngine {
public:
    enum class AudioState { Unknown = -1, Initializing, Playing, Paused };
    using FinishCallback = std::function<void(int audioID, const std::string& file)>;

    static constexpr int kInvalidAudioID = -1;
    static constexpr float kTimeUnknown = -1;
    static constexpr int kMostInstances = 32;

    AudioEngine() = delete;

    /// Opens the device; false when there is none.
    static bool lazyInit();
    /// Stops everything and drops the caches and profiles. The next use starts afresh.
    static void end();

    /// `kInvalidAudioID` without a device, for a missing file, or when a limit forbids it. The profile is copied into
    /// the engine's profile of that name.
    static int play2d(const std::string& file, bool loop = false, float volume = 1,
                      const AudioProfile* profile = nullptr);
    static void pause(int audioID);
    static void resume(int audioID);
    static void stop(int audioID);
    static void pauseAll();
    static void resumeAll();
    static void stopAll();

    static AudioState getState(int audioID);
    static bool isLoop(int audioID);
    static void setLoop(int audioID, bool loop);
    static float getVolume(int audioID);
    static void setVolume(int audioID, float volume);
    /// `kTimeUnknown` while the sound is being loaded.
    static float getDuration(int audioID);
    static float getCurrentTime(int audioID);
    /// False while the sound is being loaded, and for a time outside it.
    static bool setCurrentTime(int audioID, float seconds);
    /// Runs once, when the sound ends by itself or proves unplayable; never for one that is stopped.
    static void setFinishCallback(int audioID, FinishCallback callback);

    /// Both also stop the sounds concerned.
    static void uncache(const std::string& file);
    static void uncacheAll();

    static int getMaxAudioInstance();
    /// False, and no change, outside 1 to `kMostInstances`.
    static bool setMaxAudioInstance(int count);

    // The engine's own profiles: changing one changes its limits. One that is kept past `end` no longer matters.

    static std::shared_ptr<AudioProfile> getDefaultProfile();
    static std::shared_ptr<AudioProfile> getProfile(int audioID);
    static std::shared_ptr<AudioProfile> getProfile(const std::string& name);
};

}  // namespace engine::experimental
