#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/math/Rect.h"

namespace engine {

/// One character of a bitmap font, in pixels.
struct BMFontDef {
    uint32_t id = 0;
    Rect rect;
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    int16_t xAdvance = 0;
};

struct BMFontPadding {
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
};

/// The contents of a .fnt file, in its text or its binary form. Of several pages only one is read, that of the text
/// form's last page line or the binary form's first page, and the log says which are not.
class BMFontConfiguration : public Ref {
public:
    /// Null when the file is missing, empty or malformed.
    static BMFontConfiguration* create(const std::string& fntFile);

    const std::unordered_map<uint32_t, BMFontDef>& getDefinitions() const { return _definitions; }
    std::set<uint32_t> getCharacterSet() const;
    int getKerning(char16_t first, char16_t second) const;
    int getCommonHeight() const { return _commonHeight; }
    const BMFontPadding& getPadding() const { return _padding; }
    /// The path of the page image.
    const std::string& getAtlasName() const { return _atlasName; }
    bool isBinary() const { return _binary; }
    /// Whether the description has a page line, or a pages block, whatever it names there.
    bool hasPages() const { return _pageCount > 0; }

private:
    bool load(const std::string& fntFile);
    void parseText(std::string_view text);
    void parseLine(std::string_view line);
    bool parseBinary(std::span<const uint8_t> bytes);
    bool parseBlock(uint8_t type, std::span<const uint8_t> bytes);
    void addKerning(uint32_t first, uint32_t second, int amount);
    void addPage(int id, std::string_view name);
    void sayWhichPagesAreNotRead(const std::string& fntFile) const;

    std::unordered_map<uint32_t, BMFontDef> _definitions;
    std::unordered_map<uint32_t, int> _kernings;
    int _commonHeight = 0;
    BMFontPadding _padding;
    std::string _atlasName;
    /// A page that the description names, with its image as the file names it.
    struct Page {
        int id = 0;
        std::string image;
    };
    Page _readPage;
    std::vector<Page> _unreadPages;  ///< The first few, for the log.
    std::size_t _pageCount = 0;
    bool _binary = false;
};

}  // namespace engine
