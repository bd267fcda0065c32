#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/Data.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/renderer/images/Image.h"

/// Makes image files of every format in memory: through the real encoders where there are any, else field by field.
namespace engine::test {

using Bytes = std::vector<std::uint8_t>;

/// Bytes that look random and are the same on every run.
Bytes noise(std::size_t count, unsigned seed = 1);
Bytes repeated(const Bytes& unit, std::size_t times);
Bytes operator+(Bytes first, const Bytes& second);

struct PngOptions {
    int colorType;
    int bitDepth = 8;
    bool interlaced = false;
    Bytes palette{};
    Bytes paletteAlpha{};
    int transparentGrey = -1;
};

Bytes pngFile(int width, int height, const Bytes& rows, const PngOptions& options);
Bytes solidPng(int width, int height, const Color4B& color);
Bytes greyJpegFile(int width, int height, const Bytes& pixels);
/// Inverted YCCK with an Adobe marker, as print tools write CMYK.
Bytes cmykJpegFile(int width, int height);
/// Takes straight alpha.
Bytes tiffFile(int width, int height, const Bytes& rgba, bool bigEndian = false, bool bigTiff = false);
/// Lossless; takes straight alpha.
Bytes webpFile(int width, int height, const Bytes& rgba);
/// Two lossless frames of one colour each, looping, in an extended file.
Bytes animatedWebpFile(int width, int height);
Bytes tgaFile(int type, int width, int height, int depth, const Bytes& body, bool topRowFirst = false);

Bytes pvr2File(std::uint8_t format, std::uint32_t width, std::uint32_t height, const Bytes& levels);
Bytes pvr3File(std::uint64_t format, std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
               const Bytes& levels);
Bytes pkmFile(int width, int height, const Bytes& blocks);
Bytes ddsFile(std::string_view code, std::uint32_t width, std::uint32_t height, std::uint32_t levelCount,
              const Bytes& levels);
Bytes ktxFile(std::uint32_t format, std::uint32_t width, std::uint32_t height, const std::vector<Bytes>& levels);

Bytes gzipped(const Bytes& content);
Bytes cczFile(const Bytes& content);

/// Null when the file does not decode.
RefPtr<Image> decoded(ByteSpan file);
/// All of the image's data; empty for null.
Bytes pixelsOf(const Image* image);

}  // namespace engine::test
