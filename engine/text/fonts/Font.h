#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/text/fonts/TTFConfig.h"

namespace engine {

class FontAtlas;

/// A source of glyphs. A font lives inside the atlas that it makes.
class Font : public Ref {
public:
    /// Null when the font has nothing to draw with.
    virtual RefPtr<FontAtlas> createFontAtlas() = 0;
    /// Fills `kernings` with one entry, in pixels, for each unit of the text. The caller keeps the buffer, so that
    /// laying a text out again allocates nothing.
    void getHorizontalKerningForTextUTF16(std::u16string_view text, std::vector<int>& kernings) const;
    /// In pixels. A pair's kerning belongs to its second letter, as the layout moves that letter and the pen by it:
    /// the pair's letters come closer, and the letter before them stays where it was.
    virtual int getHorizontalKerning(char16_t /*first*/, char16_t /*second*/) const { return 0; }
    virtual int getFontMaxHeight() const { return 0; }

    /// The UTF-8 text of the characters to prepare in advance.
    virtual std::string getCurrentGlyphCollection() const;
    void setCurrentGlyphCollection(GlyphCollection glyphs, std::string_view customGlyphs = {});

protected:
    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;

private:
    std::string _customGlyphs;
};

}  // namespace engine
