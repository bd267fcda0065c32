/*
 * Gives layout tests a bundle of small files and short ways from layout text to a node tree. Text
 * for nodes or widgets is wrapped in a whole document, converted if a binary is wanted, then
 * written under a fixed name in ui/ and loaded from there. A later call overwrites that file, so a
 * test can load many variants in turn.
 */
#pragma once

#include <gmock/gmock.h>

#include "engine/editor-support/studio/loader/CSLoader.h"
#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/loader/StudioXmlSerializer.h"
#include "engine/foundation/AutoreleasePool.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/DocWriter.h"
#include "tests/support/EngineTest.h"

namespace studio {

/// A bundle with a few images and a bitmap font in the folder ui/, and a writer for each form of layout.
class LayoutTest : public engine::test::EngineTest {
protected:
    // The images differ in size, so 40 by 20 or 16 by 16 tells a test which one was loaded. The
    // font has the single glyph A, which advances 8.
    LayoutTest() {
        writeImage("ui/red.png", 40, 20, {255, 0, 0, 255});
        writeImage("ui/green.png", 16, 16, {0, 255, 0, 255});
        writeFile("ui/font.fnt",
                  "info face=\"f\" size=8 padding=0,0,0,0\ncommon lineHeight=8 base=8 scaleW=16 scaleH=16 pages=1\n"
                  "page id=0 file=\"green.png\"\nchars count=1\nchar id=65 x=0 y=0 width=6 height=8 xoffset=0 "
                  "yoffset=0 xadvance=8 page=0\n");
    }

    void writeImage(const std::string& name, int width, int height, const engine::Color4B& color) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        writeFile(name, engine::asText(engine::encodePng(pixels.data(), width, height, true)));
    }

    static std::string editorXml(const std::string& nodes, const std::string& animation = "") {
        return "<Project><Content ctype='Game'><Content>" + animation + "<ObjectData Name='root'><Children>" + nodes +
               "</Children></ObjectData></Content></Content></Project>";
    }

    static std::string flatBinary(const std::string& xml) {
        const FlatFile file = StudioXmlSerializer::serialize(xml, StudioXmlSerializer::Mode::Export);
        // The bytes are copied into a string, because a view of them must not outlive the local
        // file object.
        return std::string(engine::asText(file.bytes()));
    }

    static std::string uiFile(const std::string& widgets, const std::string& version = "1.6.0.0") {
        return R"({"version": ")" + version + R"(", "designWidth": 480, "designHeight": 320, "widgetTree":
            {"classname": "Panel", "options": {"name": "root"}, "children": [)" +
               widgets + "]}}";
    }

    engine::Node* loadFlat(std::string_view bytes) {
        writeFile("ui/flat.csb", bytes);
        return engine::CSLoader::createNode("ui/flat.csb");
    }

    engine::Node* loadJson(std::string_view text) {
        writeFile("ui/widgets.json", text);
        return GUIReader::getInstance()->widgetFromJsonFile("ui/widgets.json");
    }

    engine::Node* loadBinary(std::string_view bytes) {
        writeFile("ui/widgets.csb", bytes);
        return GUIReader::getInstance()->widgetFromBinaryFile("ui/widgets.csb");
    }

    /// Ends the test when there is no such child.
    template <class T = engine::Node>
    static T& child(engine::Node* parent, const std::string& name) {
        // A null parent, a missing name and a child of another type all end in the exception
        // below, as a reference cannot stand for nothing.
        auto* found = parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
        if (!found) throw std::runtime_error("no child " + name);
        return *found;
    }
};

}  // namespace studio
