#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/renderer/images/PixelFormat.h"

namespace engine {

/// The pixels in the target format; nothing when the formats are the same or there is no such conversion, in which
/// case the caller goes on with the source. The sources that convert are I8, AI88, RGB888 and RGBA8888.
std::optional<std::vector<std::uint8_t>> convertDataToFormat(std::span<const std::uint8_t> pixels, PixelFormat source,
                                                             PixelFormat target);

/// Multiplies the colours of RGBA8888 pixels by their alpha.
void premultiplyAlpha(std::span<std::uint8_t> pixels);

/// Undoes `premultiplyAlpha`, as far as the rounding allows.
void unpremultiplyAlpha(std::span<std::uint8_t> pixels);

}  // namespace engine
