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

    /// Has the labels made anew for the current content scale and visible area, the next time they are shown. They keep
    /// their texts. A client that never shows them never makes them.
    void rebuild() { _stale = true; }
    /// Brings the texts up to date and queues the labels.
    void show(Renderer& renderer, float deltaTime);
    /// Takes the time from a frame's start to the end of its buffer swap.
    void measure(float seconds);

    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }

private:
    /// From the bottom up.
    enum Line { kFrameRate, kDrawCalls, kVertices, kLineCount };

    void build();
    void showCount(Line line, const char* caption, std::int64_t count);

    std::array<RefPtr<LabelAtlas>, kLineCount> _labels;
    std::array<std::int64_t, kLineCount> _shownCounts{};
    float _sinceRefresh = 0;
    float _smoothedDelta = 0.016f;
    float _frameRate = 0;
    float _secondsPerFrame = 0;
    bool _stale = true;
};

}  // namespace engine
