#pragma once

#include <bit>

namespace engine {

/// The smallest power of two that is at least `n`, or 0 for `n` below 1. Above 2^30 it wraps to the smallest int.
constexpr int ccNextPOT(int n) {
    return n > 0 ? static_cast<int>(std::bit_ceil(static_cast<unsigned>(n))) : 0;
}

}  // namespace engine
