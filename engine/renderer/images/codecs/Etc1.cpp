/*
 * Decodes ETC1 blocks in software to RGB888 or RGB565. For each 8-byte block the decoder builds an
 * `Etc1Block`, which works out its eight possible colours at once; `at` then merely looks up the
 * one a pixel selects. Blocks come in rows from the top left, and pixels beyond the picture's edge
 * are dropped.
 */
#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/renderer/images/codecs/BlockDecoders.h"

namespace engine {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

/// 4 x 4 pixels in two halves, each half a base colour that every pixel lightens or darkens.
class Etc1Block {
public:
    static constexpr std::size_t kSize = 8;

    explicit Etc1Block(const std::uint8_t* bytes)
        : _splitAcross(bytes[3] & 1),
          _highBits(static_cast<unsigned>(bytes[4] << 8 | bytes[5])),
          _lowBits(static_cast<unsigned>(bytes[6] << 8 | bytes[7])) {
        const bool differential = bytes[3] & 2;
        // The top three bits choose the modifier row of the first half, and the next three that of
        // the second.
        const int rows[2] = {bytes[3] >> 5, bytes[3] >> 2 & 7};
        for (int half = 0; half < 2; ++half) {
            for (int channel = 0; channel < 3; ++channel) {
                const int base = baseColor(bytes[channel], half, differential);
                for (int index = 0; index < 4; ++index) {
                    _colors[half][index][channel] =
                        static_cast<std::uint8_t>(std::clamp(base + modifier(rows[half], index), 0, 255));
                }
            }
        }
    }

    const Rgb& at(int x, int y) const {
        // Pixel bits are numbered down the columns, so x = 2, y = 1 uses bit 9 of both words.
        const int bit = 4 * x + y;
        return _colors[(_splitAcross ? y : x) / 2][(_highBits >> bit & 1) << 1 | (_lowBits >> bit & 1)];
    }

private:
    static int baseColor(int stored, int half, bool differential) {
        // Multiplying by 17 repeats the four bits: 0xA becomes 0xAA, and 0xF the full 255.
        if (!differential) return (half == 0 ? stored >> 4 : stored & 0xF) * 17;
        // The low three bits are a signed difference from -4 to 3; 6, for instance, is 2 - 4 = -2.
        // The second half adds it to the first half's five-bit colour.
        const int difference = half == 0 ? 0 : (stored & 3) - (stored & 4);
        const int color = ((stored >> 3) + difference) & 0x1F;
        // The top bits fill the low ones, so that 31 widens to 255 and 16 to 132.
        return color << 3 | color >> 2;
    }

    static int modifier(int row, int index) {
        static constexpr int kMagnitudes[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                                  {18, 60}, {24, 80}, {33, 106}, {47, 183}};
        const int magnitude = kMagnitudes[row][index & 1];
        // Bit 0 of the index picks the larger magnitude and bit 1 the sign: row 0 gives 2, 8, -2,
        // -8.
        return index & 2 ? -magnitude : magnitude;
    }

    bool _splitAcross;  ///< The halves are top and bottom rather than left and right.
    unsigned _highBits;
    unsigned _lowBits;
    Rgb _colors[2][4];
};

void writePixel(std::uint8_t* out, const Rgb& color, int pixelSize) {
    if (pixelSize == 3) {
        std::copy(color.begin(), color.end(), out);
        return;
    }
    const int packed = (color[0] >> 3) << 11 | (color[1] >> 2) << 5 | color[2] >> 3;
    // The low byte goes first whatever the machine, so 0xFC00 is written as 00 FC.
    out[0] = static_cast<std::uint8_t>(packed);
    out[1] = static_cast<std::uint8_t>(packed >> 8);
}

}  // namespace

int etc1_decode_image(const std::uint8_t* blocks, std::uint8_t* output, int width, int height, int pixelSize,
                      int stride) {
    if (pixelSize != 2 && pixelSize != 3) return -1;
    for (int top = 0; top < height; top += 4) {
        for (int left = 0; left < width; left += 4, blocks += Etc1Block::kSize) {
            const Etc1Block block(blocks);
            // A width of 6 takes two blocks a row, the second giving only 2 columns though all its
            // 8 bytes are consumed.
            for (int y = 0; y < std::min(4, height - top); ++y) {
                std::uint8_t* row = output + static_cast<std::ptrdiff_t>(top + y) * stride;
                for (int x = 0; x < std::min(4, width - left); ++x) {
                    writePixel(row + (left + x) * pixelSize, block.at(x, y), pixelSize);
                }
            }
        }
    }
    return 0;
}

}  // namespace engine
