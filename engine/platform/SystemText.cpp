#include "engine/platform/SystemText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/platform/Device.h"
#include "engine/platform/TextLibraries.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxFontSize = 4096;
constexpr int kMaxSide = 16384;
constexpr int kMaxPixels = 32 << 20;

/// A bitmap's side: what a texture of this GL can hold, and no more than reason allows before the GL has said.
int largestSide() {
    const int texture = Configuration::getInstance()->getMaxTextureSize();
    return texture > 0 ? std::min(texture, kMaxSide) : kMaxSide;
}

/// The start of a text for a log line: its first line, to a few characters.
std::string beginningOf(std::string_view text) {
    constexpr std::size_t kShown = 32;
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    if (line.size() <= kShown) return std::string(line);
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
        --end;
    }
    return std::string(line.substr(0, end)) + "...";
}

/// Logs a line unless it is one of the last few said, so that a cut label redrawn every frame, in a new colour or with
/// a count ticking at its end, says it once.
void sayOnce(std::string line) {
    constexpr std::size_t kRemembered = 8;
    thread_local std::array<std::string, kRemembered> said;
    thread_local std::size_t next = 0;
    if (std::ranges::find(said, line) != said.end()) return;
    log("%s", line.c_str());
    said[next++ % kRemembered] = std::move(line);
}

/// Only called once `drawSystemText` has found the libraries.
const TextLibraries& libraries() {
    return *TextLibraries::get();
}

template <auto destroy>
struct Destroyer {
    void operator()(auto* object) const { (libraries().*destroy)(object); }
};

template <class T, auto destroy>
using Handle = std::unique_ptr<T, Destroyer<destroy>>;
using Description = Handle<PangoFontDescription, &TextLibraries::pango_font_description_free>;
using Layout = Handle<PangoLayout, &TextLibraries::g_object_unref>;

std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(), libraries().g_ascii_tolower);
    return text;
}

const char* property(FcPattern* font, const char* name) {
    FcChar8* value = nullptr;
    return libraries().FcPatternGetString(font, name, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value)
                                                                                  : "";
}

/// The installed fonts together with those that the bundle ships.
class FontLibrary {
public:
    static FontLibrary& current() {
        static auto* library = new FontLibrary;  // Never destroyed: Pango's threads may outlast the exit handlers.
        if (fs::path bundle = AppFolders::current().bundle; bundle != library->_bundle)
            library->load(std::move(bundle));
        return *library;
    }

    PangoContext* context() const { return _context.get(); }

    /// `name` is a family, the name of one face such as "DejaVuSans-Bold", or the path of a font file in the bundle.
    Description describe(const std::string& name, int pixelSize) const {
        const std::string stem = fs::path(name).stem();
        Description font;
        if (const auto face = _faces.find(lowerCase(stem)); face != _faces.end()) {
            font.reset(libraries().pango_font_description_copy(face->second.get()));
        } else {
            font.reset(libraries().pango_font_description_new());
            libraries().pango_font_description_set_family(font.get(), (stem + ",sans-serif").c_str());
        }
        libraries().pango_font_description_set_absolute_size(font.get(), pixelSize * PANGO_SCALE);
        return font;
    }

private:
    void load(fs::path bundle) {
        _bundle = std::move(bundle);
        libraries().FcConfigAppFontClear(nullptr);
        addBundleFonts();
        _faces.clear();
        indexFaces(FcSetApplication);
        indexFaces(FcSetSystem);

        const Handle<PangoFontMap, &TextLibraries::g_object_unref> fonts(libraries().pango_cairo_font_map_new());
        _context.reset(libraries().pango_font_map_create_context(fonts.get()));
        // Whatever the desktop's settings: labels are scaled and tinted, which coloured fringes would not survive.
        const Handle<cairo_font_options_t, &TextLibraries::cairo_font_options_destroy> options(
            libraries().cairo_font_options_create());
        libraries().cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
        libraries().cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
        libraries().pango_cairo_context_set_font_options(context(), options.get());
    }

    void addBundleFonts() const {
        std::error_code error;
        for (fs::recursive_directory_iterator file(*_bundle, fs::directory_options::skip_permission_denied, error), end;
             !error && file != end; file.increment(error)) {
            const std::string extension = lowerCase(file->path().extension());
            if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") {
                libraries().FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file->path().c_str()));
            }
        }
    }

    void indexFaces(FcSetName source) {
        const FcFontSet* fonts = libraries().FcConfigGetFonts(nullptr, source);
        for (int i = 0; fonts && i < fonts->nfont; ++i) {
            FcPattern* font = fonts->fonts[i];
            if (!*property(font, FC_FAMILY)) continue;
            addFace(property(font, FC_POSTSCRIPT_NAME), font);
            addFace(property(font, FC_FULLNAME), font);
            if (source == FcSetApplication) addFace(fs::path(property(font, FC_FILE)).stem(), font);
        }
    }

    void addFace(const std::string& name, FcPattern* font) {
        if (name.empty()) return;
        _faces.try_emplace(lowerCase(name),
                           Description(libraries().pango_fc_font_description_from_pattern(font, false)));
    }

    std::optional<fs::path> _bundle;
    Handle<PangoContext, &TextLibraries::g_object_unref> _context;
    std::unordered_map<std::string, Description> _faces;
};

PangoAlignment lineAlignment(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::CENTER: return PANGO_ALIGN_CENTER;
        case TextHAlignment::RIGHT: return PANGO_ALIGN_RIGHT;
        default: return PANGO_ALIGN_LEFT;
    }
}

/// The part of `spare` that lies before the text, for either kind of alignment.
template <class Alignment, class Length>
Length leadingSpace(Alignment alignment, Alignment end, Length spare) {
    return alignment == Alignment::CENTER ? spare / 2 : alignment == end ? spare : 0;
}

Layout layOut(std::string_view text, const FontDefinition& definition, int wrapWidth) {
    const FontLibrary& library = FontLibrary::current();
    Layout layout(libraries().pango_layout_new(library.context()));
    libraries().pango_layout_set_font_description(layout.get(),
                                                  library.describe(definition.fontName, definition.fontSize).get());
    libraries().pango_layout_set_auto_dir(layout.get(), false);  // Left means left in right-to-left scripts too.
    libraries().pango_layout_set_alignment(layout.get(), lineAlignment(definition.fontAlignmentH));
    libraries().pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    libraries().pango_layout_set_width(layout.get(), wrapWidth > 0 ? wrapWidth * PANGO_SCALE : -1);

    const Handle<PangoAttrList, &TextLibraries::pango_attr_list_unref> attributes(libraries().pango_attr_list_new());
    libraries().pango_attr_list_insert(attributes.get(), libraries().pango_attr_insert_hyphens_new(false));
    libraries().pango_layout_set_attributes(layout.get(), attributes.get());
    const Handle<gchar, &TextLibraries::g_free> valid(libraries().g_utf8_make_valid(text.data(), std::ssize(text)));
    libraries().pango_layout_set_text(layout.get(), valid.get(), -1);
    return layout;
}

void setColor(cairo_t* canvas, const Color3B& color) {
    const Color4F value(color);
    libraries().cairo_set_source_rgb(canvas, value.r, value.g, value.b);
}

/// Where a line starts, in pixels from the left of the text, given its logical extents in Pango's units.
using LineStart = std::function<double(const PangoRectangle& line)>;

/// Shows the layout's lines, or adds their outlines to the path, each from where `start` puts it.
void traceLines(cairo_t* canvas, PangoLayout* layout, bool outline, const LineStart& start) {
    const Handle<PangoLayoutIter, &TextLibraries::pango_layout_iter_free> lines(
        libraries().pango_layout_get_iter(layout));
    do {
        PangoRectangle extents;
        libraries().pango_layout_iter_get_line_extents(lines.get(), nullptr, &extents);
        const int baseline = libraries().pango_layout_iter_get_baseline(lines.get());
        libraries().cairo_move_to(canvas, start(extents), static_cast<double>(baseline) / PANGO_SCALE);
        PangoLayoutLine* line = libraries().pango_layout_iter_get_line_readonly(lines.get());
        (outline ? libraries().pango_cairo_layout_line_path : libraries().pango_cairo_show_layout_line)(canvas, line);
    } while (libraries().pango_layout_iter_next_line(lines.get()));
}

bool paint(PangoLayout* layout, const FontDefinition& definition, int x, int y, const LineStart& start,
           TextBitmap& bitmap) {
    const Handle<cairo_surface_t, &TextLibraries::cairo_surface_destroy> surface(
        libraries().cairo_image_surface_create_for_data(bitmap.pixels.getBytes(), CAIRO_FORMAT_ARGB32, bitmap.width,
                                                        bitmap.height, bitmap.width * 4));
    const Handle<cairo_t, &TextLibraries::cairo_destroy> owner(libraries().cairo_create(surface.get()));
    cairo_t* canvas = owner.get();
    libraries().cairo_translate(canvas, x, y);
    if (const FontStroke& stroke = definition.stroke; stroke.strokeEnabled && stroke.strokeSize > 0) {
        traceLines(canvas, layout, true, start);
        setColor(canvas, stroke.strokeColor);
        libraries().cairo_set_line_width(canvas, stroke.strokeSize);
        libraries().cairo_set_line_join(canvas, CAIRO_LINE_JOIN_ROUND);
        libraries().cairo_stroke(canvas);
    }
    setColor(canvas, definition.fontFillColor);
    traceLines(canvas, layout, false, start);
    libraries().cairo_surface_flush(surface.get());
    return libraries().cairo_status(canvas) == CAIRO_STATUS_SUCCESS;
}

/// Cairo's pixels are native 32-bit words with alpha on top.
void convertToRGBA(Data& pixels) {
    for (uint8_t* pixel = pixels.getBytes(); pixel != pixels.end(); pixel += 4) {
        uint32_t word = 0;
        std::memcpy(&word, pixel, sizeof word);
        pixel[0] = static_cast<uint8_t>(word >> 16);
        pixel[1] = static_cast<uint8_t>(word >> 8);
        pixel[2] = static_cast<uint8_t>(word);
        pixel[3] = static_cast<uint8_t>(word >> 24);
    }
}

}  // namespace

std::optional<TextBitmap> drawSystemText(std::string_view text, const FontDefinition& definition) {
    const FontStroke& stroke = definition.stroke;
    const int margin = stroke.strokeEnabled ? std::max(numberCast<int>(std::ceil(stroke.strokeSize)), 0) : 0;
    const int largest = largestSide();
    if (text.empty() || definition.fontSize <= 0 || definition.fontSize > kMaxFontSize) return std::nullopt;
    if (!TextLibraries::get() || margin >= largest / 2) return std::nullopt;

    // A box beyond what a texture holds shrinks to what it can, so that the text wraps and aligns in what is drawn.
    const int boxWidth = std::clamp(numberCast<int>(definition.fontDimensions.width), 0, largest - 2 * margin);
    const Layout layout = layOut(text, definition, boxWidth);
    PangoRectangle measured;
    libraries().pango_layout_get_pixel_extents(layout.get(), nullptr, &measured);
    const int width = std::max(boxWidth, measured.width);
    const int fullWidth = width + 2 * margin;
    const int drawnWidth = std::min(fullWidth, largest);
    const int tallest = std::min(largest, kMaxPixels / std::max(drawnWidth, 1));
    const int boxHeight =
        std::clamp(numberCast<int>(definition.fontDimensions.height), 0, std::max(tallest - 2 * margin, 0));
    const int height = std::max(boxHeight, measured.height);

    // Text that still does not fit loses its end: the right of its lines, then its last lines.
    const int fullHeight = height + 2 * margin;
    TextBitmap bitmap{{}, drawnWidth, std::min(fullHeight, tallest)};
    if (std::min(bitmap.width, bitmap.height) <= 0) return std::nullopt;
    if (bitmap.width < fullWidth || bitmap.height < fullHeight) {
        sayOnce(StringUtils::format(
            "Text: \"%s\" is %d x %d pixels; only its first %d x %d are drawn, as a texture here holds at most %d a "
            "side and %d in all",
            printable(beginningOf(text)).c_str(), fullWidth, fullHeight, bitmap.width, bitmap.height, largest,
            kMaxPixels));
    }
    if (!bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height * 4)) return std::nullopt;
    std::memset(bitmap.pixels.getBytes(), 0, bitmap.pixels.getSize());

    const int x = leadingSpace(definition.fontAlignmentH, TextHAlignment::RIGHT, width - measured.width) - measured.x;
    const int y = leadingSpace(definition.fontAlignmentV, TextVAlignment::BOTTOM, height - measured.height);
    // Where the right of the text is cut, its lines align in what is drawn rather than in the width that was cut;
    // those that are cut themselves keep their start.
    const int shownWidth = bitmap.width - 2 * margin;
    const LineStart start = [&](const PangoRectangle& line) {
        if (width <= shownWidth) return static_cast<double>(line.x) / PANGO_SCALE;
        const double spare = shownWidth - static_cast<double>(line.width) / PANGO_SCALE;
        return std::max(leadingSpace(definition.fontAlignmentH, TextHAlignment::RIGHT, spare), 0.0) - x;
    };
    if (!paint(layout.get(), definition, margin + x, margin + y, start, bitmap)) return std::nullopt;
    convertToRGBA(bitmap.pixels);
    return bitmap;
}

Data Device::getTextureDataForText(const char* text, const FontDefinition& definition, int alignment, int& width,
                                   int& height, bool& hasPremultipliedAlpha) {
    const int horizontal = alignment & 0xF;
    const int vertical = (alignment >> 4) & 0xF;
    FontDefinition aligned = definition;
    aligned.fontAlignmentH = horizontal == 2   ? TextHAlignment::RIGHT
                             : horizontal == 3 ? TextHAlignment::CENTER
                                               : TextHAlignment::LEFT;
    aligned.fontAlignmentV = vertical == 1   ? TextVAlignment::TOP
                             : vertical == 3 ? TextVAlignment::CENTER
                                             : TextVAlignment::BOTTOM;
    std::optional<TextBitmap> bitmap = drawSystemText(text ? text : "", aligned);
    if (!bitmap) return {};
    width = bitmap->width;
    height = bitmap->height;
    hasPremultipliedAlpha = true;
    return std::move(bitmap->pixels);
}

}  // namespace engine
