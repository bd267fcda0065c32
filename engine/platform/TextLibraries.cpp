#include "engine/platform/TextLibraries.h"

#include <dlfcn.h>

#include <memory>

#include "engine/foundation/Log.h"

namespace engine {
namespace {

/// Fills in the functions of one library at a time. The libraries stay loaded to the end of the process.
class Loader {
public:
    bool open(const char* file) {
        _file = file;
        _handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!_handle) log("System-font text is off: %s", dlerror());
        return _handle != nullptr;
    }

    template <class Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(_handle, name));
        if (!function) log("System-font text is off: %s has no %s", _file, name);
        return function != nullptr;
    }

private:
    const char* _file = nullptr;
    void* _handle = nullptr;
};

std::unique_ptr<TextLibraries> load() {
    auto libraries = std::make_unique<TextLibraries>();
    Loader loader;
    TextLibraries& l = *libraries;
#define LANTERN_FIND(name) &&loader.find(l.name, #name)
    const bool complete = loader.open("libglib-2.0.so.0") LANTERN_GLIB_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libgobject-2.0.so.0") LANTERN_GOBJECT_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libfontconfig.so.1") LANTERN_FONTCONFIG_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libcairo.so.2") LANTERN_CAIRO_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpango-1.0.so.0") LANTERN_PANGO_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpangoft2-1.0.so.0") LANTERN_PANGOFT2_FUNCTIONS(LANTERN_FIND) &&
                          loader.open("libpangocairo-1.0.so.0") LANTERN_PANGOCAIRO_FUNCTIONS(LANTERN_FIND);
#undef LANTERN_FIND
    return complete ? std::move(libraries) : nullptr;
}

}  // namespace

const TextLibraries* TextLibraries::get() {
    static const std::unique_ptr<TextLibraries> libraries = load();
    return libraries.get();
}

}  // namespace engine
