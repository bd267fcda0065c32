#pragma once

#include "engine/foundation/Prefetch.h"

namespace studio {

/// Asks for the bytes from `from` up to `to`, such as from one member of an object to the end of another. Only a hint;
/// the compiler drops it unless it is inlined.
[[gnu::always_inline]] inline void prefetchSpan(const void* from, const void* to) {
    engine::prefetch(from, 0, static_cast<const char*>(to) - static_cast<const char*>(from));
}

}  // namespace studio
