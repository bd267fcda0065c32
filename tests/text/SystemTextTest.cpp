/*
 * Draws text with system fonts through drawSystemText and Device::getTextureDataForText and checks
 * the bitmap they give. sizeOf reduces a result to its size and inkOf to the bounds of its visible
 * pixels. The tests of oversized text also read the log, which tells text that was cut from a box
 * that merely shrank.
 */
#include <gmock/gmock.h>

#include "engine/foundation/Configuration.h"
#include "engine/platform/Device.h"
#include "engine/platform/SystemText.h"
#include "tests/support/LogCapture.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

/// The sizes and places below are those of DejaVu Sans, so the tests name its file rather than a family that each
/// machine's fonts may answer differently.
struct SystemTextTest : TextTest {
    // Copies the font to the path in kFont before the body of a test runs, so that the name
    // resolves to this file.
    SystemTextTest() { writeFile(kFont, fileBytes(kSans)); }

    static constexpr const char* kFont = "fonts/Sans.ttf";
};

// An empty box leaves the bitmap to take the size of the text.
FontDefinition font(const std::string& name, const Size& box = {}) {
    return {.fontName = name, .fontSize = 20, .fontDimensions = box};
}

Size sizeOf(const std::string& text, const FontDefinition& definition) {
    const std::optional<TextBitmap> bitmap = drawSystemText(text, definition);
    // A failed drawing becomes an empty size, so comparing with Size() tells whether anything came
    // back.
    return bitmap ? Size(bitmap->width, bitmap->height) : Size();
}

TEST_F(SystemTextTest, TheBitmapFitsTheTextTheBoxAndTheStroke) {
    const Size line = sizeOf("one two", font(kFont));
    EXPECT_NEAR(line.height, 24, 1);
    EXPECT_EQ(sizeOf("one two", font(kFont, Size(200, 100))), Size(200, 100));
    // A width of 50 breaks the text into two lines. The height of 5 is too small for them, so the
    // bitmap grows to hold both.
    EXPECT_EQ(sizeOf("one two", font(kFont, Size(50, 5))), Size(50, 2 * line.height));

    FontDefinition stroked = font(kFont);
    stroked.stroke = {true, Color3B::RED, 1.5f};
    // The stroke of 1.5 is rounded up to 2 pixels on either side, which adds 4 to width and
    // height.
    EXPECT_EQ(sizeOf("one two", stroked), Size(line.width + 4, line.height + 4));

    // The byte FF never occurs in UTF-8, yet the text must still give a bitmap.
    EXPECT_NE(sizeOf("a\xFF", font(kFont)), Size());
}

/// Where the text's pixels lie, and how much of them.
Rect inkOf(const TextBitmap& bitmap) {
    // The bounds start inside out, so the first visible pixel sets all four. If right is still -1
    // after the loop, no pixel was visible.
    int left = bitmap.width, top = bitmap.height, right = -1, bottom = -1;
    for (int i = 0; i < bitmap.width * bitmap.height; ++i) {
        // Byte 3 of a pixel's four is its alpha.
        if (bitmap.pixels.getBytes()[4 * i + 3] == 0) continue;
        left = std::min(left, i % bitmap.width);
        right = std::max(right, i % bitmap.width);
        top = std::min(top, i / bitmap.width);
        bottom = std::max(bottom, i / bitmap.width);
    }
    // Right and bottom are the last visible column and row, hence the + 1: columns 3 to 5 are 3
    // wide.
    return right < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
}

TEST_F(SystemTextTest, WhatNoTextureHoldsIsCutFromTheEndAndSaid) {
    // A low limit lets short texts run past it.
    Configuration::getInstance()->gatherGPUInfo({.maxTextureSize = 256});
    const Size line = sizeOf("W", font(kFont));
    LogCapture log;

    const std::optional<TextBitmap> wide = drawSystemText(std::string(100, 'W'), font(kFont));
    ASSERT_TRUE(wide);
    // The width is cut at the limit; the text is neither wrapped nor scaled, so the height stays
    // that of one line.
    EXPECT_EQ(Size(wide->width, wide->height), Size(256, line.height));
    EXPECT_EQ(inkOf(*wide).getMaxX(), 256) << "the letters run on to the edge";
    EXPECT_THAT(log.take(), testing::ElementsAre(testing::MatchesRegex(
                                "Text: \"W{32}\\.\\.\\.\" is [0-9]+ x [0-9]+ pixels; only its first 256 x [0-9]+ "
                                "are drawn, as a texture here holds at most 256 a side and [0-9]+ in all")));

    std::string lines;
    for (int i = 0; i < 30; ++i) {
        lines += "line\n";
    }
    // Thirty lines of about 24 pixels need some 720, so the height is cut at 256.
    EXPECT_EQ(sizeOf(lines, font(kFont)).height, 256);
    EXPECT_EQ(log.take().size(), 1u);

    // A box too large shrinks to what is drawn, and the text keeps its place in it.
    FontDefinition centred = font(kFont, Size(65536, 65536));
    centred.fontAlignmentH = TextHAlignment::CENTER;
    centred.fontAlignmentV = TextVAlignment::CENTER;
    const std::optional<TextBitmap> boxed = drawSystemText("H", centred);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(Size(boxed->width, boxed->height), Size(256, 256));
    // Half of 256. The vertical tolerance is wider, as an 'H' does not fill the height of its line
    // evenly.
    EXPECT_NEAR(inkOf(*boxed).getMidX(), 128, 2);
    EXPECT_NEAR(inkOf(*boxed).getMidY(), 128, 8);
    EXPECT_THAT(log.take(), testing::IsEmpty()) << "nothing of the text was cut";

    EXPECT_EQ(sizeOf("one two", font(kFont, Size(50, 5))), Size(50, 2 * line.height)) << "the same below the limit";
}

TEST_F(SystemTextTest, ABoxBeyondThePixelsOfATextureShrinksWithItsTextAtTheBottom) {
    // The box has 16384 * 4096 = 67108864 pixels, too many in total although the width alone is
    // accepted. So the height gives way and the width stays.
    FontDefinition bottom = font(kFont, Size(16384, 4096));
    bottom.fontAlignmentV = TextVAlignment::BOTTOM;
    LogCapture log;
    const std::optional<TextBitmap> boxed = drawSystemText("H", bottom);
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->width, 16384);
    EXPECT_LT(boxed->height, 4096);
    EXPECT_NEAR(inkOf(*boxed).getMaxY(), boxed->height, 8) << "the text stays at the bottom of what is drawn";
    EXPECT_THAT(log.take(), testing::IsEmpty()) << "nothing of the text was cut";
}

TEST_F(SystemTextTest, TheAlignmentCodePlacesPremultipliedText) {
    FontDefinition definition = font(kFont, Size(200, 100));
    definition.fontFillColor = Color3B::RED;
    // The digit 1 means left or top, 2 right or bottom and 3 the centre. Rows count downwards, so
    // (7, 12) is near the top left corner.
    for (const auto& [code, expected] : {std::pair{0x11, Vec2(7, 12)}, {0x33, {100, 50}}, {0x22, {193, 88}}}) {
        int width = 0;
        int height = 0;
        bool premultiplied = false;
        const Data data = Device::getTextureDataForText("H", definition, code, width, height, premultiplied);
        ASSERT_TRUE(premultiplied);
        Vec2 sum;
        float weight = 0;
        for (int i = 0; i < width * height; ++i) {
            const uint8_t* pixel = data.getBytes() + 4 * i;
            // Premultiplied red carries its alpha in the red channel: at alpha 128 the pixel is
            // (128, 0, 0), not (255, 0, 0).
            ASSERT_EQ(Color3B(pixel[0], pixel[1], pixel[2]), Color3B(pixel[3], 0, 0));
            sum += Vec2(i % width, i / width) * pixel[3];
            weight += pixel[3];
        }
        // The mean place of the pixels, weighted by alpha, so that faint edges count for less.
        EXPECT_LT((sum / weight - expected).length(), 2) << std::hex << code;
    }
}

TEST_F(SystemTextTest, FindsFontsByFamilyFaceOrBundleFile) {
    // The monospaced font under another file name: the same size as "DejaVu Sans Mono" below shows
    // that this file was used.
    writeFile("fonts/Score.ttf", fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    // An 'i' is narrow in a proportional font and as wide as any letter in a monospaced one, so
    // the width tells the two apart.
    const Size sans = sizeOf("iiii", font("sans-serif"));
    const Size mono = sizeOf("iiii", font("DejaVu Sans Mono"));
    EXPECT_GT(mono.width, sans.width);
    EXPECT_EQ(sizeOf("iiii", font("fonts/Score.ttf")), mono);
    // An unknown name falls back to the font that "sans-serif" gives.
    EXPECT_EQ(sizeOf("iiii", font("No Such Font")), sans);
    EXPECT_GT(sizeOf("iiii", font("DejaVuSans-Bold")).width, sizeOf("iiii", font("DejaVu Sans")).width);
}

}  // namespace
}  // namespace engine::test
