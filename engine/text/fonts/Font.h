#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
    /// the pair's letters come closer, and the letter before them stays where it was. A pair of ASCII letters that
    /// the font has kept is read from its table.
    int getHorizontalKerning(char16_t first, char16_t second) const { return KerningLookup(*this)(first, second); }
    /// Looks pairs up as `getHorizontalKerning` does, for a caller that looks up several: where the kept pairs lie is
    /// read once. Pairs kept after it was made are looked up as any other.
    class KerningLookup {
    public:
        explicit KerningLookup(const Font& font)
            : _font(font), _kept(font._directKernings ? font._directKernings->data() : nullptr) {}

        int operator()(char16_t first, char16_t second) const {
            if (first < kDirectLetters && second < kDirectLetters && _kept) {
                const int16_t known = _kept[size_t{first} * kDirectLetters + second];
                if (known != kNotAsked) return known;
            }
            return _font.lookUpKerning(first, second);
        }

    private:
        const Font& _font;
        const int16_t* _kept;
    };
    virtual int getFontMaxHeight() const { return 0; }

    /// The UTF-8 text of the characters to prepare in advance.
    virtual std::string getCurrentGlyphCollection() const;
    void setCurrentGlyphCollection(GlyphCollection glyphs, std::string_view customGlyphs = {});

protected:
    /// Pairs of ASCII letters have a place each in the table, by their codes.
    static constexpr char16_t kDirectLetters = 128;

    /// The kerning of a pair that the table does not hold.
    virtual int lookUpKerning(char16_t /*first*/, char16_t /*second*/) const { return 0; }
    /// Keeps the kerning of a pair of ASCII letters that fits the table, which is made with the first.
    void keepKerning(char16_t first, char16_t second, int kerning) const;

    GlyphCollection _usedGlyphs = GlyphCollection::ASCII;

private:
    static constexpr int16_t kNotAsked = INT16_MIN;
    using DirectKernings = std::array<int16_t, size_t{kDirectLetters} * kDirectLetters>;

    std::string _customGlyphs;
    mutable std::unique_ptr<DirectKernings> _directKernings;  ///< Made when the first pair is kept.
};

}  // namespace engine
