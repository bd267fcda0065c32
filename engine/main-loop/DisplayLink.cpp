#include "engine/main-loop/DisplayLink.h"

#include <algorithm>
#include <thread>

#include "engine/foundation/NumberCast.h"

namespace engine {
namespace {

constexpr int kRefreshesPerSecond = 60;
constexpr auto kRefreshPeriod = std::chrono::nanoseconds(std::chrono::seconds(1)) / kRefreshesPerSecond;

}  // namespace

void DisplayLink::startMainLoop() {
    _running = true;
    _refreshesSinceFrame = 0;
}

void DisplayLink::setAnimationInterval(double seconds) {
    _interval = std::max(numberCast<int>(seconds * kRefreshesPerSecond), 1);
    startMainLoop();
}

bool DisplayLink::waitForRefresh() {
    // Refreshes that passed during a long frame count towards the next one, but are never made up for with a burst.
    const std::int64_t passed = (std::chrono::steady_clock::now() - _lastRefresh) / kRefreshPeriod;
    const std::int64_t refreshes = std::max<std::int64_t>(passed, 1);
    _lastRefresh += refreshes * kRefreshPeriod;
    std::this_thread::sleep_until(_lastRefresh);

    _refreshesSinceFrame = numberCast<int>(_refreshesSinceFrame + refreshes);
    if (!_running || _refreshesSinceFrame < _interval) return false;
    _refreshesSinceFrame = 0;
    return true;
}

}  // namespace engine
