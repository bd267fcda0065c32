#pragma once

#include <cstdint>

namespace engine {

// Software decoders of the GPU's compressed formats. The caller provides every block that covers the picture, and an
// output of `width * height` pixels.

/// How a block of S3TC or ATC stores its alpha, ahead of its colours.
enum class BlockAlpha {
    NONE = 1,          ///< DXT1, ATC RGB: 8 bytes a block.
    EXPLICIT = 3,      ///< DXT3, ATC explicit alpha: 16 bytes a block.
    INTERPOLATED = 5,  ///< DXT5, ATC interpolated alpha: 16 bytes a block.
};

/// Writes RGBA8888.
void s3tc_decode(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, BlockAlpha alpha);

/// Writes four bytes a pixel, the first from the lowest bits of the block's colours and the last from its alpha.
void atitc_decode(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, BlockAlpha alpha);

/// Writes RGB888 for a `pixelSize` of 3 and RGB565 for 2, in rows `stride` bytes apart. Answers 0, or -1 for any
/// other pixel size.
int etc1_decode_image(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, int pixelSize,
                      int stride);

/// Writes RGBA8888. Both sides are powers of two, and there are at least 2 x 2 blocks however small the picture is.
void pvrtc_decompress(const std::uint8_t* blocks, int width, int height, std::uint8_t* output, bool twoBit);

}  // namespace engine
