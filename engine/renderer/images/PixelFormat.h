#pragma once

#include <cstdint>
#include <map>

namespace engine {

/// How the pixels of an image or a texture are laid out. Scripts use the numbers.
enum class PixelFormat {
    NONE = -1,
    AUTO = 0,  ///< Whatever the source has.
    BGRA8888,
    RGBA8888,
    RGB888,
    RGB565,
    A8,
    I8,
    AI88,
    RGBA4444,
    RGB5A1,
    PVRTC4,
    PVRTC4A,
    PVRTC2,
    PVRTC2A,
    ETC,
    S3TC_DXT1,
    S3TC_DXT3,
    S3TC_DXT5,
    ATC_RGB,
    ATC_EXPLICIT_ALPHA,
    ATC_INTERPOLATED_ALPHA,
};

/// What GL calls a pixel format, and what it holds.
struct PixelFormatInfo {
    unsigned internalFormat;
    unsigned format;
    unsigned type;
    int bpp;
    bool compressed;
    bool alpha;
};

using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

/// One row for each format that can become a texture.
const PixelFormatInfoMap& pixelFormatTable();

/// The row of a format, or null when it has none.
const PixelFormatInfo* findPixelFormatInfo(PixelFormat format);

/// One level of an image or an upload.
struct MipmapInfo {
    const std::uint8_t* address = nullptr;
    int len = 0;
};

}  // namespace engine
