#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/renderer/images/Bitmap.h"

namespace engine {

// Each decoder takes a whole file and answers nothing for a bad one, and then says in `refusal` what it refused, in
// the words of the format, where it can tell. None logs, and any thread may call them.

/// I8, AI88 or RGB888 as stored, or premultiplied RGBA8888.
std::optional<Bitmap> decodePng(std::span<const std::uint8_t> file, std::string& refusal,
                                StoredAlpha stored = StoredAlpha::STRAIGHT);
/// I8 or RGB888.
std::optional<Bitmap> decodeJpeg(std::span<const std::uint8_t> file, std::string& refusal);
/// Premultiplied RGBA8888.
std::optional<Bitmap> decodeTiff(std::span<const std::uint8_t> file, std::string& refusal,
                                 StoredAlpha stored = StoredAlpha::STRAIGHT);
/// Premultiplied RGBA8888.
std::optional<Bitmap> decodeWebp(std::span<const std::uint8_t> file, std::string& refusal,
                                 StoredAlpha stored = StoredAlpha::STRAIGHT);
/// I8, RGB5A1, RGB888 or RGBA8888 as stored, bottom row first.
std::optional<Bitmap> decodeTga(std::span<const std::uint8_t> file, std::string& refusal,
                                StoredAlpha stored = StoredAlpha::STRAIGHT);

// Each encoder answers the bytes of a file, or none when it fails.

/// Takes RGB888 pixels, or straight RGBA8888 ones `withAlpha`.
std::vector<std::uint8_t> encodePng(const std::uint8_t* pixels, int width, int height, bool withAlpha);
/// Takes RGB888 pixels and writes them at full quality.
std::vector<std::uint8_t> encodeJpeg(const std::uint8_t* pixels, int width, int height);

}  // namespace engine
