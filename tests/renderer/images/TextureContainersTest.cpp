/*
 * Tests the texture containers PVR, KTX, DDS and PKM: which levels are found, how large they are,
 * and what is refused. Files are built around hand-made or random blocks and decoded, then
 * levelSizes and level look at the resulting mipmaps. The GPU extensions and the PVR premultiplied
 * setting are global and affect later decodes, so the fixture resets both after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/foundation/Configuration.h"
#include "tests/renderer/images/ImageFiles.h"

namespace engine::test {
namespace {

using enum PixelFormat;
using testing::ElementsAre;

constexpr std::uint64_t kPvr3Rgb888 = 0x00080808'00626772;
constexpr std::uint64_t kPvr3Etc1 = 6;

class TextureContainersTest : public testing::Test {
protected:
    ~TextureContainersTest() override {
        Configuration::destroyInstance();
        Image::setPVRImagesHavePremultipliedAlpha(false);
    }

    // Takes effect for decodes after the call and lasts until the fixture is destroyed.
    static void pretendGPUHas(const char* extension) {
        Configuration::getInstance()->gatherGPUInfo({.extensions = extension});
    }
};

// Gives an empty list for a null image, so a failed decode shows up as a mismatch instead of a
// crash.
std::vector<int> levelSizes(const Image* image) {
    std::vector<int> sizes;
    for (int i = 0; image && i < image->getNumberOfMipmaps(); ++i) {
        sizes.push_back(image->getMipmaps()[i].len);
    }
    return sizes;
}

// Needs an image that has this level, so tests assert the level sizes first.
Bytes level(const Image* image, int index) {
    const MipmapInfo& info = image->getMipmaps()[index];
    return Bytes(info.address, info.address + info.len);
}

TEST_F(TextureContainersTest, PvrtcIsDecodedUnlessTheGPUSamplesIt) {
    // At 4 bits per pixel 16x16 takes 128 bytes and 8x8 takes 32. The three smaller levels take 32
    // as well, the least a PVRTC level can have.
    const Bytes file = pvr2File(0x19, 16, 16, noise(128 + 4 * 32));
    RefPtr<Image> image = decoded(file);
    // Decoded to RGBA the levels are no longer padded: 16 * 16 * 4 = 1024, down to 4 bytes for
    // 1x1.
    EXPECT_THAT(levelSizes(image), ElementsAre(1024, 256, 64, 16, 4));
    EXPECT_EQ(image->getRenderFormat(), RGBA8888);

    pretendGPUHas("GL_IMG_texture_compression_pvrtc");
    image = decoded(file);
    EXPECT_THAT(levelSizes(image), ElementsAre(128, 32, 32, 32, 32));
    EXPECT_EQ(image->getRenderFormat(), PVRTC4A);
    EXPECT_TRUE(image->isCompressed());
    EXPECT_EQ(image->getWidth(), 16);
}

TEST_F(TextureContainersTest, SmallPlainAndEtcLevelsAreNotPaddedLikePvrtc) {
    // Levels of 4x1, 2x1 and 1x1 pixels with 3 bytes each, without padding between them.
    const Bytes plain = noise(4 * 3) + Bytes{1, 2, 3, 4, 5, 6} + Bytes{7, 8, 9};
    for (const Bytes& file : {pvr2File(0x15, 4, 1, plain), pvr3File(kPvr3Rgb888, 4, 1, 3, plain)}) {
        const RefPtr<Image> image = decoded(file);
        ASSERT_THAT(levelSizes(image), ElementsAre(12, 6, 3));
        EXPECT_EQ(level(image, 2), Bytes({7, 8, 9}));
    }

    // The high nibbles 1, 2 and 3 widen to 17, 34 and 51, and the zero table and selector bits add
    // 2 to each, which gives 19, 36 and 53.
    const Bytes lastBlock = {0x10, 0x20, 0x30, 0, 0, 0, 0, 0};
    const RefPtr<Image> etc = decoded(pvr3File(kPvr3Etc1, 4, 4, 3, noise(16) + lastBlock));
    ASSERT_THAT(levelSizes(etc), ElementsAre(48, 12, 3));
    EXPECT_EQ(level(etc, 2), Bytes({19, 36, 53}));
}

TEST_F(TextureContainersTest, OnlyLevelsThatExistAreCounted) {
    const Bytes red = {0x00, 0xF8, 0, 0, 0, 0, 0, 0};
    // A count of 0 still means one level.
    EXPECT_THAT(levelSizes(decoded(ddsFile("DXT1", 4, 4, 0, red))), ElementsAre(64));
    EXPECT_THAT(levelSizes(decoded(ddsFile("DXT1", 4, 4, 3, repeated(red, 2)))), ElementsAre(64, 16));

    // The count is absurd and there is data for five blocks, but a 4x4 image ends after 4x4, 2x2
    // and 1x1.
    const RefPtr<Image> dds = decoded(ddsFile("DXT1", 4, 4, 0xFFFFFFFF, repeated(red, 5)));
    ASSERT_THAT(levelSizes(dds), ElementsAre(64, 16, 4));
    EXPECT_EQ(level(dds, 2), Bytes({248, 0, 0, 255}));

    // A 2x2 image has only two levels, so the third is ignored.
    const RefPtr<Image> ktx = decoded(ktxFile(0x8C92, 2, 2, {noise(8), {0x1F, 0, 0, 0, 0, 0, 0, 0}, noise(8)}));
    ASSERT_THAT(levelSizes(ktx), ElementsAre(16, 4));
    EXPECT_EQ(level(ktx, 1), Bytes({248, 4, 0, 255}));
}

TEST_F(TextureContainersTest, OnlyPvr2AsksWhetherItIsPremultiplied) {
    const Bytes data = noise(16);
    for (const Bytes& file : {pvr3File(kPvr3Rgb888, 1, 1, 1, data), pkmFile(3, 3, data), ddsFile("DXT3", 1, 1, 1, data),
                              ktxFile(0x87EE, 1, 1, {data})}) {
        EXPECT_TRUE(decoded(file)->hasPremultipliedAlpha());
    }
    // The same file gives both answers, depending only on the static setting at the time of
    // decoding.
    EXPECT_FALSE(decoded(pvr2File(0x12, 2, 2, data))->hasPremultipliedAlpha());
    Image::setPVRImagesHavePremultipliedAlpha(true);
    EXPECT_TRUE(decoded(pvr2File(0x12, 2, 2, data))->hasPremultipliedAlpha());
}

TEST_F(TextureContainersTest, RefusesWhatCannotBeShown) {
    const Bytes data = noise(4096);
    const Bytes bgra = pvr2File(0x1A, 2, 2, data);
    Bytes overPadded = pkmFile(4, 4, data);
    // The low byte of the padded width: 8 where a width of 4 needs only 4.
    overPadded[9] = 8;
    // Most bodies have far more data than needed, so it is the header that gets them refused. The
    // exception is the 8x8 PKM, which needs 4 blocks of 8 bytes and has 31.
    const std::pair<const char*, Bytes> cases[] = {
        {"unknown DDS code", ddsFile("DX10", 4, 4, 1, data)},
        {"unknown KTX format", ktxFile(0x8D64, 4, 4, {data})},
        {"DXT in PVR", pvr3File(7, 4, 4, 1, data)},
        {"BGRA without support", bgra},
        {"PVRTC that is no power of two", pvr3File(2, 12, 8, 1, data)},
        {"no width", ddsFile("DXT1", 0, 4, 1, data)},
        {"a size that overflows", ddsFile("DXT1", 0x80000000, 0x80000000, 1, data)},
        {"level 0 cut short", pkmFile(8, 8, noise(31))},
        {"PKM padded by a whole block", overPadded},
    };
    for (const auto& [what, file] : cases) {
        EXPECT_FALSE(decoded(file)) << what;
    }
    // The file refused above is accepted once the extension is there, and keeps its BGRA order.
    pretendGPUHas("GL_IMG_texture_format_BGRA8888");
    EXPECT_EQ(decoded(bgra)->getRenderFormat(), BGRA8888);
}

}  // namespace
}  // namespace engine::test
