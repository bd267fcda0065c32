#pragma once

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/StringUtils.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "tests/support/EngineTest.h"

namespace engine::test {

inline const std::string kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Offers "blocks.png", three solid cells of 16 x 16 in red, green and blue, and "blocks.fnt" over it: lines of 12
/// pixels and advances of 10, with a red 'a' and a green 'b' of 8 x 10, a blue 'W' of 14 x 10 and one CJK character.
class TextTest : public EngineTest {
protected:
    explicit TextTest(const Size& size = Size(480, 320)) : EngineTest(size) {
        std::vector<Color4B> pixels;
        for (int i = 0; i < 48 * 16; ++i) {
            pixels.push_back(std::array{Color4B::RED, Color4B::GREEN, Color4B::BLUE}[i % 48 / 16]);
        }
        writeFile("blocks.png", asText(encodePng(&pixels[0].r, 48, 16, true)));
        writeFile("blocks.fnt",
                  "info face=\"Blocks\" padding=1,2,3,4\r\n"
                  "common lineHeight=12 base=10\r\n"
                  "page id=0 file=\"blocks.png\"\r\n"
                  "chars count=6\r\n"
                  "char id=32 xadvance=10\r\n"
                  "char id=97 x=1 y=1 width=8 height=10 xoffset=0 yoffset=2 xadvance=10\r\n"
                  "char id=98 x=17 y=1 width=8 height=10 xoffset=0 yoffset=2 xadvance=10\r\n"
                  "char id=87 x=33 y=1 width=14 height=10 xoffset=0 yoffset=2 xadvance=10\r\n"
                  "char id=20013 x=33 y=1 width=8 height=10 xoffset=0 yoffset=2 xadvance=10\r\n"
                  "char id=65633 x=33 y=1 width=3 height=3 xadvance=3\r\n"
                  "kerning first=87 second=97 amount=-2");
    }

    /// Puts a node's lower left corner at (20, 20) of the scene.
    template <class T>
    T* show(T* node) {
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(20, 20);
        scene().addChild(node);
        return node;
    }

    static Label* blocks(const std::string& text) { return Label::createWithBMFont("blocks.fnt", text); }

    static std::string fileBytes(const std::string& path) {
        return std::string(asText(FileUtils::getInstance()->getDataFromFile(path)));
    }

    static std::u16string characters(char16_t first, char16_t last) {
        std::u16string text;
        for (char16_t unit = first; unit <= last; ++unit) {
            text += unit;
        }
        return text;
    }

    static std::string utf8(std::u16string_view text) {
        std::string result;
        StringUtils::UTF16ToUTF8(text, result);
        return result;
    }
};

}  // namespace engine::test
