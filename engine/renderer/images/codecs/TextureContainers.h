#pragma once

#include <optional>
#include <string>

#include "engine/foundation/Data.h"
#include "engine/renderer/images/Bitmap.h"

namespace engine {

// Readers of the files that hold GPU texture data. Compressed levels are decoded in software, except PVRTC on a GPU
// that samples it. A file cut short keeps its whole levels, and fails when it has none.

/// Whether the file starts with the 52-byte header of PVR version 2 or 3.
bool isPvr(ByteSpan file);
/// Whether the file starts with a consistent PKM header for ETC1 data.
bool etc1_pkm_is_valid(ByteSpan file);

// Each says in `refusal` what it can of why it read nothing.

/// Version 2 files do not say whether they are premultiplied, so the caller does.
std::optional<Bitmap> decodePvr(ByteSpan file, bool version2IsPremultiplied, std::string& refusal);
/// ETC1.
std::optional<Bitmap> decodePkm(ByteSpan file, std::string& refusal);
/// DXT1, DXT3 or DXT5.
std::optional<Bitmap> decodeDds(ByteSpan file, std::string& refusal);
/// The three ATC formats.
std::optional<Bitmap> decodeKtx(ByteSpan file, std::string& refusal);

}  // namespace engine
