#pragma once

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime keeps the heap in place of the C library's, and GCC ships no header that declares this.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace engine::test {

/// The bytes that the process holds on its heap.
inline std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace engine::test
