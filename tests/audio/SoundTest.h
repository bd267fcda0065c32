#pragma once

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <cmath>
#include <thread>

#include "engine/platform/media/SoundDevice.h"
#include "tests/support/EngineTest.h"
#include "tests/support/MediaFiles.h"

namespace engine::test {

/// What came out of the speakers, without the silences.
struct Recording {
    static constexpr int kRate = 44100;

    double seconds() const { return frames / kRate; }
    double hertz() const { return rises / seconds(); }
    double left() const { return std::sqrt(energy[0] / frames); }
    double right() const { return std::sqrt(energy[1] / frames); }

    double frames = 0;
    double rises = 0;
    double energy[2] = {};
};

/// Plays into memory, on a device whose time passes only while a test listens.
class SoundTest : public EngineTest {
protected:
    std::string tone(const std::string& name, const MediaContent& content = {}) const {
        return writeMediaFile(bundlePath() / name, content);
    }

    /// Listens until that much has been heard, or `done` says so. Silence waits for the threads that decode.
    Recording listen(
        double seconds, const std::function<bool()>& done = [] { return false; }) {
        Recording recording;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (recording.seconds() < seconds && !done() && std::chrono::steady_clock::now() < deadline) {
            if (!renderBlock(recording)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return recording;
    }

    /// Lets a change of the settings fade in first.
    Recording sample() {
        listen(0.03);
        return listen(0.2);
    }

    bool isSilent() {
        Recording ignored;
        for (int block = 0; block < 50; ++block) {
            renderBlock(ignored);
        }
        return !renderBlock(ignored);
    }

private:
    bool renderBlock(Recording& recording) {
        constexpr int kFrames = 256;
        constexpr int kLongestZeroCrossing = 8;
        float block[kFrames][2];
        alcRenderSamplesSOFT(_output, block, kFrames);
        const auto isLoud = [](const float(&frame)[2]) { return std::abs(frame[0] + frame[1]) > 0.01f; };
        if (std::ranges::none_of(block, isLoud)) return false;
        for (const auto& frame : block) {
            if (isLoud(frame)) {
                const bool wasAbove = std::exchange(_above, frame[0] + frame[1] > 0);
                recording.rises += _above && !wasAbove;
            }
            // A stream that has run dry leaves a gap inside a block too.
            _quietFrames = isLoud(frame) ? 0 : _quietFrames + 1;
            recording.frames += _quietFrames <= kLongestZeroCrossing;
            recording.energy[0] += frame[0] * frame[0];
            recording.energy[1] += frame[1] * frame[1];
        }
        return true;
    }

    static constexpr ALCint kFormat[] = {ALC_FORMAT_CHANNELS_SOFT,
                                         ALC_STEREO_SOFT,
                                         ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT,
                                         ALC_FREQUENCY,
                                         Recording::kRate,
                                         0};

    ALCdevice* _output = alcLoopbackOpenDeviceSOFT(nullptr);
    std::shared_ptr<SoundDevice> _device = SoundDevice::adopt(_output, kFormat);
    bool _above = false;
    int _quietFrames = 0;
};

}  // namespace engine::test
