#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

/// Asks for the bytes from `from` to `to`, counted from an object's start, to be brought into the cache. Only a hint:
/// the range may reach outside the object, and the object may be null.
[[gnu::always_inline]] inline void prefetch(const void* object, std::ptrdiff_t from, std::ptrdiff_t to) {
    constexpr std::ptrdiff_t kCacheLine = 64;
    const auto start = reinterpret_cast<std::uintptr_t>(object);
    // A range of a known size takes one instruction a line, without a loop.
#pragma GCC unroll 8
    for (std::ptrdiff_t offset = from; offset < to; offset += kCacheLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(start + offset));
    }
    __builtin_prefetch(reinterpret_cast<const void*>(start + to - 1));
}

/// Asks for the bytes from `from` up to `to`, such as from one member of an object to the end of another. Only a hint;
/// the compiler drops it unless it is inlined.
[[gnu::always_inline]] inline void prefetchSpan(const void* from, const void* to) {
    prefetch(from, 0, static_cast<const char*>(to) - static_cast<const char*>(from));
}

/// Asks for the one line that holds the byte `byte` points to. Only a hint.
[[gnu::always_inline]] inline void prefetchLine(const void* byte) {
    __builtin_prefetch(byte);
}

/// Asks for `count` items of an array from `index` on, which may lie beyond its end. Only a hint.
template <std::ptrdiff_t count, class Item>
[[gnu::always_inline]] inline void prefetchItems(const Item* items, std::size_t index) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(items) + index * sizeof(Item);
    prefetch(reinterpret_cast<const void*>(start), 0, count * static_cast<std::ptrdiff_t>(sizeof(Item)));
}

/// Asks for an object's first line, some way ahead of `prefetch` for its data: that has the address of the object's
/// page translated by then, which in a large scene takes about as long as fetching the data.
[[gnu::always_inline]] inline void prefetchPage(const void* object) {
    __builtin_prefetch(object);
}

}  // namespace engine
