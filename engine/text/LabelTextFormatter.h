#pragma once

#include <string>
#include <vector>

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/platform/FontDefinition.h"
#include "engine/text/fonts/FontLetterDefinition.h"

namespace engine {

class FontAtlas;

/// What a label asks of the layout.
struct TextFormat {
    TextHAlignment horizontal = TextHAlignment::LEFT;
    TextVAlignment vertical = TextVAlignment::TOP;
    unsigned width = 0;           ///< Points; 0 fits the text.
    unsigned height = 0;          ///< Points; 0 fits the text.
    unsigned maxLineWidth = 0;    ///< Points; 0 never wraps.
    float lineHeight = 0;         ///< Pixels.
    float additionalKerning = 0;  ///< Pixels.
    bool lineBreakWithoutSpace = false;
    bool clipMargin = false;
    float scaleX = 1;  ///< Lines wrap by their width as scaled.
    float contentScaleFactor = 1;

    bool operator==(const TextFormat&) const = default;
};

struct LetterInfo {
    FontLetterDefinition definition;  ///< Not valid for line breaks and missing letters.
    Vec2 position;                    ///< The top left corner, in points.
    int atlasIndex = 0;               ///< The letter's place among the quads of its page.
    float pen = 0;                    ///< Pixels from the line's start to the pen before the letter's kerning.
    int kerning = 0;                  ///< Pixels, with the letter before.
};

struct TextLayout {
    std::u16string text;              ///< Wrapping inserts line feeds and drops missing letters.
    bool wrapped = false;             ///< Wrapping has rewritten the text since it was last set.
    std::vector<LetterInfo> letters;  ///< One for each unit of the text, up to the last line that fits.
    Size contentSize;
    // What the letters were placed for.
    const FontAtlas* atlas = nullptr;
    TextFormat format;
    float advanceWidth = 0;  ///< Pixels, before the room for a last glyph wider than its advance.

    /// A final line feed starts no line.
    int lineCount() const;
};

/// Places the letters of a text. Games position text by the sizes that result, so every truncation here matters.
class LabelTextFormatter {
public:
    LabelTextFormatter(const FontAtlas& atlas, const TextFormat& format, TextLayout& layout)
        : _atlas(atlas), _format(format), _layout(layout) {}

    /// Places, wraps and aligns the layout's text. An empty text keeps the old content size.
    void layOut();
    /// Places the letters of a text that has changed only in letters of the same advance, kerning and page, on one
    /// line that is neither wrapped, aligned in a box nor cut to its ink, as `layOut` would, and answers their
    /// indices. Answers false, and changes nothing, where the text has to be laid out anew.
    bool replaceLetters(std::vector<std::size_t>& replaced);

private:
    void createStringSprites();
    void multilineText();
    void alignText();

    const FontAtlas& _atlas;
    const TextFormat& _format;
    TextLayout& _layout;
};

}  // namespace engine
