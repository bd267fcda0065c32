#pragma once

#include <cstddef>
#include <vector>

namespace engine::lua {

/// Blocks of one size, each starting a cache line, cut in turn from slabs of many: blocks made one after another lie
/// side by side, as the C library would lay them, without the gaps that its aligned allocation leaves around each.
/// A released block is the next one given. Not synchronised.
class LinePool {
public:
    static constexpr std::size_t kLine = 64;

    /// Blocks of at least a pointer's size.
    explicit LinePool(std::size_t blockSize);
    ~LinePool();
    LinePool(const LinePool&) = delete;
    LinePool& operator=(const LinePool&) = delete;

    /// Null when memory runs out.
    void* allocate() noexcept;
    /// Takes only a block that `allocate` gave.
    void release(void* block) noexcept;

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    bool addSlab() noexcept;

    std::size_t _blockSize;
    std::size_t _stride;
    std::vector<void*> _slabs;
    FreeBlock* _free = nullptr;
    std::byte* _unused = nullptr;  ///< What is left of the last slab.
    std::byte* _slabEnd = nullptr;
};

}  // namespace engine::lua
