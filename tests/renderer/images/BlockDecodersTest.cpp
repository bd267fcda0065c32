/*
 * Tests the software decoders for S3TC, ETC1, ATC and PVRTC in two ways. Noise blocks are decoded
 * both here and by the GL driver, whose result is drawn and read back for comparison, where the
 * driver has the format. Hand-made blocks are compared with values worked out from the arithmetic
 * of each format, which also covers ATC and PVRTC, for which there is no driver comparison.
 */
#include "engine/renderer/images/codecs/BlockDecoders.h"

#include <gtest/gtest.h>

#include "engine/foundation/Configuration.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

// The index counts pixels, not bytes. Three-byte pixels have no alpha and count as opaque.
Color4B pixel(const Bytes& pixels, int index, int pixelSize = 4) {
    const std::uint8_t* at = &pixels[index * pixelSize];
    return Color4B(at[0], at[1], at[2], pixelSize == 4 ? at[3] : 255);
}

// Picks one channel, 0 for red to 3 for alpha, from a run of four-byte pixels.
Bytes channel(const Bytes& rgba, int which, int first, int count) {
    Bytes values;
    for (int i = first; i < first + count; ++i) {
        values.push_back(rgba[4 * i + which]);
    }
    return values;
}

/// The GL driver has decoders of its own, which makes it an independent witness.
class DriverComparisonTest : public EngineTest {
protected:
    // Partial blocks along two edges.
    static constexpr int kWidth = 62;
    static constexpr int kHeight = 35;
    // Blocks of 4 by 4, rounded up: 62 / 4 gives 16 columns, the last 2 pixels wide, and 35 / 4
    // gives 9 rows, the last 3 pixels high.
    static constexpr int kBlocks = 16 * 9;

    void expectDriverAgrees(GLenum format, const Bytes& blocks, const Bytes& ours, int pixelSize, int tolerance) {
        const RefPtr<Texture2D> texture = makeRef<Texture2D>();
        // Without smoothing, each texel lands unmixed on one pixel.
        texture->setAliasTexParameters();
        // Gives the texture object its size, which drawing needs. The compressed upload then
        // replaces the storage of level 0.
        texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, kWidth, kHeight);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, kWidth, kHeight, 0, std::ssize(blocks), blocks.data());
        ASSERT_EQ(glGetError(), GL_NO_ERROR);
        // The source replaces what is there, alpha included, so the frame holds exactly what the
        // driver decoded.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        texture->drawAtPoint(Vec2::ZERO);

        const Frame frame = readPixels();
        for (int i = 0; i < kWidth * kHeight; ++i) {
            // The frame counts rows from the bottom and the decoded image from the top, so pixel 0
            // is compared with (0, 34).
            const Color4B drivers = frame.at(i % kWidth, kHeight - 1 - i / kWidth);
            ASSERT_PRED3(isNear, drivers, pixel(ours, i, pixelSize), tolerance) << "pixel " << i;
        }
    }
};

TEST_F(DriverComparisonTest, S3tc) {
    if (!Configuration::getInstance()->supportsS3TC()) GTEST_SKIP() << "The driver has no S3TC";
    // Our red and blue stop at 248, and our thirds are 21/64.
    constexpr int kRounding = 12;
    const std::pair<BlockAlpha, GLenum> modes[] = {{BlockAlpha::NONE, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
                                                   {BlockAlpha::EXPLICIT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
                                                   {BlockAlpha::INTERPOLATED, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT}};
    for (const auto& [alpha, format] : modes) {
        SCOPED_TRACE(static_cast<int>(alpha));
        // DXT1 blocks are 8 bytes of colour. The other two put 8 bytes of alpha before them.
        Bytes blocks = noise(kBlocks * (alpha == BlockAlpha::NONE ? 8 : 16));
        // Steps over whole DXT5 blocks and parts their two alphas where they are equal. An alpha
        // of 255 wraps to 0, which differs just as well.
        for (std::size_t i = 0; i < blocks.size(); i += 16) {
            // Between equal DXT5 alphas we interpolate, where the driver offers 0 and 255 as well.
            if (blocks[i] == blocks[i + 1]) ++blocks[i];
        }
        Bytes ours(kWidth * kHeight * 4);
        s3tc_decode(blocks.data(), ours.data(), kWidth, kHeight, alpha);
        expectDriverAgrees(format, blocks, ours, 4, kRounding);
    }
}

TEST_F(DriverComparisonTest, Etc1) {
    if (!Configuration::getInstance()->checkForGLExtension("ETC1")) GTEST_SKIP() << "The driver has no ETC1";
    Bytes blocks = noise(kBlocks * 8);
    // The first three bytes hold a 5-bit base and a 3-bit difference from -4 to 3. Bases from 4 to
    // 28 keep the sum between 0 and 31.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // A base colour whose difference leaves the 5-bit range is not valid ETC1.
        if (i % 8 < 3) blocks[i] = std::clamp<std::uint8_t>(blocks[i], 4 << 3, 28 << 3);
    }
    Bytes ours(kWidth * kHeight * 3);
    ASSERT_EQ(etc1_decode_image(blocks.data(), ours.data(), kWidth, kHeight, 3, kWidth * 3), 0);
    // ETC1 decoding is exact, so no tolerance is allowed.
    expectDriverAgrees(GL_ETC1_RGB8_OES, blocks, ours, 3, 0);
}

/// Selects the four palette entries in order, in every row.
const Bytes kEachColor = repeated({0b11'10'01'00}, 4);

// The first colour, 0, is not greater than the second, 0xFFFF. That selects the DXT1 palette with
// one middle colour and a transparent fourth entry: 248 / 2 = 124.
TEST(BlockDecodersTest, S3tcArithmetic) {
    Bytes out(64);
    s3tc_decode((Bytes{0, 0, 0xFF, 0xFF} + kEachColor).data(), out.data(), 4, 4, BlockAlpha::NONE);
    EXPECT_EQ(pixel(out, 1), Color4B(248, 255, 248, 255));
    EXPECT_EQ(pixel(out, 2), Color4B(124, 127, 124, 255));
    EXPECT_EQ(pixel(out, 3), Color4B(0, 0, 0, 0));

    // After the alphas 255 and 0, the next three bytes hold the 3-bit indices 0 to 7, lowest bits
    // first. The six values between go in sevenths: 255 * 6 / 7 gives 218.
    const Bytes eachAlpha = {255, 0, 0x88, 0xC6, 0xFA, 0, 0, 0};
    s3tc_decode((eachAlpha + Bytes{0, 0, 0xFF, 0xFF} + kEachColor).data(), out.data(), 4, 4, BlockAlpha::INTERPOLATED);
    EXPECT_EQ(channel(out, 3, 0, 8), Bytes({255, 0, 218, 182, 145, 109, 72, 36}));
    // With an alpha block the palette has two middle colours whatever the order of the ends: 248 *
    // 21 / 64 gives 81.
    EXPECT_EQ(channel(out, 0, 0, 4), Bytes({0, 248, 81, 162}));
}

TEST(BlockDecodersTest, AtcHasTwoPalettesAndPutsTheLowestBitsFirst) {
    Bytes out(64);
    // The low five bits come out as red, so the first colour, 0x7C00, is blue and the second,
    // 0x001F, is red.
    atitc_decode((Bytes{0x00, 0x7C, 0x1F, 0x00} + kEachColor).data(), out.data(), 4, 4, BlockAlpha::NONE);
    EXPECT_EQ(channel(out, 0, 0, 4), Bytes({0, 81, 162, 248}));
    EXPECT_EQ(channel(out, 2, 0, 4), Bytes({248, 162, 81, 0}));

    // The top bit of the first colour selects the other palette: transparent black, the first
    // colour less a quarter of the second, then the two colours themselves. For red, entry 1 is
    // 248 - 128 / 4 = 216.
    const Bytes subtractive = Bytes{0xFF, 0xFF, 0x10, 0x84} + kEachColor;
    atitc_decode(subtractive.data(), out.data(), 4, 4, BlockAlpha::NONE);
    EXPECT_EQ(pixel(out, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(pixel(out, 1), Color4B(216, 222, 216, 255));
    EXPECT_EQ(pixel(out, 2), Color4B(248, 255, 248, 255));
    EXPECT_EQ(pixel(out, 3), Color4B(128, 130, 128, 255));

    // Each nibble of 0x5A is an alpha, the low one first: 10 * 17 = 170, then 5 * 17 = 85.
    atitc_decode((Bytes(8, 0x5A) + subtractive).data(), out.data(), 4, 4, BlockAlpha::EXPLICIT);
    EXPECT_EQ(channel(out, 3, 0, 2), Bytes({170, 85}));
}

TEST(BlockDecodersTest, Etc1WritesRgb565WithAStrideAndRefusesOtherSizes) {
    const Bytes block = {0xF0, 0x80, 0x00, 0, 0, 0, 0, 0};
    Bytes out(6, 0xEE);
    EXPECT_EQ(etc1_decode_image(block.data(), out.data(), 1, 1, 4, 4), -1);
    // Two rows of one pixel, 4 bytes apart. The bytes between must keep their 0xEE, and the pixel
    // 0xFC40 is stored low byte first.
    EXPECT_EQ(etc1_decode_image(block.data(), out.data(), 1, 2, 2, 4), 0);
    EXPECT_EQ(out, Bytes({0x40, 0xFC, 0xEE, 0xEE, 0x40, 0xFC}));
}

Bytes pvrtc(const Bytes& blocks, int width, int height, bool twoBit) {
    Bytes out(width * height * 4);
    pvrtc_decompress(blocks.data(), width, height, out.data(), twoBit);
    return out;
}

TEST(BlockDecodersTest, PvrtcModulatesBetweenItsTwoColors) {
    // Four equal blocks, so that blending between neighbouring blocks changes nothing and only the
    // modulation shows.
    const auto blackToWhite = [](const Bytes& modulation, std::uint8_t mode) {
        return repeated(modulation + Bytes{mode, 0x80, 0xFF, 0xFF}, 4);
    };
    // The four weights are 0, 3, 5 and 8 eighths: 255 * 3 / 8 gives 95.
    EXPECT_EQ(channel(pvrtc(blackToWhite(kEachColor, 0), 8, 8, false), 1, 0, 4), Bytes({0, 95, 159, 255}));

    const Bytes punchedThrough = pvrtc(blackToWhite(kEachColor, 1), 8, 8, false);
    // The other mode has the weights 0, 4, 4 and 8, and the second of the middle ones also makes
    // the pixel transparent.
    EXPECT_EQ(channel(punchedThrough, 1, 0, 4), Bytes({0, 127, 127, 255}));
    EXPECT_EQ(channel(punchedThrough, 3, 0, 4), Bytes({255, 255, 0, 255}));

    // With two bits per pixel, this mode has one modulation bit for each pixel, so 0b0110 gives
    // black, white, white, black.
    EXPECT_EQ(channel(pvrtc(blackToWhite({0b0110, 0, 0, 0}, 0), 16, 8, true), 1, 0, 4), Bytes({0, 255, 255, 0}));
    // Every other pixel has a weight (here 8, 0, 0, 0 in the first row); the rest average their four neighbours.
    EXPECT_EQ(channel(pvrtc(blackToWhite({3, 0, 0, 0}, 1), 16, 8, true), 1, 0, 4), Bytes({255, 63, 0, 0}));
}

TEST(BlockDecodersTest, PvrtcFindsBlocksAlongTheCurveAndBlendsBetweenThem) {
    const Bytes black = {0, 0, 0, 0, 0x00, 0x80, 0x00, 0x80};
    const Bytes red = {0, 0, 0, 0, 0x00, 0xFC, 0x00, 0x80};
    // In a grid of 4 x 2, block 6 is the last of the first row.
    const Bytes out = pvrtc(repeated(black, 6) + red + black, 16, 8, false);
    // Red peaks at x = 14, the centre of the last block, and loses a quarter with each pixel. It
    // wraps around the edge: x = 0 is two pixels away and gets 127.
    EXPECT_EQ(channel(out, 0, 2 * 16, 16), Bytes({127, 63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 127, 191, 255, 191}));

    // A clear top bit marks a translucent colour with fewer bits. Its alpha bits, 100, stand for 8
    // of 15, which is 136, and green's 8 of 15 widens to 17 of 31, which is 140.
    const Bytes translucent = pvrtc(repeated({0, 0, 0, 0, 0x8E, 0x4F, 0x00, 0x80}, 4), 8, 8, false);
    EXPECT_EQ(pixel(translucent, 0), Color4B(255, 140, 255, 136));
}

}  // namespace
}  // namespace engine::test
