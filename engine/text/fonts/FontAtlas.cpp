#include "engine/text/fonts/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/text/fonts/FontAtlasCache.h"
#include "engine/text/fonts/FontFreeType.h"

namespace engine {

/// A page and the copy of its pixels that glyphs are written into, left to right in rows one line apart.
class FontAtlas::Canvas {
public:
    struct Place {
        int x;
        float y;
    };

    explicit Canvas(bool outlined)
        : _rowBytes(size_t{kPageSize} * (outlined ? 2 : 1)),
          _pixels(_rowBytes * kPageSize),
          _texture(makeRef<Texture2D>()) {
        _texture->initWithData(_pixels.data(), _pixels.size(), outlined ? PixelFormat::AI88 : PixelFormat::A8,
                               kPageSize, kPageSize, Size(kPageSize, kPageSize));
    }

    Texture2D* texture() const { return _texture; }
    std::span<uint8_t> pixels() { return _pixels; }

    /// Where a glyph of this size goes; nothing when the page is full. A new row begins one line below the last, and
    /// the page is full when a new row would reach its bottom.
    std::optional<Place> reserve(int width, int height, float lineHeight) {
        if (_pen.x + width > kPageSize) {
            _pen = {0, _pen.y + rowHeight(lineHeight)};
            _tallest = 0;
            if (_pen.y + std::max(lineHeight, static_cast<float>(height)) >= kPageSize) return std::nullopt;
        } else if (_pen.y + static_cast<float>(height) > kPageSize) {
            return std::nullopt;
        }
        const Place place = _pen;
        _pen.x += width + kGap;
        _tallest = std::max(_tallest, height);
        if (!_firstChangedRow) _firstChangedRow = static_cast<int>(place.y);
        return place;
    }

    /// A glyph without ink still takes a pixel of the row.
    void skip() { _pen.x += kGap; }

    /// Uploads the rows written since the last upload, down to the bottom of the current row.
    void uploadChanges(float lineHeight) {
        if (!_firstChangedRow) return;
        const int top = *std::exchange(_firstChangedRow, std::nullopt);
        const int bottom = std::min(kPageSize, static_cast<int>(std::ceil(_pen.y + rowHeight(lineHeight))));
        _texture->updateWithData(&_pixels[static_cast<size_t>(top) * _rowBytes], 0, top, kPageSize, bottom - top);
    }

private:
    static constexpr int kGap = 1;  ///< Keeps filtering from picking up a neighbour.

    /// A row is one line tall, unless a glyph in it reaches further: rows never overlap.
    float rowHeight(float lineHeight) const { return std::max(lineHeight, static_cast<float>(_tallest)); }

    size_t _rowBytes;
    std::vector<uint8_t> _pixels;
    RefPtr<Texture2D> _texture;
    Place _pen{0, 0};
    int _tallest = 0;  ///< The tallest glyph of the current row.
    std::optional<int> _firstChangedRow;
};

FontAtlas::FontAtlas(Font& font) : _font(&font), _scalableFont(dynamic_cast<FontFreeType*>(&font)) {
    if (!_scalableFont) return;
    _commonLineHeight = static_cast<float>(font.getFontMaxHeight()) + 2 * _scalableFont->getOutlineSize();
    startPage();
}

FontAtlas::~FontAtlas() = default;

void FontAtlas::addLetterDefinition(const FontLetterDefinition& letter) {
    const FontLetterDefinition& stored = _letters[letter.character] = letter;
    if (letter.character < kDirectLetters) _directLetters[letter.character] = &stored;
}

bool FontAtlas::getLetterDefinitionForChar(char16_t character, FontLetterDefinition& letter) const {
    const FontLetterDefinition* found = findLetter(character);
    if (!found) {
        letter.valid = false;
        return false;
    }
    letter = *found;
    return true;
}

bool FontAtlas::prepareLetterDefinitions(std::u16string_view text) {
    if (!_scalableFont) return false;
    for (const char16_t character : text) {
        if (!findLetter(character)) addLetterDefinition(rasterise(character));
    }
    _canvas->uploadChanges(_commonLineHeight);
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, size_t page) {
    if (page >= _pages.size()) _pages.resize(page + 1);
    _pages[page] = texture;
}

void FontAtlas::purgeTexturesAtlas() {
    if (!_scalableFont || _pages.size() <= 1) return;
    const RefPtr<FontAtlas> self(this);
    FontAtlasCache::forget(this);

    // Users are told directly: the dispatcher is switched off during transitions, and scripts can clear it.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchCustomEvent(kPurgeEvent, this);
    while (!_users.empty()) {
        User* user = *_users.begin();
        removeUser(user);
        user->onAtlasPurged();
    }
    dispatcher->dispatchCustomEvent(kResetEvent, this);
}

FontLetterDefinition FontAtlas::rasterise(char16_t character) {
    FontLetterDefinition letter{.character = character};
    const std::optional<Glyph> glyph = _scalableFont->getGlyphBitmap(character);
    if (!glyph || glyph->pixels.empty()) {
        _canvas->skip();
        letter.xAdvance = glyph ? glyph->advance : 0;
        letter.valid = letter.xAdvance != 0;
        return letter;
    }

    // The bitmap can be larger than the metrics say; it takes its true room, while the layout goes by the metrics.
    const int margin = _scalableFont->isDistanceFieldEnabled() ? FontFreeType::DistanceMapSpread : 0;
    const int width = glyph->metrics.width + 2 * margin;
    const int height = glyph->metrics.height + 2 * margin;
    const int roomX = std::max(width, glyph->width + 2 * margin);
    const int roomY = std::max(height, glyph->height + 2 * margin);
    if (roomX > kPageSize || roomY > kPageSize) {
        _scalableFont->reportOversized(character);
        _canvas->skip();
        letter.xAdvance = glyph->advance;
        letter.valid = letter.xAdvance != 0;
        return letter;
    }

    std::optional<Canvas::Place> place = _canvas->reserve(roomX, roomY, _commonLineHeight);
    if (!place) {
        _canvas->uploadChanges(_commonLineHeight);
        startPage();
        place = _canvas->reserve(roomX, roomY, _commonLineHeight);
    }
    _scalableFont->renderCharAt(_canvas->pixels(), place->x, static_cast<int>(place->y), *glyph);

    const float scale = Director::getInstance()->getContentScaleFactor();
    const int ascender = _scalableFont->getFontAscender();
    const int belowBaseline = static_cast<int>(_commonLineHeight - static_cast<float>(ascender));
    letter.U = static_cast<float>(place->x) / scale;
    letter.V = place->y / scale;
    letter.width = static_cast<float>(width) / scale;
    letter.height = static_cast<float>(height) / scale;
    letter.offsetX = static_cast<float>(margin + glyph->metrics.left);
    letter.offsetY = static_cast<float>(ascender + glyph->metrics.top - margin);
    letter.textureID = static_cast<int>(_pages.size() - 1);
    letter.valid = true;
    letter.xAdvance = glyph->advance;
    letter.clipBottom = belowBaseline - (height + glyph->metrics.top + margin);
    return letter;
}

void FontAtlas::startPage() {
    _canvas = std::make_unique<Canvas>(_scalableFont->getOutlineSize() > 0);
    _pages.emplace_back(_canvas->texture());
}

}  // namespace engine
