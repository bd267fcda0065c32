#pragma once

#include <array>
#include <cstdint>
#include <span>

/// The XXTEA block cipher, in place over a block of at least two words; a shorter one is left as it is.
namespace engine::xxtea {

using Key = std::array<std::uint32_t, 4>;

void encrypt(std::span<std::uint32_t> block, const Key& key);
void decrypt(std::span<std::uint32_t> block, const Key& key);

}  // namespace engine::xxtea
