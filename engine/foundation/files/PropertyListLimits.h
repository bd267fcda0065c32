#pragma once

#include <optional>
#include <vector>

#include "engine/foundation/Data.h"

/// The property-list library recurses and copies shared objects without bounds, so a small file could exhaust the stack
/// or the memory. These quick passes refuse such files before the library sees them.
namespace engine::PropertyListLimits {

constexpr int kMaxDepth = 256;

/// Each sets `tooDeep`, where one is given, when it refuses a list because it is nested deeper than `kMaxDepth`.
bool acceptsXml(std::string_view text, bool* tooDeep = nullptr);
/// Nothing when the binary list is beyond the limits. Otherwise, for each real number in the order in which the
/// library's tree holds them, whether the file stores it in 32 bits: the library does not tell.
std::optional<std::vector<bool>> walkBinary(ByteSpan bytes, bool* tooDeep = nullptr);

/// Where each element inside the root's first child ends, as far as the XML encoding can be followed: the places where
/// a cut, closed again, still parses.
std::vector<std::size_t> endsOfOuterEntries(std::string_view text);

}  // namespace engine::PropertyListLimits
