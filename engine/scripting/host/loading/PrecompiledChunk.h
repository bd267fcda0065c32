#pragma once

#include "engine/foundation/Data.h"

namespace engine {

/// Whether every count and length that a precompiled chunk announces fits in the bytes after it, and its functions nest
/// no deeper than Lua loads them. Lua's loader allocates for an announcement before it reads what is announced, so a
/// few hundred bytes could otherwise make it ask for gigabytes. A header of another build passes: Lua refuses it
/// before it allocates anything.
bool holdsWhatItAnnounces(ByteSpan chunk);

}  // namespace engine
