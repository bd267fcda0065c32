#pragma once

#include <concepts>
#include <limits>
#include <utility>

namespace engine {

/// Truncates toward zero like a cast, but is defined for every input: NaN gives 0, and a number out of range gives the
/// nearest limit.
template <std::integral To, std::floating_point From>
constexpr To numberCast(From value) {
    using Limits = std::numeric_limits<To>;
    if (value != value) return 0;
    if (value <= static_cast<From>(Limits::min())) return Limits::min();
    if (value >= static_cast<From>(Limits::max())) return Limits::max();
    return static_cast<To>(value);
}

/// An integer out of range gives the nearest limit.
template <std::integral To, std::integral From>
constexpr To numberCast(From value) {
    using Limits = std::numeric_limits<To>;
    if (std::cmp_less(value, Limits::min())) return Limits::min();
    if (std::cmp_greater(value, Limits::max())) return Limits::max();
    return static_cast<To>(value);
}

/// Truncates toward zero and keeps the low bits: 300.7 as a byte is 44 and -1 is 255. NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To wrappingCast(From value) {
    return static_cast<To>(numberCast<long long>(value));
}

}  // namespace engine
