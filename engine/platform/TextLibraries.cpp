/*
 * Fills a table of function pointers from the text libraries at the first call of get, and hands
 * out that same table, or null, from then on.
 */
#include "engine/platform/TextLibraries.h"

#include <memory>

#include "engine/foundation/LibraryLoader.h"

namespace engine {
namespace {

std::unique_ptr<TextLibraries> load() {
    auto libraries = std::make_unique<TextLibraries>();
    LibraryLoader loader("System-font text is off");
    TextLibraries& l = *libraries;
// Each name in a list becomes "&& loader.find(...)", so the lists follow open with no operator
// between, and the chain stops at the first failure.
#define LANTERN_FIND(name) &&loader.find(l.name, #name)
    const bool complete = loader.open("libglib-2.0.so.0") LANTERN_GLIB_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libgobject-2.0.so.0") LANTERN_GOBJECT_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libfontconfig.so.1") LANTERN_FONTCONFIG_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libcairo.so.2") LANTERN_CAIRO_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpango-1.0.so.0") LANTERN_PANGO_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpangoft2-1.0.so.0") LANTERN_PANGOFT2_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpangocairo-1.0.so.0") LANTERN_PANGOCAIRO_FUNCTIONS(LANTERN_FIND);
#undef LANTERN_FIND
    // One missing library or function discards the whole table, so a caller with a non-null table
    // need not check single pointers.
    return complete ? std::move(libraries) : nullptr;
}

}  // namespace

const TextLibraries* TextLibraries::get() {
    static const std::unique_ptr<TextLibraries> libraries = load();
    return libraries.get();
}

}  // namespace engine
