#pragma once

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace engine {

// The functions of Pango, Cairo, fontconfig and glib that system-font text calls, by library.
// clang-format off
#define LANTERN_GLIB_FUNCTIONS(X) \
    X(g_ascii_tolower) \
    X(g_free) \
    X(g_utf8_make_valid)
#define LANTERN_GOBJECT_FUNCTIONS(X) \
    X(g_object_unref)
#define LANTERN_FONTCONFIG_FUNCTIONS(X) \
    X(FcConfigAppFontAddFile) \
    X(FcConfigAppFontClear) \
    X(FcConfigGetFonts) \
    X(FcPatternGetString)
#define LANTERN_CAIRO_FUNCTIONS(X) \
    X(cairo_create) \
    X(cairo_destroy) \
    X(cairo_font_options_create) \
    X(cairo_font_options_destroy) \
    X(cairo_font_options_set_antialias) \
    X(cairo_font_options_set_hint_style) \
    X(cairo_image_surface_create_for_data) \
    X(cairo_move_to) \
    X(cairo_set_line_join) \
    X(cairo_set_line_width) \
    X(cairo_set_source_rgb) \
    X(cairo_status) \
    X(cairo_stroke) \
    X(cairo_surface_destroy) \
    X(cairo_surface_flush) \
    X(cairo_translate)
#define LANTERN_PANGO_FUNCTIONS(X) \
    X(pango_attr_insert_hyphens_new) \
    X(pango_attr_list_insert) \
    X(pango_attr_list_new) \
    X(pango_attr_list_unref) \
    X(pango_font_description_copy) \
    X(pango_font_description_free) \
    X(pango_font_description_new) \
    X(pango_font_description_set_absolute_size) \
    X(pango_font_description_set_family) \
    X(pango_font_map_create_context) \
    X(pango_layout_get_iter) \
    X(pango_layout_get_pixel_extents) \
    X(pango_layout_iter_free) \
    X(pango_layout_iter_get_baseline) \
    X(pango_layout_iter_get_line_extents) \
    X(pango_layout_iter_get_line_readonly) \
    X(pango_layout_iter_next_line) \
    X(pango_layout_new) \
    X(pango_layout_set_alignment) \
    X(pango_layout_set_attributes) \
    X(pango_layout_set_auto_dir) \
    X(pango_layout_set_font_description) \
    X(pango_layout_set_text) \
    X(pango_layout_set_width) \
    X(pango_layout_set_wrap)
#define LANTERN_PANGOFT2_FUNCTIONS(X) \
    X(pango_fc_font_description_from_pattern)
#define LANTERN_PANGOCAIRO_FUNCTIONS(X) \
    X(pango_cairo_context_set_font_options) \
    X(pango_cairo_font_map_new) \
    X(pango_cairo_layout_line_path) \
    X(pango_cairo_show_layout_line)

/// The libraries of system-font text, opened on first use rather than linked: they and what they load lengthened
/// every start, also of the games that draw only bitmap and TrueType labels.
struct TextLibraries {
#define LANTERN_TEXT_FUNCTION(name) decltype(&::name) name = nullptr;
    LANTERN_GLIB_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_GOBJECT_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_FONTCONFIG_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_CAIRO_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_PANGO_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_PANGOFT2_FUNCTIONS(LANTERN_TEXT_FUNCTION)
    LANTERN_PANGOCAIRO_FUNCTIONS(LANTERN_TEXT_FUNCTION)
#undef LANTERN_TEXT_FUNCTION
    // clang-format on

    /// Opens them the first time, from any thread. Null, with a line in the log, when one is missing or lacks a
    /// function; system-font text then draws nothing.
    static const TextLibraries* get();
};

}  // namespace engine
