#pragma once

#include <chrono>

namespace engine {

/// The beat of the frames: sixty refreshes a second by the monotonic clock, with a frame due at every so many of them.
/// It keeps its own time because a buffer swap does not wait for the display everywhere.
class DisplayLink {
public:
    void startMainLoop();
    void stopMainLoop() { _running = false; }
    bool isRunning() const { return _running; }

    /// Rounds down to a whole number of refreshes, at least one, and leaves the link running.
    void setAnimationInterval(double seconds);
    /// Refreshes for each frame.
    int getInterval() const { return _interval; }

    /// Sleeps until the next refresh, and answers whether a frame is due at it.
    bool waitForRefresh();

private:
    std::chrono::steady_clock::time_point _lastRefresh;
    int _interval = 1;
    int _refreshesSinceFrame = 0;
    bool _running = false;
};

}  // namespace engine
