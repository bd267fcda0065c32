#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::test {

/// `count` copies of `entry`, as in a generated file of many list entries.
inline std::string repeated(std::string_view entry, std::size_t count) {
    std::string text;
    text.reserve(entry.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += entry;
    return text;
}

}  // namespace engine::test
