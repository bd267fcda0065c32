#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "engine/platform/media/Voice.h"

namespace engine {

class SoundBuffer;

/// A sound file that is known to play. A short one is held decoded; a long one is streamed by each of its voices.
class Sound {
public:
    enum class Storage { HeldIfShort, Streamed };

    /// Null, with a line in the log, when the file holds no sound. Any thread may load.
    static std::shared_ptr<Sound> load(std::shared_ptr<SoundDevice> device, const std::string& fullPath,
                                       Storage storage, std::stop_token stop = {});

    const std::string& path() const { return _path; }
    /// In seconds; 0 for a streamed file that does not say.
    double duration() const { return _duration; }
    /// Null when the device can play no more at once. The voice may outlive this object.
    std::unique_ptr<Voice> makeVoice() const;

private:
    std::shared_ptr<SoundDevice> _device;
    std::shared_ptr<const SoundBuffer> _buffer;
    std::string _path;
    double _duration = 0;
};

}  // namespace engine
