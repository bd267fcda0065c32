/*
 * Checks textures mostly by what they look like: pixels with known colours are uploaded, drawn at
 * one pixel a point and read back from the frame. One texture serves a whole test and is filled
 * anew again and again, so the tests also cover what a new upload keeps or replaces. Drawing goes
 * through the GL state cache, and a test that binds textures or sets blending goes through it too,
 * so that its record agrees with GL.
 */
#include <gtest/gtest.h>

#include "engine/foundation/Configuration.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

using enum PixelFormat;

// One pixel in RGB888. Joined with +, these make the rows of a small image.
const Bytes kRed = {255, 0, 0};
const Bytes kGreen = {0, 255, 0};
const Bytes kBlue = {0, 0, 255};

class TextureTest : public EngineTest {
protected:
    // The default is shared by all textures and a test changes it. Putting it back here works even
    // when that test stops at a failed assertion.
    ~TextureTest() override { Texture2D::setDefaultAlphaPixelFormat(AUTO); }

    // The size in bytes goes along, so that data too short for the width and height can be
    // refused.
    bool upload(const Bytes& pixels, PixelFormat format, int width, int height) {
        return texture->initWithData(pixels.data(), std::ssize(pixels), format, width, height);
    }

    /// What sampling the texture gives, unblended.
    Frame drawn(float width, float height) {
        // The source replaces what is in the frame, so colour and alpha arrive as they were
        // sampled.
        GLStateCache::blendFunc(GL_ONE, GL_ZERO);
        texture->drawInRect(Rect(0, 0, width, height));
        return readPixels();
    }

    GLint minFilter() const {
        GLint filter = 0;
        // glGetTexParameteriv asks about the bound texture, so this one must be bound first.
        GLStateCache::bindTexture2D(texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        return filter;
    }

    RefPtr<Texture2D> texture = makeRef<Texture2D>();
};

TEST_F(TextureTest, EveryPlainFormatShowsItsPixels) {
    struct Case {
        PixelFormat format;
        Color4B shown;
        int tolerance;
    };
    // The image is premultiplied before it is converted: 200 * 192 / 255 gives 150, and 100 and 50
    // become 75 and 37. RGBA4444 keeps the upper four bits, so 150 turns into 9 and is shown as 9
    // * 17 = 153. The formats with 5 or 6 bits a channel get a tolerance of 5 instead. I8 and AI88
    // hold the brightness, 93.
    const Case cases[] = {
        {RGBA8888, {150, 75, 37, 192}, 0}, {RGB888, {150, 75, 37, 255}, 0},   {RGB565, {150, 75, 37, 255}, 5},
        {RGB5A1, {150, 75, 37, 255}, 5},   {RGBA4444, {153, 68, 34, 204}, 0}, {A8, {0, 0, 0, 192}, 0},
        {I8, {93, 93, 93, 255}, 0},        {AI88, {93, 93, 93, 192}, 0},
    };
    // An odd width, so that rows of every format but the first need care with their alignment.
    const RefPtr<Image> image = decoded(solidPng(3, 3, Color4B(200, 100, 50, 192)));
    for (const Case& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.format));
        ASSERT_TRUE(texture->initWithImage(image, each.format));
        EXPECT_EQ(texture->getPixelFormat(), each.format);
        EXPECT_TRUE(texture->hasPremultipliedAlpha());
        EXPECT_EQ(drawn(3, 3).count(each.shown, each.tolerance), 9);
    }
    // Blue comes first in this format, so a first byte of 255 is blue and not red.
    ASSERT_TRUE(upload({255, 0, 0, 255}, BGRA8888, 1, 1));
    EXPECT_EQ(drawn(1, 1).at(0, 0), Color4B::BLUE);
}

TEST_F(TextureTest, DrawsItsFirstRowOnTop) {
    // The first row is red and green, the second blue. Frames count y from the bottom, so with the
    // texture at y = 20 the first row is found at y = 21.
    ASSERT_TRUE(upload(kRed + kGreen + kBlue + kBlue, RGB888, 2, 2));
    texture->drawAtPoint(Vec2(10, 20));
    const Frame frame = readPixels();
    EXPECT_EQ(frame.drawnBounds(), Rect(10, 20, 2, 2));
    EXPECT_EQ(frame.at(10, 21), Color4B::RED);
    EXPECT_EQ(frame.at(11, 21), Color4B::GREEN);
    EXPECT_EQ(frame.at(10, 20), Color4B::BLUE);
}

TEST_F(TextureTest, UpdatesReachThisTextureWhateverGLDidLast) {
    ASSERT_TRUE(upload(repeated(kRed, 16), RGB888, 8, 2));
    const RefPtr<Texture2D> other = makeRef<Texture2D>();
    other->initWithData(nullptr, 0, RGBA8888, 8, 8);
    GLStateCache::bindTexture2D(texture->getName());
    // The other texture is now the one bound last, on unit 1. An update that relied on the last
    // binding would write into it.
    GLStateCache::bindTexture2DN(1, other->getName());

    // Replaces the last column, green above blue. Its rows are 3 bytes long, so with GL's usual
    // alignment of 4 the second row would be read from the wrong byte.
    EXPECT_TRUE(texture->updateWithData((kGreen + kBlue).data(), 7, 0, 1, 2));
    // Two columns from x = 7 would end at 9, beyond the width of 8, so nothing is written.
    EXPECT_FALSE(texture->updateWithData(kGreen.data(), 7, 0, 2, 2));
    const Frame frame = drawn(8, 2);
    EXPECT_EQ(frame.at(7, 1), Color4B::GREEN);
    EXPECT_EQ(frame.at(7, 0), Color4B::BLUE);
    // 16 pixels less the 2 updated ones: neither the refused update nor the first touched others.
    EXPECT_EQ(frame.count(Color4B::RED), 14);

    texture->releaseGLTexture();
    EXPECT_FALSE(texture->updateWithData(kGreen.data(), 0, 0, 1, 1));
}

TEST_F(TextureTest, MipmappedImagesKeepTheirFormatAndAreNeverPremultiplied) {
    // The data is a full chain: 16 red pixels for 4 x 4, 4 green ones for 2 x 2 and one blue for 1
    // x 1. The colour drawn thus tells which level was sampled.
    const auto levels = [](std::uint32_t count) {
        return decoded(pvr3File(0x00080808'00626772, 4, 4, count, repeated(kRed, 16) + repeated(kGreen, 4) + kBlue));
    };
    // Asks for another format, which must be ignored for an image that brings its own levels.
    ASSERT_TRUE(texture->initWithImage(levels(3), RGBA4444));
    EXPECT_EQ(texture->getPixelFormat(), RGB888);
    EXPECT_TRUE(texture->hasMipmaps());
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    // At half the size GL picks the second level, and at a quarter the third.
    EXPECT_EQ(drawn(2, 2).at(0, 0), Color4B::GREEN);
    EXPECT_EQ(drawn(1, 1).at(0, 0), Color4B::BLUE);

    // A chain that stops short must not turn the texture black.
    ASSERT_TRUE(texture->initWithImage(levels(2)));
    // A 4 x 4 texture needs levels of 4, 2 and 1 to be complete, and this one ends at 2.
    EXPECT_EQ(drawn(4, 4).at(0, 0), Color4B::RED);
}

TEST_F(TextureTest, DdsFilesShow) {
    // A DXT1 block takes 8 bytes and covers 4 x 4 pixels, so one block is the whole picture.
    ASSERT_TRUE(texture->initWithImage(decoded(ddsFile("DXT1", 4, 4, 1, {0xE0, 0x07, 0, 0, 0, 0, 0, 0}))));
    EXPECT_EQ(drawn(4, 4).count(Color4B::GREEN), 16);
}

TEST_F(TextureTest, FilteringFollowsTheSwitchesAcrossUploads) {
    // Set before there is any image; the upload must take it over.
    texture->setAliasTexParameters();
    ASSERT_TRUE(upload(repeated(kRed, 4), RGB888, 2, 2));
    EXPECT_EQ(minFilter(), GL_NEAREST);
    texture->generateMipmap();
    // With mipmaps present, smooth filtering has to choose the filter that uses them.
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(minFilter(), GL_LINEAR_MIPMAP_NEAREST);

    ASSERT_TRUE(upload(kRed + kBlue, RGB888, 2, 1));
    texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE});
    // The texture coordinate now runs to 2, so with GL_REPEAT the two pixels appear twice across a
    // width of 4: red, blue, red, blue. Pixel 2 is red again.
    texture->setMaxS(2);
    EXPECT_EQ(drawn(4, 1).at(2, 0), Color4B::RED);
}

TEST_F(TextureTest, FailedUploadsAreReportedAndChangeNothing) {
    // Leaves an error pending in GL, which the next upload must not take for its own failure.
    glEnable(0);  // Somebody else's error is not ours.
    // This green pixel is the state that all the failures below must leave as it is.
    ASSERT_TRUE(upload(kGreen, RGB888, 1, 1));

    const int tooWide = Configuration::getInstance()->getMaxTextureSize() + 1;
    EXPECT_FALSE(upload(Bytes(tooWide), A8, tooWide, 1));
    // The number of bytes would not fit into a signed 64-bit integer, so the check itself must not
    // overflow.
    EXPECT_FALSE(texture->initWithData(nullptr, 0, RGBA8888, INT32_MAX, INT32_MAX));
    EXPECT_FALSE(texture->initWithImage(decoded(solidPng(tooWide, 1, Color4B::RED))));
    // Two pixels need 6 bytes and only 3 are given.
    EXPECT_FALSE(upload(kRed, RGB888, 2, 1));
    EXPECT_FALSE(upload(kRed, RGB888, -1, 1));
    // This and the next call pass as many bytes as their size needs, so it is the format that is
    // refused.
    EXPECT_FALSE(upload(Bytes(8), ETC, 4, 4));
    EXPECT_FALSE(upload(Bytes(32), PVRTC4, 8, 8));
    EXPECT_FALSE(texture->initWithImage(makeRef<Image>()));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    EXPECT_FALSE(texture->initWithString("", "", 12));
    EXPECT_FALSE(texture->initWithString("a", "", 12, Size(), TextHAlignment::LEFT, TextVAlignment{7}));
    EXPECT_EQ(drawn(1, 1).at(0, 0), Color4B::GREEN);
}

TEST_F(TextureTest, TextIsAlignedScaledAndConverted) {
    Texture2D::setDefaultAlphaPixelFormat(RGBA4444);
    ASSERT_TRUE(texture->initWithString("I", "", 12, Size(100, 50), TextHAlignment::RIGHT, TextVAlignment::BOTTOM));
    EXPECT_EQ(texture->getPixelFormat(), RGBA4444);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // Adding to the frame leaves it untouched where the text is transparent, so the bounds read
    // back are those of the letter and not of the 100 x 50 box.
    GLStateCache::blendFunc(GL_ONE, GL_ONE);
    texture->drawAtPoint(Vec2::ZERO);
    const Rect ink = readPixels().drawnBounds();
    // Right and bottom alignment put the one letter into the lower right corner of the box.
    EXPECT_GT(ink.getMinX(), 85);
    EXPECT_LT(ink.getMaxY(), 20);

    director().setContentScaleFactor(2);
    // The size is given in points: at scale 2 the texture is 200 x 100 pixels, but still reports
    // 100 x 50 points.
    ASSERT_TRUE(texture->initWithString("I", "", 12, Size(100, 50)));
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(200, 100));
    EXPECT_EQ(texture->getContentSize(), Size(100, 50));
}

}  // namespace
}  // namespace engine::test
