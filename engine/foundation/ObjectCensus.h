#pragma once

#include <cstddef>

namespace engine {

/// How many `Ref` objects exist, on all threads. A number that climbs from scene to scene shows a leak.
std::size_t livingObjectCount();

}  // namespace engine
