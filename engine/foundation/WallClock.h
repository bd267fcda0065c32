#pragma once

#include <chrono>

namespace engine::utils {

/// Seconds since the epoch, to the microsecond.
inline double currentTimeSeconds() {
    using namespace std::chrono;
    return duration<double>(floor<microseconds>(system_clock::now().time_since_epoch())).count();
}

}  // namespace engine::utils
