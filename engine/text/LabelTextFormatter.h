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
    float advanceWidth = 0;  ///< Pixels, before the room for a last glyph wider than its advance.
    double top = 0;          ///< Pixels from the bottom up to the first line's top.
    /// The letters are one line, each of them found, neither wrapped, boxed nor cut to their ink, and the atlas and
    /// format are those they were placed for: their letters can be replaced in place. The label clears it whenever
    /// it changes the atlas or the format.
    bool replaceable = false;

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
    /// Told of each letter that `replaceLetters` has placed anew.
    class Replaced {
    public:
        virtual void operator()(const LetterInfo& letter) = 0;

    protected:
        ~Replaced() = default;
    };

    /// Places the letters of a text that has changed only in letters of the same advance, kerning and page, in a
    /// layout that is still replaceable, as `layOut` would, telling `replaced` of each as it goes. Answers false
    /// where the text has to be laid out anew, which places every letter again.
    bool replaceLetters(Replaced& replaced);

private:
    /// Answers whether every letter was found, none of them a line feed.
    bool createStringSprites();
    void multilineText();
    void alignText();

    const FontAtlas& _atlas;
    const TextFormat& _format;
    TextLayout& _layout;
};

}  // namespace engine
