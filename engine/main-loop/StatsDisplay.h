#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/RefPtr.h"

namespace engine {

class LabelAtlas;
class Renderer;

/// The size of the embedded image that the statistics are written with.
std::size_t getStatsImageDataLength();

/// The three lines in the lower left corner: the frame rate and time, the draw calls and the vertices.
class StatsDisplay {
public:
    StatsDisplay();
    ~StatsDisplay();

    /// Makes the labels for the current content scale and visible area. They keep their texts.
    void rebuild();
    /// Brings the texts up to date and queues the labels.
    void show(Renderer& renderer, float deltaTime);
    /// Takes the time from a frame's start to the end of its buffer swap.
    void measure(float seconds);

    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }

private:
    /// From the bottom up.
    enum Line { kFrameRate, kDrawCalls, kVertices, kLineCount };

    void showCount(Line line, const char* caption, std::int64_t count);

    std::array<RefPtr<LabelAtlas>, kLineCount> _labels;
    std::array<std::int64_t, kLineCount> _shownCounts{};
    float _sinceRefresh = 0;
    float _smoothedDelta = 0.016f;
    float _frameRate = 0;
    float _secondsPerFrame = 0;
};

}  // namespace engine
