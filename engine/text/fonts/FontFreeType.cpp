/*
 * Rasterises the glyphs of scalable fonts with FreeType. createFontObject opens the font file into
 * a Face, which every later call needs. getGlyphBitmap then loads and renders one character,
 * adding a stroked border when the font has an outline, and renderCharAt copies such a glyph onto
 * an atlas page, as a distance map if asked for. The library and the file's bytes are shared among
 * fonts and live as long as any Face that uses them.
 */
#include "engine/text/fonts/FontFreeType.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_STROKER_H

#include <algorithm>
#include <unordered_map>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/text/fonts/DistanceMap.h"
#include "engine/text/fonts/FontAtlas.h"

namespace engine {
namespace {

// FreeType measures in 26.6 fixed point, in units of 1/64 pixel.
constexpr int kUnitsPerPixel = 64;
// At 72 dots per inch a point is exactly one pixel, so sizes given to FreeType are pixel sizes.
constexpr int kDotsPerInch = 72;

using Library = std::shared_ptr<FT_LibraryRec_>;

Library& currentLibrary() {
    static Library library;
    return library;
}

// Starts the library on first use, and again if a font is made after a shutdown. Null when
// FreeType does not start; nothing is stored then, so a later call tries again.
Library openLibrary() {
    if (FT_Library library = nullptr; !currentLibrary() && FT_Init_FreeType(&library) == 0) {
        currentLibrary() = Library(library, FT_Done_FreeType);
        Director::getInstance()->addHook(Director::Hook::Shutdown, &currentLibrary(), FontFreeType::shutdownFreeType);
    }
    return currentLibrary();
}

/// All fonts of one file share its bytes.
std::shared_ptr<const Data> fontBytes(const std::string& fontFile) {
    static std::unordered_map<std::string, std::weak_ptr<const Data>> files;
    // Clearing out dead entries first means that whatever is found below can still be locked. It
    // also forgets a file that could not be read once its failed Face is gone, so that the file is
    // tried again.
    std::erase_if(files, [](const auto& entry) { return entry.second.expired(); });
    if (const auto found = files.find(fontFile); found != files.end()) return found->second.lock();
    auto bytes = std::make_shared<const Data>(FileUtils::getInstance()->getDataFromFile(fontFile));
    files.emplace(fontFile, bytes);
    return bytes;
}

// Rounds down, also below zero: 100 units become 1 pixel, and -100 become -2.
int wholePixels(FT_Pos units) {
    constexpr FT_Pos kLimit = 1 << 24;  // A damaged font can claim anything; sums of these still fit an int.
    return static_cast<int>(std::clamp(units >> 6, -kLimit, kLimit));
}

/// Only the pixels of the result are filled in.
Glyph copyBitmap(const FT_Bitmap& bitmap) {
    Glyph glyph;
    const bool oneBit = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    // An unsupported layout gives a glyph without pixels, which addOutline treats like a space.
    if (!bitmap.buffer || bitmap.pitch < 0 || !(oneBit || bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)) return glyph;

    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.pixels.reserve(size_t{bitmap.width} * bitmap.rows);
    for (ptrdiff_t y = 0; y < glyph.height; ++y) {
        // Rows are pitch bytes apart, which can be more than the width because of padding.
        const uint8_t* row = bitmap.buffer + y * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            // One-bit rows hold eight pixels per byte, the leftmost in the highest bit: pixel 10
            // is bit 0x20 of byte 1.
            glyph.pixels.push_back(!oneBit ? row[x] : (row[x / 8] & (0x80 >> x % 8)) ? 255 : 0);
        }
    }
    return glyph;
}

/// Copies one-byte pixels into the middle of one channel of a two-byte image.
void centreInChannel(const Glyph& source, Glyph& target, int channel) {
    // The source must not be larger than the target, or pixels would land outside it. A 6 pixel
    // source in a 10 pixel target starts at column 2; when the difference is odd, the extra pixel
    // falls on the right or at the bottom.
    const int left = (target.width - source.width) / 2;
    const int top = (target.height - source.height) / 2;
    auto pixel = source.pixels.begin();
    for (int y = top; y < top + source.height; ++y) {
        for (int x = left; x < left + source.width; ++x) {
            target.pixels[static_cast<size_t>((y * target.width + x) * 2 + channel)] = *pixel++;
        }
    }
}

// Nothing is checked against the page, so the caller must choose a place where the whole image
// fits. The pixels must be complete rows; an empty image copies nothing.
void copyToPage(std::span<const uint8_t> pixels, int width, int bytesPerPixel, std::span<uint8_t> page, int x, int y) {
    const auto rowBytes = static_cast<size_t>(width * bytesPerPixel);
    for (; !pixels.empty(); pixels = pixels.subspan(rowBytes), ++y) {
        // With 2 bytes per pixel, x 3 and y 2 start at byte (2 * 512 + 3) * 2 = 2054.
        std::ranges::copy(pixels.first(rowBytes), page.begin() + (y * FontAtlas::kPageSize + x) * bytesPerPixel);
    }
}

/// The outline in a glyph slot, grown by a stroker's radius and filled.
std::optional<Glyph> strokedBorder(FT_GlyphSlot slot, FT_Stroker stroker) {
    struct Owner {
        FT_Glyph glyph = nullptr;
        ~Owner() { FT_Done_Glyph(glyph); }
    } source, border;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Get_Glyph(slot, &source.glyph) != 0) return std::nullopt;
    FT_Glyph stroked = source.glyph;
    // Stroking replaces the pointer only when it succeeds, and leaves the source glyph alive.
    // Until then `stroked` is still the source, so `border` takes ownership only afterwards;
    // otherwise one glyph would be freed twice.
    if (FT_Glyph_StrokeBorder(&stroked, stroker, /*inside*/ false, /*destroy*/ false) != 0) return std::nullopt;
    border.glyph = stroked;

    FT_BBox box;
    FT_Glyph_Get_CBox(stroked, FT_GLYPH_BBOX_GRIDFIT, &box);
    Glyph result;
    result.width = wholePixels(box.xMax - box.xMin);
    result.height = wholePixels(box.yMax - box.yMin);
    // Checked before allocating, so a damaged font or a huge outline cannot demand an enormous
    // buffer.
    if (result.width > FontAtlas::kPageSize || result.height > FontAtlas::kPageSize) return std::nullopt;
    // The buffer must start out as zeros, because FreeType draws the outline over what is there.
    result.pixels.resize(static_cast<size_t>(result.width * result.height));

    FT_Bitmap bitmap{};
    bitmap.rows = static_cast<unsigned>(result.height);
    bitmap.width = static_cast<unsigned>(result.width);
    bitmap.pitch = result.width;
    bitmap.buffer = result.pixels.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    FT_Outline* outline = &reinterpret_cast<FT_OutlineGlyph>(stroked)->outline;
    // The bitmap's corner is the origin, so the outline is moved there; otherwise parts with
    // negative coordinates would be cut off.
    FT_Outline_Translate(outline, -box.xMin, -box.yMin);
    if (FT_Outline_Get_Bitmap(slot->library, outline, &bitmap) != 0) return std::nullopt;
    return result;
}

}  // namespace

/// The library's objects for one font, and what must outlive them.
struct FontFreeType::Face {
    Library library;
    std::shared_ptr<const Data> bytes;
    FT_Face handle = nullptr;
    FT_Stroker stroker = nullptr;
    std::string file;  ///< As the font was asked for, for messages.
    int size = 0;

    ~Face() {
        if (stroker) FT_Stroker_Done(stroker);
        if (handle) FT_Done_Face(handle);
    }
};

RefPtr<FontFreeType> FontFreeType::create(const std::string& fontFile, int fontSize, GlyphCollection glyphs,
                                          std::string_view customGlyphs, bool distanceFieldEnabled, int outline) {
    auto font = makeRef<FontFreeType>(distanceFieldEnabled, outline);
    font->setCurrentGlyphCollection(glyphs, customGlyphs);
    return font->createFontObject(fontFile, fontSize) ? font : nullptr;
}

// Gives up only the shared reference. Each living Face holds its own, so FreeType really closes
// when the last of them is gone.
void FontFreeType::shutdownFreeType() {
    currentLibrary().reset();
}

// The outline is limited to a page's size and then converted to pixels: 2 points at a scale of 2
// are 4 pixels.
FontFreeType::FontFreeType(bool distanceFieldEnabled, int outline)
    : _outlineSize(static_cast<float>(std::clamp(outline, 0, FontAtlas::kPageSize)) *
                   Director::getInstance()->getContentScaleFactor()),
      _distanceFieldEnabled(distanceFieldEnabled && outline <= 0) {}

FontFreeType::~FontFreeType() = default;

// The Face stays local until every step has succeeded. An early return thus frees whatever was
// opened, and `_face` never holds a half-opened font.
bool FontFreeType::createFontObject(const std::string& fontFile, int fontSize) {
    auto face = std::make_unique<Face>();
    face->bytes = fontBytes(fontFile);
    face->library = openLibrary();
    face->file = fontFile;
    face->size = fontSize;
    if (!face->library) return false;
    if (face->bytes->isNull()) {
        logRefusal("Font", fontFile, "it is not found or empty");
        return false;
    }

    const float scale = Director::getInstance()->getContentScaleFactor();
    // A size of 24 at a content scale of 2 is 24 * 64 * 2 = 3072 units, or 48 pixels.
    const int size = numberCast<int>(static_cast<float>(fontSize) * kUnitsPerPixel * scale);
    const char* fault = nullptr;
    // Each step needs the one before it, so the chain stops at the first failure and reports only
    // that.
    if (FT_New_Memory_Face(face->library.get(), face->bytes->getBytes(), static_cast<FT_Long>(face->bytes->getSize()),
                           0, &face->handle) != 0) {
        fault = "it is not a font that FreeType reads";
    } else if (FT_Select_Charmap(face->handle, FT_ENCODING_UNICODE) != 0) {
        fault = "it has no Unicode character map";
    } else if (FT_Set_Char_Size(face->handle, size, size, kDotsPerInch, kDotsPerInch) != 0) {
        fault = "it has no glyphs of the size asked for";
    }
    if (fault) {
        logRefusal("Font", fontFile, fault);
        return false;
    }
    if (_outlineSize > 0) {
        if (FT_Stroker_New(face->library.get(), &face->stroker) != 0) return false;
        // The radius is in 1/64 pixel as well: an outline of 4 pixels is 256.
        FT_Stroker_Set(face->stroker, numberCast<int>(_outlineSize * kUnitsPerPixel), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }
    _kerns = FT_HAS_KERNING(face->handle);
    _face = std::move(face);
    return true;
}

RefPtr<FontAtlas> FontFreeType::createFontAtlas() {
    auto atlas = makeRef<FontAtlas>(*this);
    std::u16string text;
    // A DYNAMIC font starts with an empty atlas; the other collections are rasterised at once.
    if (_usedGlyphs != GlyphCollection::DYNAMIC && StringUtils::UTF8ToUTF16(getCurrentGlyphCollection(), text)) {
        atlas->prepareLetterDefinitions(text);
    }
    return atlas;
}

// Pairs below kDirectLetters are handed to keepKerning; the others are kept in a small table in
// which a new pair overwrites the old one in its slot.
int FontFreeType::lookUpKerning(char16_t first, char16_t second) const {
    if (!_kerns) return 0;
    if (first < kDirectLetters && second < kDirectLetters) {
        const int kerning = askKerning(first, second);
        keepKerning(first, second, kerning);
        return kerning;
    }
    // Both characters are packed into one key: 0x0416 and 0x0430 give 0x04160430.
    const uint32_t letters = static_cast<uint32_t>(first) << 16 | second;
    // The multiplication wraps at 32 bits, and the shift leaves the top 9, an index from 0 to 511.
    // The table needs at least 512 entries.
    KernedPair& known = _kernedPairs[(letters * 2654435761u) >> 23];
    // Different pairs can share a slot, so the stored key is compared; a clash costs another
    // question to FreeType, not a wrong answer.
    if (known.letters != letters) known = {letters, askKerning(first, second)};
    return known.kerning;
}

int FontFreeType::askKerning(char16_t first, char16_t second) const {
    FT_Face face = _face->handle;
    const FT_UInt left = FT_Get_Char_Index(face, first);
    const FT_UInt right = FT_Get_Char_Index(face, second);
    FT_Vector kerning;
    // Index 0 means that the font lacks the character. The vector is set only if FreeType
    // succeeds, and is read only then.
    const bool kerned = left && right && FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &kerning) == 0;
    return kerned ? wholePixels(kerning.x) : 0;
}

int FontFreeType::getFontMaxHeight() const {
    return _face ? wholePixels(_face->handle->size->metrics.height) : 0;
}

int FontFreeType::getFontAscender() const {
    return _face ? wholePixels(_face->handle->size->metrics.ascender) : 0;
}

// Answers nothing when the font lacks the character or FreeType fails. The slot belongs to the
// face and is overwritten by the next load, so everything needed from it is copied out before
// addOutline loads the glyph again.
std::optional<Glyph> FontFreeType::getGlyphBitmap(char16_t character) {
    const FT_UInt index = _face ? FT_Get_Char_Index(_face->handle, character) : 0;
    // Hinting fits shapes to the pixels of one size, which is of no use to a distance field that
    // is drawn at many sizes.
    const FT_Int32 flags = FT_LOAD_NO_AUTOHINT | (_distanceFieldEnabled ? FT_LOAD_NO_HINTING : 0);
    if (index == 0 || FT_Load_Glyph(_face->handle, index, flags) != 0) return std::nullopt;

    // Loading has measured the bitmap, so an enormous one is left without ink before it takes any memory.
    FT_GlyphSlot slot = _face->handle->glyph;
    const FT_Glyph_Metrics& metrics = slot->metrics;
    if (std::max(slot->bitmap.width, slot->bitmap.rows) > FontAtlas::kPageSize) {
        reportOversized(character);
        Glyph blank;
        // The blank glyph keeps its advance, so the letters after it stay where they belong.
        // Having no pixels, it only gets a wider advance from addOutline, which cannot fail then.
        blank.advance = wholePixels(metrics.horiAdvance);
        if (_face->stroker) addOutline(index, blank);
        return blank;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return std::nullopt;

    Glyph glyph = copyBitmap(slot->bitmap);
    // FreeType measures the vertical bearing upwards from the baseline; the sign is turned because
    // offsets here grow downwards.
    glyph.metrics = {wholePixels(metrics.horiBearingX), -wholePixels(metrics.horiBearingY), wholePixels(metrics.width),
                     wholePixels(metrics.height)};
    glyph.advance = wholePixels(metrics.horiAdvance);
    if (_face->stroker && !addOutline(index, glyph)) return std::nullopt;
    return glyph;
}

void FontFreeType::reportOversized(char16_t character) const {
    log("Font: the letter U+%04X of \"%s\" at size %d is larger than an atlas page, and is drawn as nothing",
        static_cast<unsigned>(character), printable(_face->file).c_str(), _face->size);
}

// Turns a one-byte glyph into a two-byte one, with the border in channel 0 and the letter itself
// in channel 1. The border adds its width on both sides, so with an outline of 4 an advance of 10
// becomes 18. A glyph without ink, such as a space, gets only that wider advance.
bool FontFreeType::addOutline(unsigned glyphIndex, Glyph& glyph) {
    glyph.advance = numberCast<int>(2 * _outlineSize + static_cast<float>(glyph.advance));
    if (glyph.pixels.empty()) return true;

    // Rendering has turned the slot into a bitmap, but the stroker needs an outline, so the glyph
    // is loaded again without any embedded bitmap.
    if (FT_Load_Glyph(_face->handle, glyphIndex, FT_LOAD_NO_BITMAP) != 0) return false;
    const std::optional<Glyph> border = strokedBorder(_face->handle->glyph, _face->stroker);
    if (!border) return false;

    const Glyph fill = glyph;
    // Taking the larger size in each direction guarantees that both images fit when they are
    // centred. A 10 by 12 letter in a 14 by 16 border starts at column 2, row 2.
    glyph.metrics.width = glyph.width = std::max(border->width, fill.width);
    glyph.metrics.height = glyph.height = std::max(border->height, fill.height);
    glyph.pixels.assign(static_cast<size_t>(glyph.width * glyph.height * 2), 0);
    centreInChannel(*border, glyph, 0);
    centreInChannel(fill, glyph, 1);
    return true;
}

// The page must use the same bytes per pixel as the glyph: two with an outline, otherwise one. A
// distance map is wider than its glyph by DistanceMapSpread on both sides, so the place chosen at
// x and y must leave room for that margin.
void FontFreeType::renderCharAt(std::span<uint8_t> page, int x, int y, const Glyph& glyph) const {
    if (_distanceFieldEnabled) {
        copyToPage(makeDistanceMap(glyph.pixels, glyph.width, glyph.height, DistanceMapSpread),
                   glyph.width + 2 * DistanceMapSpread, 1, page, x, y);
    } else {
        copyToPage(glyph.pixels, glyph.width, _outlineSize > 0 ? 2 : 1, page, x, y);
    }
}

}  // namespace engine
