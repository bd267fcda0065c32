#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace engine {

/// Starts each array on a cache line, so that a few items that a frame reads take as few lines as their bytes need.
/// The array lies within a block of the general allocator a line longer, whose start is kept in the byte before it: the
/// library's aligned allocation spaces blocks of one size a power of two apart, and spreads what a frame reads.
template <class T>
struct LineAllocator {
    using value_type = T;
    static constexpr std::size_t kLine = 64;
    static_assert(alignof(T) <= kLine);

    LineAllocator() = default;
    template <class U>
    LineAllocator(const LineAllocator<U>&) {}  // NOLINT: converts as std::allocator does.

    T* allocate(std::size_t count) {
        if (count > (std::numeric_limits<std::size_t>::max() - kLine) / sizeof(T)) throw std::bad_array_new_length();
        auto* block = static_cast<std::byte*>(::operator new(count * sizeof(T) + kLine));
        // From 1 to a whole line in, so that the byte before the array is the block's.
        std::byte* items = block + kLine - reinterpret_cast<std::uintptr_t>(block) % kLine;
        items[-1] = static_cast<std::byte>(items - block);
        return reinterpret_cast<T*>(items);
    }

    void deallocate(T* array, std::size_t) {
        auto* items = reinterpret_cast<std::byte*>(array);
        ::operator delete(items - static_cast<std::size_t>(items[-1]));
    }

    template <class U>
    bool operator==(const LineAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
