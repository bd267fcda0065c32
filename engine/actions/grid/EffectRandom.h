#pragma once

#include <vector>

namespace engine {

// The grid effects keep their own generator: seeding the C library's would also reset the scripts' `math.random`.

/// The seed that asks for a different order every time.
inline constexpr unsigned kNoSeed = ~0u;

/// A whole number from -range to range - 1; 0 when the range is below 1.
float randomOffset(int range);

/// The numbers below `count` in an order that the seed decides.
std::vector<int> shuffledOrder(int count, unsigned seed);

}  // namespace engine
