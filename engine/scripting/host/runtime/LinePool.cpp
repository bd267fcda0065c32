/*
 * Hands out fixed-size blocks from a list of released ones first, then from the uncut rest of the
 * newest slab, adding a slab when that is too short. Slabs go back to the C library only when the
 * pool is destroyed, which ends every block still in use.
 */
#include "engine/scripting/host/runtime/LinePool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define LANTERN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define LANTERN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define LANTERN_POISON(address, size) ((void)(address), (void)(size))
#define LANTERN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace engine::lua {
namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;

}  // namespace

// The stride rounds up to whole lines: 72 bytes take 128. A block holds at least a pointer, since
// a released one stores the list's link in itself.
LinePool::LinePool(std::size_t blockSize)
    : _blockSize(std::max(blockSize, sizeof(FreeBlock))), _stride((_blockSize + kLine - 1) / kLine * kLine) {}

LinePool::~LinePool() {
    for (void* slab : _slabs) {
        LANTERN_UNPOISON(slab, kSlabBytes);
        std::free(slab);
    }
}

void* LinePool::allocate() noexcept {
    if (FreeBlock* block = _free) {
        LANTERN_UNPOISON(block, _blockSize);
        _free = block->next;
        return block;
    }
    // Both pointers start as null, so the first call finds no room and adds a slab.
    if (_slabEnd - _unused < static_cast<std::ptrdiff_t>(_stride) && !addSlab()) return nullptr;
    void* block = _unused;
    _unused += _stride;
    LANTERN_UNPOISON(block, _blockSize);
    return block;
}

void LinePool::release(void* block) noexcept {
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = _free;
    _free = freed;
    // Poisoned, a released block still shows the sanitizer a use after release.
    LANTERN_POISON(block, _blockSize);
}

bool LinePool::addSlab() noexcept {
    if (_stride > kSlabBytes) return false;
    try {
        // Room is reserved first so that `push_back` cannot throw once the slab exists.
        _slabs.reserve(_slabs.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto* slab = static_cast<std::byte*>(std::aligned_alloc(kLine, kSlabBytes));
    if (!slab) return false;
    LANTERN_POISON(slab, kSlabBytes);
    _slabs.push_back(slab);
    _unused = slab;
    _slabEnd = slab + kSlabBytes;
    return true;
}

}  // namespace engine::lua
