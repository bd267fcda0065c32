#include "engine/platform/Device.h"
#include "engine/platform/SystemText.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

/// The sizes and places below are those of DejaVu Sans, so the tests name its file rather than a family that each
/// machine's fonts may answer differently.
struct SystemTextTest : TextTest {
    SystemTextTest() { writeFile(kFont, fileBytes(kSans)); }

    static constexpr const char* kFont = "fonts/Sans.ttf";
};

FontDefinition font(const std::string& name, const Size& box = {}) {
    return {.fontName = name, .fontSize = 20, .fontDimensions = box};
}

Size sizeOf(const std::string& text, const FontDefinition& definition) {
    const std::optional<TextBitmap> bitmap = drawSystemText(text, definition);
    return bitmap ? Size(bitmap->width, bitmap->height) : Size();
}

TEST_F(SystemTextTest, TheBitmapFitsTheTextTheBoxAndTheStroke) {
    const Size line = sizeOf("one two", font(kFont));
    EXPECT_NEAR(line.height, 24, 1);
    EXPECT_EQ(sizeOf("one two", font(kFont, Size(200, 100))), Size(200, 100));
    EXPECT_EQ(sizeOf("one two", font(kFont, Size(50, 5))), Size(50, 2 * line.height));

    FontDefinition stroked = font(kFont);
    stroked.stroke = {true, Color3B::RED, 1.5f};
    EXPECT_EQ(sizeOf("one two", stroked), Size(line.width + 4, line.height + 4));

    EXPECT_EQ(sizeOf("a", font(kFont, Size(65536, 65536))), Size());
    EXPECT_EQ(sizeOf(std::string(5000, 'W'), font(kFont)), Size());
    EXPECT_NE(sizeOf("a\xFF", font(kFont)), Size());
}

TEST_F(SystemTextTest, TheAlignmentCodePlacesPremultipliedText) {
    FontDefinition definition = font(kFont, Size(200, 100));
    definition.fontFillColor = Color3B::RED;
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
            ASSERT_EQ(Color3B(pixel[0], pixel[1], pixel[2]), Color3B(pixel[3], 0, 0));
            sum += Vec2(i % width, i / width) * pixel[3];
            weight += pixel[3];
        }
        EXPECT_LT((sum / weight - expected).length(), 2) << std::hex << code;
    }
}

TEST_F(SystemTextTest, FindsFontsByFamilyFaceOrBundleFile) {
    writeFile("fonts/Score.ttf", fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    const Size sans = sizeOf("iiii", font("sans-serif"));
    const Size mono = sizeOf("iiii", font("DejaVu Sans Mono"));
    EXPECT_GT(mono.width, sans.width);
    EXPECT_EQ(sizeOf("iiii", font("fonts/Score.ttf")), mono);
    EXPECT_EQ(sizeOf("iiii", font("No Such Font")), sans);
    EXPECT_GT(sizeOf("iiii", font("DejaVuSans-Bold")).width, sizeOf("iiii", font("DejaVu Sans")).width);
}

}  // namespace
}  // namespace engine::test
