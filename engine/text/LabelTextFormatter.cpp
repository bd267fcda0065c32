#include "engine/text/LabelTextFormatter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"

namespace engine {
namespace {

/// The lines' extent in pixels. Doubles, so that stepping down line by line never loses the last one to rounding.
struct VerticalExtent {
    double top;
    double height;
};

/// A letter as a log line names it: its UTF-8, escaped. Half of a surrogate pair shows as the bytes it would take.
std::string shownLetter(char16_t letter) {
    std::string utf8;
    if (letter < 0x80) {
        utf8 += static_cast<char>(letter);
    } else if (letter < 0x800) {
        utf8 += static_cast<char>(0xC0 | (letter >> 6));
        utf8 += static_cast<char>(0x80 | (letter & 0x3F));
    } else {
        utf8 += static_cast<char>(0xE0 | (letter >> 12));
        utf8 += static_cast<char>(0x80 | ((letter >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (letter & 0x3F));
    }
    return printable(utf8);
}

VerticalExtent verticalExtent(const TextFormat& format, int lineCount) {
    const double lineHeight = format.lineHeight;
    double lines = lineHeight * lineCount;
    if (format.height == 0) return {lines, lines};

    const double box = static_cast<float>(format.height) * format.contentScaleFactor;
    if (lines > box) lines = lineHeight * std::trunc(box / lineHeight);
    switch (format.vertical) {
        case TextVAlignment::TOP: return {box, box};
        case TextVAlignment::CENTER: return {(box + lines) / 2, box};
        default: return {lines, box};
    }
}

/// The empty pixels above the first line and below the last one that has ink.
struct Margins {
    int top = 0;
    int bottom = 0;
    bool firstLine = true;
    bool lineHasInk = false;

    void add(const FontLetterDefinition& letter, int offsetY) {
        if (letter.height <= 0) return;
        bottom = lineHasInk ? std::min(bottom, letter.clipBottom) : letter.clipBottom;
        if (firstLine) top = lineHasInk ? std::min(top, offsetY) : offsetY;
        lineHasInk = true;
    }

    void startLine() { firstLine = lineHasInk = false; }

    void cutFrom(TextLayout& layout, float& height, float scale) const {
        height -= std::trunc(static_cast<float>(top + bottom) / scale) * scale;
        for (LetterInfo& letter : layout.letters) {
            letter.position.y -= static_cast<float>(bottom) / scale;
        }
    }
};

/// Rewrites a text, letter by letter, with line feeds where its lines would grow too wide.
class LineBreaker {
public:
    explicit LineBreaker(const TextFormat& format) : _format(format) {}

    /// Answers false when the letter must be offered again, for the new line that it has caused.
    bool add(char16_t unit, const LetterInfo& letter) {
        if (!_wordStart) _wordStart = _format.scaleX * letter.position.x;
        if (!_lineStart) _lineStart = _wordStart;

        if (StringUtils::isUnicodeSpace(unit)) {
            _word.push_back(unit);
            endWord();
        } else if (!_word.empty() && StringUtils::isCJKUnicode(_word.back()) && !StringUtils::isCJKUnicode(unit)) {
            endWord();
            _word.push_back(unit);
        } else if (!overflows(letter)) {
            _word.push_back(unit);
        } else if (_format.lineBreakWithoutSpace || StringUtils::isCJKUnicode(unit)) {
            return breakAtLetter(unit);
        } else {
            _word.push_back(unit);
            breakBeforeWord();
        }
        return true;
    }

    void endLine() {
        StringUtils::trimUTF16Vector(_word);
        _word.push_back(u'\n');
        endWord();
        _lineStart.reset();
    }

    std::u16string finish() {
        endWord();
        return {_output.begin(), _output.end()};
    }

private:
    bool overflows(const LetterInfo& letter) const {
        const float right = _format.scaleX * (letter.position.x + letter.definition->width);
        return right - *_lineStart > static_cast<float>(_format.maxLineWidth);
    }

    void endWord() {
        _output.insert(_output.end(), _word.begin(), _word.end());
        _word.clear();
        _wordStart.reset();
    }

    bool breakAtLetter(char16_t unit) {
        StringUtils::trimUTF16Vector(_word);
        const bool taken = _word.empty();  // Otherwise a letter wider than the line would never be placed.
        if (taken) _word.push_back(unit);
        endLine();
        return taken;
    }

    void breakBeforeWord() {
        StringUtils::trimUTF16Vector(_output);
        if (!_output.empty()) _output.push_back(u'\n');
        _lineStart.reset();
    }

    const TextFormat& _format;
    std::vector<char16_t> _output;
    std::vector<char16_t> _word;
    std::optional<float> _wordStart;
    std::optional<float> _lineStart;
};

/// The kerning of each letter with the one before it, in one buffer for all layouts, which keeps its capacity: a label
/// whose text changes every frame allocates nothing.
const std::vector<int>& kerningsOf(const FontAtlas& atlas, std::u16string_view text) {
    thread_local std::vector<int> kernings;
    atlas.getFont()->getHorizontalKerningForTextUTF16(text, kernings);
    return kernings;
}

float alignmentShift(TextHAlignment alignment, float boxWidth, float lineWidth) {
    switch (alignment) {
        case TextHAlignment::CENTER: return boxWidth / 2 - lineWidth / 2;
        case TextHAlignment::RIGHT: return boxWidth - lineWidth;
        default: return 0;
    }
}

}  // namespace

int lineCountOf(std::u16string_view text) {
    return text.empty() ? 0 : 1 + static_cast<int>(std::count(text.begin(), text.end() - 1, u'\n'));
}

void LabelTextFormatter::layOut() {
    bool allFound = createStringSprites();
    if (_format.maxLineWidth > 0 && _layout.contentSize.width > static_cast<float>(_format.maxLineWidth)) {
        multilineText();
        allFound = createStringSprites();
    }
    if (_format.width > 0 || (_format.horizontal != TextHAlignment::LEFT && lineCountOf(_text) > 1)) alignText();
    _layout.replaceable = allFound && !_text.empty() && _layout.letters.size() == _text.size() && !_layout.wrapped &&
                          _format.maxLineWidth == 0 && _format.width == 0 && !_format.clipMargin;
    _layout.changedFrom = _text.size();
}

bool LabelTextFormatter::createStringSprites() {
    const std::u16string& text = _text;
    _layout.letters.clear();
    if (text.empty()) return false;

    const float scale = _format.contentScaleFactor;
    const std::vector<int>& kernings = kerningsOf(_atlas, text);
    const VerticalExtent extent = verticalExtent(_format, lineCountOf(_text));
    float penX = 0;
    double penY = extent.top;
    float width = 0;
    // The last letter that is not a line feed: its advance, -1 when the atlas lacks it, and its glyph's width.
    int lastAdvance = 0;
    float lastWidth = 0;
    Margins margins;
    FontLetterDefinition letter;  // A missing letter keeps the size of the one before it.
    bool allFound = true;

    for (size_t i = 0; i < text.size(); ++i) {
        const FontLetterDefinition* found = _atlas.findLetter(text[i]);
        const bool known = found != nullptr;
        if (known) {
            letter = *found;
        } else {
            letter.valid = false;
        }
        const int advance = known ? letter.xAdvance : -1;
        if (text[i] == u'\n') {
            allFound = false;
            _layout.letters.emplace_back();
            penY -= _format.lineHeight;
            if (penY < _format.lineHeight) break;
            penX = 0;
            margins.startLine();
            continue;
        }

        if (_format.clipMargin) margins.add(letter, known ? static_cast<int>(letter.offsetY) : -1);
        _layout.letters.push_back({found, placeOf(letter, known, penX, kernings[i], penY, scale), 0, penX, kernings[i],
                                   LetterInfo::pageOf(letter), letter.valid});
        lastAdvance = advance;
        lastWidth = letter.width;
        if (!letter.valid) {
            allFound = false;
            log("WARNING: can't find letter definition in font file for letter: %s", shownLetter(text[i]).c_str());
            continue;
        }
        const float right = penX + (static_cast<float>(kernings[i]) + static_cast<float>(advance));
        width = std::max(width, right);
        penX = right + _format.additionalKerning;
    }

    // A last letter that the atlas lacks adds the previous glyph's width and 1; shipped layouts are tuned to this. A
    // line feed is never drawn, so one at the end, wrapping's included, leaves the width to the letter before it.
    _layout.advanceWidth = width;
    _layout.top = extent.top;
    width = withLastGlyph(width, lastAdvance, lastWidth, scale);
    auto height = static_cast<float>(extent.height);
    if (_format.clipMargin) margins.cutFrom(_layout, height, scale);
    _layout.contentSize = Size(width / scale, height / scale);
    return allFound;
}

void LabelTextFormatter::multilineText() {
    LineBreaker breaker(_format);
    for (size_t i = 0; i < _layout.letters.size();) {
        const char16_t unit = _text[i];
        const LetterInfo& letter = _layout.letters[i];
        if (unit == u'\n') {
            breaker.endLine();
        } else if (letter.valid && !breaker.add(unit, letter)) {
            continue;
        }
        ++i;
    }
    _text = breaker.finish();
    _layout.wrapped = true;
}

void LabelTextFormatter::alignText() {
    Size& size = _layout.contentSize;
    size.width = std::max(size.width, static_cast<float>(_format.width));

    const std::u16string& text = _text;
    std::vector<LetterInfo>& letters = _layout.letters;
    size_t first = 0;
    size_t count = 0;
    for (size_t i = 0; i <= letters.size(); ++i) {
        if (i < text.size() && text[i] != u'\n') {
            ++count;
            continue;
        }
        if (count > 0) {
            const LetterInfo& last = letters[first + count - 1];
            if (!last.valid) continue;  // Such a line is shifted together with the next.
            const float shift =
                alignmentShift(_format.horizontal, size.width, last.position.x + last.definition->width);
            for (size_t j = first; j < first + count; ++j) {
                letters[j].position.x += shift;
            }
        }
        first += count + 1;
        count = 0;
    }
}

}  // namespace engine
