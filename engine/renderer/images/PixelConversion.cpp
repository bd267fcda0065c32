/*
 * Converts uncompressed pixels between formats and applies or removes premultiplied alpha. A
 * conversion widens each source pixel to `Rgba`, then narrows it with a small packing function;
 * `convertDataToFormat` picks the reader by source and `convertFrom` the packer by target, so a
 * new target needs one more case there. The alpha functions work in place on RGBA8888 and must
 * keep their rounding matched to each other.
 */
#include "engine/renderer/images/PixelConversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace engine {
namespace {

using Converted = std::optional<std::vector<std::uint8_t>>;

struct Rgba {
    // The order matters, as `repack` copies this struct byte for byte to make RGBA8888.
    std::uint8_t r, g, b, a;

    /// Gives a grey pixel its own value back, as the weights sum to 1000.
    std::uint8_t intensity() const { return static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000); }
};

/// The four source formats differ in their number of channels, one byte each.
template <int Channels>
Rgba readPixel(const std::uint8_t* in) {
    if constexpr (Channels == 1) return {in[0], in[0], in[0], 255};
    if constexpr (Channels == 2) return {in[0], in[0], in[0], in[1]};
    if constexpr (Channels == 3) return {in[0], in[1], in[2], 255};
    if constexpr (Channels == 4) return {in[0], in[1], in[2], in[3]};
}

template <int Channels, class Pack>
std::vector<std::uint8_t> repack(std::span<const std::uint8_t> pixels, Pack pack) {
    // The packer's return type sets the output size: 4 bytes for `Rgba`, 3 or 2 for an array, 2
    // for a word and 1 for a single channel.
    constexpr std::size_t kPackedSize = sizeof(pack(Rgba{}));
    const std::size_t count = pixels.size() / Channels;
    std::vector<std::uint8_t> result(count * kPackedSize);
    const std::uint8_t* in = pixels.data();
    std::uint8_t* out = result.data();
    for (std::size_t i = 0; i < count; ++i) {
        const auto packed = pack(readPixel<Channels>(in + i * Channels));
        // A packed word is copied in the machine's own byte order, which is how GL reads its
        // 16-bit pixel types.
        std::memcpy(out + i * kPackedSize, &packed, kPackedSize);
    }
    return result;
}

/// Packs the top bits of each channel into a word, red highest.
template <int R, int G, int B, int A>
constexpr auto kPackWord = [](Rgba p) {
    // For 5, 6, 5, 0 the colour (255, 128, 0) gives 31 << 11 | 32 << 5 | 0, which is 0xFC00. With
    // `A` at 0 the alpha is shifted right by 8 and vanishes.
    return static_cast<std::uint16_t>((p.r >> (8 - R)) << (G + B + A) | (p.g >> (8 - G)) << (B + A) |
                                      (p.b >> (8 - B)) << A | p.a >> (8 - A));
};

template <int Channels>
Converted convertFrom(std::span<const std::uint8_t> pixels, PixelFormat target) {
    constexpr bool kHasAlpha = Channels % 2 == 0;
    switch (target) {
        case PixelFormat::RGBA8888: return repack<Channels>(pixels, [](Rgba p) { return p; });
        case PixelFormat::RGB888: return repack<Channels>(pixels, [](Rgba p) { return std::array{p.r, p.g, p.b}; });
        case PixelFormat::RGB565: return repack<Channels>(pixels, kPackWord<5, 6, 5, 0>);
        case PixelFormat::RGBA4444: return repack<Channels>(pixels, kPackWord<4, 4, 4, 4>);
        case PixelFormat::RGB5A1: return repack<Channels>(pixels, kPackWord<5, 5, 5, 1>);
        case PixelFormat::I8: return repack<Channels>(pixels, [](Rgba p) { return p.intensity(); });
        case PixelFormat::AI88: return repack<Channels>(pixels, [](Rgba p) { return std::array{p.intensity(), p.a}; });
        case PixelFormat::A8:
            // Alpha taken from an opaque source would be 255 throughout, so this counts as no
            // conversion.
            if (!kHasAlpha) return std::nullopt;
            return repack<Channels>(pixels, [](Rgba p) { return p.a; });
        default: return std::nullopt;
    }
}

template <std::size_t Count>
void premultiplyRun(std::uint8_t* bytes) {
    // The shifts and masks expect red in the lowest byte and alpha in the highest, which holds
    // only on a little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    for (std::size_t i = 0; i < Count; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, bytes + 4 * i, 4);
        // Red and blue lie 16 bits apart, so one multiplication serves both.
        const std::uint32_t factor = (pixel >> 24) + 1;
        const std::uint32_t redAndBlue = ((pixel & 0x00FF00FF) * factor >> 8) & 0x00FF00FF;
        const std::uint32_t green = ((pixel & 0x0000FF00) * factor >> 8) & 0x0000FF00;
        pixel = (pixel & 0xFF000000) | redAndBlue | green;
        std::memcpy(bytes + 4 * i, &pixel, 4);
    }
}

}  // namespace

Converted convertDataToFormat(std::span<const std::uint8_t> pixels, PixelFormat source, PixelFormat target) {
    if (source == target) return std::nullopt;
    switch (source) {
        case PixelFormat::I8: return convertFrom<1>(pixels, target);
        case PixelFormat::AI88: return convertFrom<2>(pixels, target);
        case PixelFormat::RGB888: return convertFrom<3>(pixels, target);
        case PixelFormat::RGBA8888: return convertFrom<4>(pixels, target);
        default: return std::nullopt;
    }
}

void premultiplyAlpha(std::span<std::uint8_t> pixels) {
    // A run of fixed length is what the compiler turns into vector instructions.
    constexpr std::size_t kRun = 8;
    for (; pixels.size() >= 4 * kRun; pixels = pixels.subspan(4 * kRun)) {
        premultiplyRun<kRun>(pixels.data());
    }
    // Handles what the runs leave over: 100 pixels make 12 runs of 8 and 4 single pixels.
    for (; pixels.size() >= 4; pixels = pixels.subspan(4)) {
        premultiplyRun<1>(pixels.data());
    }
}

void unpremultiplyAlpha(std::span<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
        // Rounding up makes a saved image load with exactly the pixels it had.
        const int factor = pixels[i + 3] + 1;
        for (std::uint8_t& channel : pixels.subspan(i, 3)) {
            // For 77 under alpha 99, rounding up gives 198, and 198 * 100 >> 8 is 77 again, where
            // 197 would give 76. The cap is for colours larger than their alpha allows.
            channel = static_cast<std::uint8_t>(std::min((channel * 256 + factor - 1) / factor, 255));
        }
    }
}

}  // namespace engine
