#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace engine::test {

/// Bytes that differ at every offset, so that a body or a tail that starts at the wrong one shows.
inline std::string noise(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

}  // namespace engine::test
