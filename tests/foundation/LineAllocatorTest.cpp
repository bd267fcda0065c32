#include "engine/foundation/LineAllocator.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace engine::test {
namespace {

// Every array starts a line, whatever the general allocator hands out around it, and keeps its items as it grows,
// shrinks and moves; the sanitizer checks that each block goes back whole.
TEST(LineAllocatorTest, ArraysStartOnALineAndKeepTheirItems) {
    std::vector<std::vector<int, LineAllocator<int>>> arrays;
    std::vector<std::vector<char>> between;  // Blocks of other sizes, so that the arrays' blocks start anywhere.
    for (int size = 1; size <= 40; ++size) {
        between.emplace_back(static_cast<size_t>(size * 3));
        auto& items = arrays.emplace_back(static_cast<size_t>(size));
        std::iota(items.begin(), items.end(), size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items.data()) % LineAllocator<int>::kLine, 0u) << size;
    }
    for (auto& items : arrays) {
        const int first = items.front();
        const size_t size = items.size();
        items.resize(size * 5);
        items.shrink_to_fit();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(items.data()) % LineAllocator<int>::kLine, 0u);
        for (size_t i = 0; i < size; ++i)
            EXPECT_EQ(items[i], first + static_cast<int>(i));
    }
    const auto moved = std::move(arrays);
    EXPECT_EQ(moved.back().front(), 40);
}

}  // namespace
}  // namespace engine::test
