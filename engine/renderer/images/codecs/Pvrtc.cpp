// PVRTC stores two low-resolution pictures, A and B, one colour of each for every block. A pixel scales both up from
// its four nearest blocks, and mixes them by a weight of its own, the modulation.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "engine/renderer/images/codecs/BlockDecoders.h"

namespace engine {
namespace {

static_assert(std::endian::native == std::endian::little);

constexpr int kBlockHeight = 4;
constexpr int kMaxBlockWidth = 8;
constexpr int kAlpha = 3;

struct StoredBlock {
    std::uint32_t modulation;
    std::uint16_t colorA;  ///< Its lowest bit is the modulation mode.
    std::uint16_t colorB;
};

/// Red, green and blue of 5 bits, and alpha of 4.
using Color = std::array<int, 4>;

bool isOpaque(int color) {
    return color & 0x8000;
}

Color unpackColor(int color) {
    if (isOpaque(color)) return {color >> 10 & 0x1F, color >> 5 & 0x1F, color & 0x1F, 15};
    const int red = color >> 7 & 0x1E;
    const int green = color >> 3 & 0x1E;
    return {red | red >> 4, green | green >> 4, (color & 0xF) << 1, color >> 11 & 0xE};
}

/// The two by two blocks around a pixel, unpacked.
class Neighbourhood {
public:
    explicit Neighbourhood(bool twoBit) : _twoBit(twoBit), _blockWidth(twoBit ? 8 : 4) {}

    void unpack(int column, int row, const StoredBlock& block) {
        Color& a = _colorsA[row][column] = unpackColor(block.colorA & 0xFFFE);
        _colorsB[row][column] = unpackColor(block.colorB);
        a[2] |= a[2] >> (isOpaque(block.colorA) ? 4 : 3);
        // A translucent B widens the blue of A instead of its own, which costs the lowest bit at most.
        if (!isOpaque(block.colorB)) a[2] |= a[2] >> 4;
        unpackModulation(column, row, block);
    }

    /// Writes the pixel at (x, y) of the picture, which must lie between the centres of the four blocks.
    void writePixel(int x, int y, std::uint8_t* out) const {
        const int du = (x + _blockWidth / 2) & (_blockWidth - 1);
        const int dv = (y + kBlockHeight / 2) & (kBlockHeight - 1);
        const int u = du + _blockWidth / 2;
        const int v = dv + kBlockHeight / 2;
        const int weight = weightAt(u, v);
        for (int channel = 0; channel < 4; ++channel) {
            const int a = upscale(_colorsA, channel, du, dv);
            const int b = upscale(_colorsB, channel, du, dv);
            out[channel] = static_cast<std::uint8_t>(((b - a) * weight + a * 8) >> 3);
        }
        if (!_twoBit && modeAt(u, v) && _modulation[v][u] == 2) out[kAlpha] = 0;
    }

private:
    void unpackModulation(int column, int row, const StoredBlock& block) {
        const bool mode = _modes[row][column] = block.colorA & 1;
        std::uint32_t bits = block.modulation;
        for (int y = 0; y < kBlockHeight; ++y) {
            for (int x = 0; x < _blockWidth; ++x) {
                std::uint8_t& value = _modulation[row * kBlockHeight + y][column * _blockWidth + x];
                if (_twoBit && !mode) {
                    value = bits & 1 ? 3 : 0;
                    bits >>= 1;
                } else if (!_twoBit || (x + y) % 2 == 0) {
                    value = bits & 3;
                    bits >>= 2;
                }
            }
        }
    }

    bool modeAt(int u, int v) const { return _modes[v >= kBlockHeight][u >= _blockWidth]; }

    /// B's share of the pixel, in eighths.
    int weightAt(int u, int v) const {
        static constexpr int kGraded[] = {0, 3, 5, 8};
        static constexpr int kPunchThrough[] = {0, 4, 4, 8};
        const auto graded = [this](int x, int y) { return kGraded[_modulation[y][x]]; };
        if (!modeAt(u, v)) return graded(u, v);
        if (!_twoBit) return kPunchThrough[_modulation[v][u]];
        if ((u + v) % 2 == 0) return graded(u, v);
        return (graded(u, v - 1) + graded(u, v + 1) + graded(u - 1, v) + graded(u + 1, v) + 2) / 4;
    }

    /// Interpolates one channel between the blocks and widens it to 8 bits.
    int upscale(const Color (&colors)[2][2], int channel, int du, int dv) const {
        const int top = colors[0][0][channel] * (_blockWidth - du) + colors[0][1][channel] * du;
        const int bottom = colors[1][0][channel] * (_blockWidth - du) + colors[1][1][channel] * du;
        const int sixteenths = (top * (kBlockHeight - dv) + bottom * dv) >> (_twoBit ? 1 : 0);
        if (channel == kAlpha) return sixteenths + (sixteenths >> 4);
        return (sixteenths >> 1) + (sixteenths >> 6);
    }

    bool _twoBit;
    int _blockWidth;
    Color _colorsA[2][2] = {};
    Color _colorsB[2][2] = {};
    bool _modes[2][2] = {};
    std::uint8_t _modulation[2 * kBlockHeight][2 * kMaxBlockWidth] = {};
};

/// The blocks of a picture, stored along a Z-shaped curve.
struct BlockGrid {
    /// Wraps around at the edges.
    StoredBlock at(int x, int y) const {
        x &= columns - 1;
        y &= rows - 1;
        const int interleavedBits = std::countr_zero(static_cast<unsigned>(std::min(columns, rows)));
        std::size_t index = static_cast<std::size_t>((rows < columns ? x : y) >> interleavedBits)
                            << 2 * interleavedBits;
        for (int bit = 0; bit < interleavedBits; ++bit) {
            index |= static_cast<std::size_t>((y >> bit & 1) | (x >> bit & 1) << 1) << 2 * bit;
        }
        StoredBlock block;
        std::memcpy(&block, bytes + index * sizeof block, sizeof block);
        return block;
    }

    const std::uint8_t* bytes;
    int columns;
    int rows;
};

}  // namespace

void pvrtc_decompress(const std::uint8_t* blocks, int width, int height, std::uint8_t* output, bool twoBit) {
    const int blockWidth = twoBit ? 8 : 4;
    const BlockGrid grid{blocks, std::max(width / blockWidth, 2), std::max(height / kBlockHeight, 2)};
    Neighbourhood neighbourhood(twoBit);
    for (int y = 0; y < height; ++y) {
        const int top = ((y - kBlockHeight / 2) & (height - 1)) / kBlockHeight;
        int unpackedLeft = -1;
        for (int x = 0; x < width; ++x, output += 4) {
            const int left = ((x - blockWidth / 2) & (width - 1)) / blockWidth;
            if (left != unpackedLeft) {
                for (int corner = 0; corner < 4; ++corner) {
                    neighbourhood.unpack(corner % 2, corner / 2, grid.at(left + corner % 2, top + corner / 2));
                }
                unpackedLeft = left;
            }
            neighbourhood.writePixel(x, y, output);
        }
    }
}

}  // namespace engine
