#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FontDefinition.h"
#include "engine/text/fonts/FontAtlas.h"
#include "engine/text/fonts/FontLetterDefinition.h"

namespace engine {

/// What a label asks of the layout. What the layout of a changed text reads comes first.
struct TextFormat {
    float contentScaleFactor = 1;
    unsigned maxLineWidth = 0;  ///< Points; 0 never wraps.
    bool clipMargin = false;
    bool lineBreakWithoutSpace = false;
    TextHAlignment horizontal = TextHAlignment::LEFT;
    TextVAlignment vertical = TextVAlignment::TOP;
    unsigned width = 0;           ///< Points; 0 fits the text.
    unsigned height = 0;          ///< Points; 0 fits the text.
    float lineHeight = 0;         ///< Pixels.
    float additionalKerning = 0;  ///< Pixels.
    float scaleX = 1;             ///< Lines wrap by their width as scaled.

    bool operator==(const TextFormat&) const = default;
};

/// A letter as the layout placed it: half a line, as a changing text reads and writes a few of them.
struct LetterInfo {
    /// The atlas's, which keeps it as long as the atlas lives; null for line breaks and letters that it lacks.
    const FontLetterDefinition* definition = nullptr;
    Vec2 position;       ///< The top left corner, in points.
    int atlasIndex = 0;  ///< The letter's place among the quads of its page.
    float pen = 0;       ///< Pixels from the line's start to the pen before the letter's kerning.
    int kerning = 0;     ///< Pixels, with the letter before.
    /// The page of its definition, which stays readable when the atlas is gone; `kNoPage` where that has none.
    uint16_t page = 0;
    bool valid = false;  ///< Drawn: its definition is a valid one, and no caller has taken its quad away.

    static constexpr uint16_t kNoPage = UINT16_MAX;
    static uint16_t pageOf(const FontLetterDefinition& definition) {
        const int page = definition.textureID;
        return page < 0 || page >= kNoPage ? kNoPage : static_cast<uint16_t>(page);
    }
};
static_assert(sizeof(LetterInfo) == 32);

/// Where the letters of a text lie. Its text is kept apart, by whoever keeps the layout, as a new text rarely needs it.
struct TextLayout {
    /// The units before this one are still those that the letters were placed for.
    size_t changedFrom = 0;
    bool wrapped = false;  ///< Wrapping has rewritten the text since it was last set.
    /// The letters are one line, each of them found, neither wrapped, boxed nor cut to their ink, and the atlas and
    /// format are those they were placed for: their letters can be replaced in place. The label clears it whenever
    /// it changes the atlas or the format.
    bool replaceable = false;
    float advanceWidth = 0;           ///< Pixels, before the room for a last glyph wider than its advance.
    std::vector<LetterInfo> letters;  ///< One for each unit of the text, up to the last line that fits.
    Size contentSize;
    double top = 0;  ///< Pixels from the bottom up to the first line's top.
};

/// A final line feed starts no line.
int lineCountOf(std::u16string_view text);

/// Places the letters of a text. Games position text by the sizes that result, so every truncation here matters.
class LabelTextFormatter {
public:
    /// Wrapping inserts line feeds into `text` and drops missing letters.
    LabelTextFormatter(const FontAtlas& atlas, const TextFormat& format, TextLayout& layout, std::u16string& text)
        : _atlas(atlas), _format(format), _layout(layout), _text(text) {}

    /// Places, wraps and aligns the text. An empty text keeps the old content size.
    void layOut();
    /// Places the letters of a text that has changed only in letters of the same advance, kerning and page, in a
    /// layout that is still replaceable, as `layOut` would, calling `replaced` with each as it goes. Answers false
    /// where the text has to be laid out anew, which places every letter again. `units` is the text, as UTF-16
    /// units or as bytes that are its units one for one, and may be ahead of the one given to the constructor.
    /// Inlined into the caller, so that what `replaced` keeps stays in registers.
    template <class Units, class Replaced>
    [[gnu::always_inline]] bool replaceLetters(Units units, Replaced replaced);

private:
    /// Answers whether every letter was found, none of them a line feed.
    bool createStringSprites();
    void multilineText();
    void alignText();

    /// The top left corner of a letter, in points. One that the atlas lacks keeps the size of the one before it.
    static Vec2 placeOf(const FontLetterDefinition& letter, bool known, float pen, int kerning, double penY,
                        float scale) {
        const int offsetY = known ? static_cast<int>(letter.offsetY) : -1;
        const float x = pen + static_cast<float>(static_cast<int>(letter.offsetX)) + static_cast<float>(kerning);
        return {x / scale, static_cast<float>(penY - offsetY) / scale};
    }

    /// Room for a last glyph that is wider than its advance.
    static float withLastGlyph(float width, int advance, float glyphWidth, float scale) {
        const float lastWidth = glyphWidth * scale;
        return static_cast<float>(advance) < lastWidth ? width - static_cast<float>(advance) + lastWidth : width;
    }

    static char16_t unitOf(char16_t unit) { return unit; }
    static char16_t unitOf(char byte) { return static_cast<unsigned char>(byte); }

    const FontAtlas& _atlas;
    const TextFormat& _format;
    TextLayout& _layout;
    std::u16string& _text;
};

template <class Units, class Replaced>
[[gnu::always_inline]] inline bool LabelTextFormatter::replaceLetters(Units text, Replaced replaced) {
    const std::span<LetterInfo> letters = _layout.letters;
    if (!_layout.replaceable || letters.size() != text.size()) return false;
    // Every letter of a replaceable layout has its definition. None of the letters is a line feed, and a new one
    // starts a line, even in a font that has a letter for it. Only the pairs that a new letter belongs to can kern
    // otherwise than they did; a pair of two new letters is looked up once, for the first of them.
    const Font::KerningLookup kerning(*_atlas.getFont());
    const float scale = _format.contentScaleFactor;
    size_t next = 0;  // The letter after the last one replaced.
    for (size_t i = _layout.changedFrom; i < text.size(); ++i) {
        LetterInfo& old = letters[i];
        const char16_t unit = unitOf(text[i]);
        if (unit == old.definition->character) continue;
        const FontLetterDefinition* letter = _atlas.findLetter(unit);
        if (unit == u'\n' || !letter || !letter->valid || letter->xAdvance != old.definition->xAdvance ||
            letter->textureID != old.definition->textureID ||
            (i > 0 && i != next && kerning(unitOf(text[i - 1]), unit) != old.kerning) ||
            (i + 1 < text.size() && kerning(unit, unitOf(text[i + 1])) != letters[i + 1].kerning)) {
            return false;
        }
        old.definition = letter;
        old.position = placeOf(*letter, true, old.pen, old.kerning, _layout.top, scale);
        replaced(old);
        next = i + 1;
    }
    if (next == text.size()) {
        const FontLetterDefinition& last = *letters.back().definition;
        _layout.contentSize.width = withLastGlyph(_layout.advanceWidth, last.xAdvance, last.width, scale) / scale;
    }
    _layout.changedFrom = text.size();
    return true;
}

}  // namespace engine
