// S3TC and ATC. They share the block layout and the alpha rules, and differ in how two stored colours become four.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/renderer/images/codecs/BlockDecoders.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little);

/// The four output bytes of a pixel, the first lowest.
using Pixel = std::uint32_t;
using Palette = std::array<Pixel, 4>;
using Block = std::array<Pixel, 16>;

// The first and third channel have eight empty bits above each of them, so one 32-bit operation
// can work on both without the sums or products of one running into the other.
constexpr Pixel kOuterChannels = 0x00FF00FF;
constexpr Pixel kGreen = 0x0000FF00;
constexpr Pixel kOpaque = 0xFF000000;

// Eight bytes without padding, in stored order, because take() copies it straight from the file.
struct ColorBlock {
    std::uint16_t color0;
    std::uint16_t color1;
    std::uint32_t indices;
};

/// Five bits are widened with zeros, so the brightest red or blue is 248.
Pixel widen(unsigned first5, unsigned green6, unsigned third5) {
    // Callers leave higher bits in place, and they must go before the shift to the right. The top
    // bits are repeated at the bottom, so 63 becomes 252 | 3 = 255.
    green6 &= 0x3F;
    return (first5 & 0x1F) << 3 | (green6 << 2 | green6 >> 4) << 8 | (third5 & 0x1F) << 19 | kOpaque;
}

/// Applies `mix` to the first and third channel at once, and to green.
template <class Mix>
Pixel combine(Pixel a, Pixel b, Mix mix) {
    return (mix(a & kOuterChannels, b & kOuterChannels) & kOuterChannels) | (mix(a & kGreen, b & kGreen) & kGreen) |
           kOpaque;
}

// Multiplying by 21 and dividing by 64 stands in for a division by 3 and lands slightly low: two
// channels of 248 give 744 * 21 >> 6 = 244.
Pixel thirdOfTheWay(Pixel from, Pixel to) {
    return combine(from, to, [](Pixel a, Pixel b) { return (2 * a + b) * 21 >> 6; });
}

// Without an alpha block, the order of the two colours picks the palette: color0 > color1 gives
// two blends by thirds, otherwise there is one midpoint and a fully transparent entry. Blocks with
// alpha use the thirds whatever the order.
Palette s3tcPalette(const ColorBlock& block, BlockAlpha alpha) {
    const Pixel c0 = widen(block.color0 >> 11, block.color0 >> 5, block.color0);
    const Pixel c1 = widen(block.color1 >> 11, block.color1 >> 5, block.color1);
    if (alpha != BlockAlpha::NONE || block.color0 > block.color1) {
        return {c0, c1, thirdOfTheWay(c0, c1), thirdOfTheWay(c1, c0)};
    }
    return {c0, c1, combine(c0, c1, [](Pixel a, Pixel b) { return (a + b) >> 1; }), 0};
}

Palette atcPalette(const ColorBlock& block, BlockAlpha) {
    const Pixel c0 = widen(block.color0, block.color0 >> 4, block.color0 >> 10);
    const Pixel c1 = widen(block.color1, block.color1 >> 5, block.color1 >> 11);
    // The stored colours sit at indices 0 and 3 here, not at 0 and 1 as in S3TC. With the top bit
    // of color0 set, they move to 2 and 3.
    if (!(block.color0 & 0x8000)) return {c0, thirdOfTheWay(c0, c1), thirdOfTheWay(c1, c0), c1};
    return {0, combine(c0, c1, [](Pixel a, Pixel b) { return a - (b >> 2); }), c0, c1};
}

void setAlpha(Pixel& pixel, unsigned alpha) {
    pixel = (pixel & ~kOpaque) | alpha << 24;
}

// Four bits per pixel, the lowest first. Multiplying by 17 spreads them over the whole byte: 8
// becomes 136 and 15 becomes 255.
void applyExplicitAlpha(Block& pixels, std::uint64_t nibbles) {
    for (Pixel& pixel : pixels) {
        setAlpha(pixel, (nibbles & 0xF) * 17);
        nibbles >>= 4;
    }
}

// The order of the end points picks the table. For 200 and 60 there are seven steps, so entry 2 is
// (6 * 200 + 60) / 7 = 180 and the preset 255 is overwritten. For 60 and 200 there are five, entry
// 2 is (4 * 60 + 200) / 5 = 88, and entries 6 and 7 stay 0 and 255.
void applyInterpolatedAlpha(Block& pixels, std::uint64_t bits) {
    const unsigned a0 = bits & 0xFF;
    const unsigned a1 = bits >> 8 & 0xFF;
    std::array<unsigned, 8> table = {a0, a1, 0, 0, 0, 0, 0, 255};
    const unsigned steps = a0 >= a1 ? 7 : 5;
    for (unsigned i = 1; i < steps; ++i) {
        table[i + 1] = ((steps - i) * a0 + i * a1) / steps;
    }
    bits >>= 16;
    for (Pixel& pixel : pixels) {
        setAlpha(pixel, table[bits & 7]);
        bits >>= 3;
    }
}

template <class T>
T take(const std::uint8_t*& bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    bytes += sizeof value;
    return value;
}

using MakePalette = Palette (*)(const ColorBlock&, BlockAlpha);

// Moves `bytes` past one block. The alpha bits are stored before the colours, so they have to be
// taken first, but they are applied last, since they replace the alpha that the palette gave.
Block takeBlock(const std::uint8_t*& bytes, BlockAlpha alpha, MakePalette makePalette) {
    const std::uint64_t alphaBits = alpha == BlockAlpha::NONE ? 0 : take<std::uint64_t>(bytes);
    const auto colors = take<ColorBlock>(bytes);
    const Palette palette = makePalette(colors, alpha);
    Block pixels;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = palette[colors.indices >> 2 * i & 3];
    }
    if (alpha == BlockAlpha::EXPLICIT) applyExplicitAlpha(pixels, alphaBits);
    if (alpha == BlockAlpha::INTERPOLATED) applyInterpolatedAlpha(pixels, alphaBits);
    return pixels;
}

// Blocks run left to right, then down. At the right and bottom edges a whole block is still
// consumed, but only the pixels inside the picture are copied: at a width of 5, the second block
// gives one pixel per row.
void decode(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, BlockAlpha alpha,
            MakePalette makePalette) {
    for (int top = 0; top < height; top += 4) {
        for (int left = 0; left < width; left += 4) {
            const Block pixels = takeBlock(blocks, alpha, makePalette);
            for (int y = 0; y < std::min(4, height - top); ++y) {
                const std::size_t first = static_cast<std::size_t>(top + y) * width + left;
                std::memcpy(output + first * sizeof(Pixel), &pixels[4 * y], std::min(4, width - left) * sizeof(Pixel));
            }
        }
    }
}

}  // namespace

void s3tc_decode(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, BlockAlpha alpha) {
    decode(blocks, output, width, height, alpha, s3tcPalette);
}

void atitc_decode(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, BlockAlpha alpha) {
    decode(blocks, output, width, height, alpha, atcPalette);
}

}  // namespace engine
