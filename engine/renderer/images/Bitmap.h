#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/renderer/images/PixelFormat.h"

namespace engine {

/// How an image file keeps the colours of pixels that are not opaque.
enum class StoredAlpha {
    STRAIGHT,       ///< As they were painted; a decoder that premultiplies does so as it reads.
    PREMULTIPLIED,  ///< Multiplied by their alpha when the file was written, and taken as they are.
};

/// The pixels that an image decoder produces: one block of memory and, for texture containers, the levels inside it.
struct Bitmap {
    /// No GPU takes more, and it keeps every byte count within an int.
    static constexpr std::uint64_t kMaxPixels = 16384 * 16384;

    /// Also false beyond the GL's largest texture, once that is known.
    static bool isValidSize(std::int64_t width, std::int64_t height) { return refusalOfSize(width, height).empty(); }
    /// What is wrong with the size, for the log; empty for a valid size.
    static std::string refusalOfSize(std::int64_t width, std::int64_t height);
    /// Why a bitmap of that size could not be allocated: its size, or the memory.
    static std::string refusalOfAllocation(std::int64_t width, std::int64_t height);

    /// An uninitialised bitmap of one uncompressed level; nothing when the size is invalid or memory is short.
    static std::optional<Bitmap> allocate(std::int64_t width, std::int64_t height, PixelFormat format);

    /// The same with a block of `size` bytes, for several levels or compressed data.
    static std::optional<Bitmap> allocate(std::int64_t width, std::int64_t height, PixelFormat format,
                                          std::size_t size);

    std::span<std::uint8_t> bytes() const { return {data.get(), size}; }

    /// Row `y` of a bitmap of one uncompressed level.
    std::span<std::uint8_t> row(int y) const {
        const std::size_t length = size / static_cast<std::size_t>(height);
        return bytes().subspan(static_cast<std::size_t>(y) * length, length);
    }

    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::NONE;
    bool premultiplied = true;
    std::vector<MipmapInfo> levels;  ///< Points into `data`; empty for formats that know nothing of mipmaps.
};

}  // namespace engine
