/*
 * Encrypts and decrypts a block of words in place, changing one word at a time by a mix of its two
 * ring neighbours, the key and a sum that depends on the cycle.
 */
#include "engine/foundation/compression/Xxtea.h"

namespace engine::xxtea {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;

// Shorter blocks get more cycles: 2 words take 32, 53 or more take 6. The early 0 also keeps an
// empty block from dividing by zero.
std::uint32_t cycleCount(std::size_t words) {
    return words < 2 ? 0 : static_cast<std::uint32_t>(6 + 52 / words);
}

/// What one cycle adds to a word, given its two neighbours in the ring.
std::uint32_t mix(std::span<const std::uint32_t> block, std::size_t index, std::uint32_t sum, const Key& key) {
    const std::uint32_t before = index == 0 ? block.back() : block[index - 1];
    const std::uint32_t after = index + 1 == block.size() ? block.front() : block[index + 1];
    const std::uint32_t keyWord = key[(index ^ sum >> 2) & 3];
    return ((before >> 5 ^ after << 2) + (after >> 3 ^ before << 4)) ^ ((sum ^ after) + (keyWord ^ before));
}

}  // namespace

void encrypt(std::span<std::uint32_t> block, const Key& key) {
    for (std::uint32_t cycle = 1; cycle <= cycleCount(block.size()); ++cycle) {
        for (std::size_t index = 0; index < block.size(); ++index) {
            block[index] += mix(block, index, cycle * kDelta, key);
        }
    }
}

void decrypt(std::span<std::uint32_t> block, const Key& key) {
    for (std::uint32_t cycle = cycleCount(block.size()); cycle > 0; --cycle) {
        // Runs backwards, so both neighbours hold what they held when encryption mixed this word.
        for (std::size_t index = block.size(); index-- > 0;) {
            block[index] -= mix(block, index, cycle * kDelta, key);
        }
    }
}

}  // namespace engine::xxtea
