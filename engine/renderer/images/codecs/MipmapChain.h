#pragma once

#include <cstdint>
#include <optional>

#include "engine/foundation/Data.h"
#include "engine/renderer/images/Bitmap.h"

namespace engine {

/// A run of levels inside a texture file, each half the size of the one before, as the file's header describes it.
struct MipmapChain {
    static constexpr std::uint32_t kMaxLevels = 16;

    /// The levels that are really there, in a format that this device can upload; nothing when there is none, and then
    /// `refusal` says so when the size is the cause.
    std::optional<Bitmap> read(std::string& refusal) const;

    PixelFormat format = PixelFormat::NONE;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levelCount = 1;  ///< 0 counts as 1.
    std::size_t levelPrefix = 0;   ///< Bytes to skip before each level.
    ByteSpan bytes{};
};

}  // namespace engine
