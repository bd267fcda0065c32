#pragma once

#include <optional>
#include <string_view>

#include "engine/foundation/Data.h"

namespace engine {

/// Skips characters outside the alphabet, stops at the first "=" and drops an unpadded partial group. Answers nothing
/// when the padding follows a single character.
std::optional<Data> base64Decode(std::string_view text);

/// As `base64Decode`, but reports a failure on standard output and answers it as an empty buffer.
Data base64DecodeAlloc(std::string_view text);

}  // namespace engine
