/*
 * Holds what fonts share: kerning for a whole text, a table of kept ASCII pairs, and the choice of
 * characters to prepare in advance.
 */
#include "engine/text/fonts/Font.h"

#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

std::string characters(char16_t first, char16_t last) {
    std::u16string units;
    // `last` must stay below 0xFFFF, or the counter would wrap to 0 and the loop would not end.
    for (char16_t unit = first; unit <= last; ++unit) {
        units += unit;
    }
    std::string text;
    StringUtils::UTF16ToUTF8(units, text);
    return text;
}

}  // namespace

void Font::getHorizontalKerningForTextUTF16(std::u16string_view text, std::vector<int>& kernings) const {
    // The first entry stays 0, since a pair's kerning goes to its second letter: "AVA" gets 0,
    // then AV, then VA.
    kernings.assign(text.size(), 0);
    for (size_t i = 1; i < text.size(); ++i) {
        kernings[i] = getHorizontalKerning(text[i - 1], text[i]);
    }
}

void Font::keepKerning(char16_t first, char16_t second, int kerning) const {
    // `kNotAsked` marks an empty place in the table, so a kerning that low cannot be kept.
    if (first >= kDirectLetters || second >= kDirectLetters || kerning <= kNotAsked || kerning > INT16_MAX) return;
    if (!_directKernings) {
        _directKernings = std::make_unique<DirectKernings>();
        _directKernings->fill(kNotAsked);
    }
    (*_directKernings)[size_t{first} * kDirectLetters + second] = static_cast<int16_t>(kerning);
}

std::string Font::getCurrentGlyphCollection() const {
    switch (_usedGlyphs) {
        case GlyphCollection::NEHE: return characters(u'!', u'~') + ' ';
        case GlyphCollection::ASCII: return "\"!" + characters(u'#', u'~') + characters(0xA1, 0xFE) + ' ';
        default: return _customGlyphs;
    }
}

void Font::setCurrentGlyphCollection(GlyphCollection glyphs, std::string_view customGlyphs) {
    _usedGlyphs = glyphs;
    _customGlyphs = customGlyphs;
}

}  // namespace engine
