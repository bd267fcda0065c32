/*
 * Turns the stored levels of a texture into one bitmap that holds them all. read() picks an
 * Encoding for the format, which gives the block geometry, the output format and the decoder, if
 * one is needed. findLevels() then walks the bytes and lists the levels that are there in full,
 * with their input spans and output sizes. Only then is a single buffer allocated, into which the
 * levels are decoded or copied back to back, largest first.
 */
#include "engine/renderer/images/codecs/MipmapChain.h"

#include <algorithm>
#include <bit>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/Configuration.h"
#include "engine/renderer/images/codecs/BlockDecoders.h"

namespace engine {
namespace {

using Decode = void (*)(const std::uint8_t* stored, std::uint8_t* pixels, int width, int height);

/// How a format is stored, in blocks, and how it gets into a bitmap. A plain format has blocks of one pixel.
struct Encoding {
    // Sides round up to whole blocks, but not below minBlocks: a 5x5 DXT1 level takes 8 * 2 * 2 =
    // 32 bytes, and so does a 4x4 PVRTC2 one, whose single block grows to 2 by 2. Starting from
    // blockBytes keeps the product in std::size_t.
    std::size_t storedSize(int width, int height) const {
        const auto blocks = [this](int pixels, int side) { return std::max((pixels + side - 1) / side, minBlocks); };
        return blockBytes * blocks(width, blockWidth) * blocks(height, blockHeight);
    }

    PixelFormat stored;
    int blockWidth;
    int blockHeight;
    std::size_t blockBytes;
    int minBlocks;
    PixelFormat output;
    Decode decode;  ///< Null when the stored bytes are kept.
};

// Decode has no parameter for the flag, so it is a template argument and each value gets a
// function of its own.
template <bool TwoBit>
void decodePvrtc(const std::uint8_t* stored, std::uint8_t* pixels, int width, int height) {
    pvrtc_decompress(stored, width, height, pixels, TwoBit);
}

void decodeEtc1(const std::uint8_t* stored, std::uint8_t* pixels, int width, int height) {
    etc1_decode_image(stored, pixels, width, height, 3, width * 3);
}

template <auto Decoder, BlockAlpha Alpha>
constexpr Encoding paletteBlocks(PixelFormat stored) {
    const Decode decode = [](const std::uint8_t* blocks, std::uint8_t* pixels, int width, int height) {
        Decoder(blocks, pixels, width, height, Alpha);
    };
    return {stored, 4, 4, Alpha == BlockAlpha::NONE ? 8 : 16, 1, PixelFormat::RGBA8888, decode};
}

constexpr Encoding kCompressed[] = {
    {PixelFormat::PVRTC4, 4, 4, 8, 2, PixelFormat::RGBA8888, decodePvrtc<false>},
    {PixelFormat::PVRTC4A, 4, 4, 8, 2, PixelFormat::RGBA8888, decodePvrtc<false>},
    {PixelFormat::PVRTC2, 8, 4, 8, 2, PixelFormat::RGBA8888, decodePvrtc<true>},
    {PixelFormat::PVRTC2A, 8, 4, 8, 2, PixelFormat::RGBA8888, decodePvrtc<true>},
    {PixelFormat::ETC, 4, 4, 8, 1, PixelFormat::RGB888, decodeEtc1},
    paletteBlocks<s3tc_decode, BlockAlpha::NONE>(PixelFormat::S3TC_DXT1),
    paletteBlocks<s3tc_decode, BlockAlpha::EXPLICIT>(PixelFormat::S3TC_DXT3),
    paletteBlocks<s3tc_decode, BlockAlpha::INTERPOLATED>(PixelFormat::S3TC_DXT5),
    paletteBlocks<atitc_decode, BlockAlpha::NONE>(PixelFormat::ATC_RGB),
    paletteBlocks<atitc_decode, BlockAlpha::EXPLICIT>(PixelFormat::ATC_EXPLICIT_ALPHA),
    paletteBlocks<atitc_decode, BlockAlpha::INTERPOLATED>(PixelFormat::ATC_INTERPOLATED_ALPHA),
};

// Relies on the PVRTC formats standing together in the enumeration, PVRTC4 first and PVRTC2A last.
bool isPvrtc(PixelFormat format) {
    return format >= PixelFormat::PVRTC4 && format <= PixelFormat::PVRTC2A;
}

std::size_t bytesPerPixel(PixelFormat plainFormat) {
    return static_cast<std::size_t>(findPixelFormatInfo(plainFormat)->bpp / 8);
}

std::optional<Encoding> encodingForDevice(PixelFormat format) {
    const Configuration& device = *Configuration::getInstance();
    if (const auto row = std::ranges::find(kCompressed, format, &Encoding::stored); row != std::end(kCompressed)) {
        Encoding encoding = *row;
        // The block geometry stays, since the stored bytes are the same; only the decoding is left
        // out.
        if (isPvrtc(format) && device.supportsPVRTC()) {
            encoding.output = format;
            encoding.decode = nullptr;
        }
        return encoding;
    }
    if (!findPixelFormatInfo(format) || (format == PixelFormat::BGRA8888 && !device.supportsBGRA8888())) {
        return std::nullopt;
    }
    return Encoding{format, 1, 1, bytesPerPixel(format), 1, format, nullptr};
}

struct Level {
    int width;
    int height;
    ByteSpan stored;
    std::size_t outputSize;
};

std::vector<Level> findLevels(const MipmapChain& chain, const Encoding& encoding) {
    // A chain that halves down to one pixel has as many levels as the longer side has bits: 9 for
    // 256, and also 9 for 300. One side must be nonzero, because std::clamp needs an upper bound
    // of at least 1 here.
    const auto downToOnePixel = static_cast<std::uint32_t>(std::bit_width(std::max(chain.width, chain.height)));
    const std::uint32_t count = std::clamp(chain.levelCount, 1u, std::min(downToOnePixel, MipmapChain::kMaxLevels));
    ByteReader reader(chain.bytes);
    std::vector<Level> levels;
    for (std::uint32_t i = 0; i < count; ++i) {
        const int width = static_cast<int>(std::max(chain.width >> i, 1u));
        const int height = static_cast<int>(std::max(chain.height >> i, 1u));
        reader.skip(chain.levelPrefix);
        const ByteSpan stored = reader.readBytes(encoding.storedSize(width, height));
        // A level that is cut short ends the list, and those before it are kept, so a file may
        // yield fewer levels than its header claims.
        if (!reader.ok()) break;
        levels.push_back(
            {width, height, stored, encoding.decode ? bytesPerPixel(encoding.output) * width * height : stored.size()});
    }
    return levels;
}

}  // namespace

std::optional<Bitmap> MipmapChain::read(std::string& refusal) const {
    const std::optional<Encoding> encoding = encodingForDevice(format);
    if (!encoding) return std::nullopt;
    if (!Bitmap::isValidSize(width, height)) {
        refusal = Bitmap::refusalOfSize(width, height);
        return std::nullopt;
    }
    // pvrtc_decompress() wraps coordinates with masks such as width - 1, which work only for
    // powers of two. The rule applies even when the device takes the blocks as they are.
    if (isPvrtc(format) && !(std::has_single_bit(width) && std::has_single_bit(height))) return std::nullopt;

    const std::vector<Level> levels = findLevels(*this, *encoding);
    if (levels.empty()) return std::nullopt;
    std::size_t totalSize = 0;
    for (const Level& level : levels) {
        totalSize += level.outputSize;
    }
    std::optional<Bitmap> bitmap = Bitmap::allocate(width, height, encoding->output, totalSize);
    if (!bitmap) return std::nullopt;

    std::uint8_t* output = bitmap->data.get();
    for (const Level& level : levels) {
        if (encoding->decode) {
            encoding->decode(level.stored.data(), output, level.width, level.height);
        } else {
            std::ranges::copy(level.stored, output);
        }
        // The entry points into the bitmap's own buffer and owns nothing. The full-size image gets
        // one too, as the first.
        bitmap->levels.push_back({output, static_cast<int>(level.outputSize)});
        output += level.outputSize;
    }
    return bitmap;
}

}  // namespace engine
