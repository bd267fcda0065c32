#pragma once

#include "engine/foundation/Data.h"

/// The property-list library recurses and copies shared objects without bounds, so a small file could exhaust the stack
/// or the memory. These quick passes refuse such files before the library sees them.
namespace engine::PropertyListLimits {

constexpr int kMaxDepth = 256;

bool acceptsXml(std::string_view text);
bool acceptsBinary(ByteSpan bytes);

}  // namespace engine::PropertyListLimits
