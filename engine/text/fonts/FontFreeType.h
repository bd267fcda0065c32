#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/text/fonts/Font.h"

namespace engine {

/// A rasterised character. All measures are pixels.
struct Glyph {
    /// Where the font says the ink lies, from the pen, with y growing downwards.
    struct Metrics {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    Metrics metrics;
    int advance = 0;
    int width = 0;
    int height = 0;
    /// Rows of coverage from the top, empty without ink. With an outline each pixel is two bytes: outline, fill.
    std::vector<uint8_t> pixels;
};

/// A TrueType or OpenType font at one size, drawn plain, with an outline or as a distance field.
class FontFreeType : public Font {
public:
    /// How far a distance field reaches beyond its glyph, in pixels.
    static constexpr int DistanceMapSpread = 3;

    /// Sizes are in points. Null when the file cannot be opened as a Unicode font of that size.
    static RefPtr<FontFreeType> create(const std::string& fontFile, int fontSize,
                                       GlyphCollection glyphs = GlyphCollection::DYNAMIC,
                                       std::string_view customGlyphs = {}, bool distanceFieldEnabled = false,
                                       int outline = 0);
    /// Closes the library, at once or with the last font that is still using it.
    static void shutdownFreeType();

    FontFreeType(bool distanceFieldEnabled, int outline);
    ~FontFreeType() override;

    bool createFontObject(const std::string& fontFile, int fontSize);
    RefPtr<FontAtlas> createFontAtlas() override;
    int getFontMaxHeight() const override;
    virtual int getFontAscender() const;

    bool isDistanceFieldEnabled() const { return _distanceFieldEnabled; }
    /// In pixels.
    float getOutlineSize() const { return _outlineSize; }

    /// Nothing when the font lacks the character. One larger than an atlas page keeps its advance but has no pixels.
    std::optional<Glyph> getGlyphBitmap(char16_t character);
    /// Logs that a letter is larger than an atlas page, naming the font and its size.
    void reportOversized(char16_t character) const;
    /// Writes a glyph, or its distance field, into an atlas page that has room for it at that place.
    void renderCharAt(std::span<uint8_t> page, int x, int y, const Glyph& glyph) const;

private:
    struct Face;

    /// A pair of letters that the font has been asked to kern.
    struct KernedPair {
        static constexpr uint32_t kNone = UINT32_MAX;
        uint32_t letters = kNone;  ///< The first in the high half.
        int kerning = 0;
    };

    /// Pairs of ASCII letters are kept in the font's table; the others share slots by their hash.
    int lookUpKerning(char16_t first, char16_t second) const override;
    bool addOutline(unsigned glyphIndex, Glyph& glyph);
    int askKerning(char16_t first, char16_t second) const;

    std::unique_ptr<Face> _face;
    /// FreeType takes long to find a pair's kerning, and texts that change every frame ask for the same few pairs.
    /// A pair that finds its slot taken is asked for anew; the digits of a score would keep taking each other's.
    mutable std::array<KernedPair, 512> _kernedPairs;
    float _outlineSize;
    bool _distanceFieldEnabled;
    bool _kerns = false;  ///< The font has pairs to kern; without them no pair is looked up.
};

}  // namespace engine
