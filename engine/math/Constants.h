#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// What an index search answers, and an index field holds, to mean none.
inline constexpr std::int64_t kInvalidIndex = -1;

/// For functions that answer a string by reference and have none.
inline const std::string kEmptyString;

}  // namespace engine
