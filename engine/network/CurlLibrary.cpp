/*
 * Opens libcurl at run time and fills a table with its functions, once per process; a failed
 * attempt is kept as null and not repeated.
 */
#include "engine/network/CurlLibrary.h"

#include <memory>

#include "engine/foundation/LibraryLoader.h"
#include "engine/foundation/Log.h"

namespace engine::network {
namespace {

/// The name under which every libcurl since 7.16 has been installed.
constexpr const char* kFile = "libcurl.so.4";

std::unique_ptr<CurlLibrary> load() {
    LibraryLoader loader("The network is off");
    if (!loader.open(kFile)) return nullptr;
    auto library = std::make_unique<CurlLibrary>();
#define LANTERN_FIND(name) &&loader.find(library->name, #name)
    // Expands to `true && find(...) && find(...)`, one for each listed function, so the first one
    // missing ends the search and drops the half-filled table.
    if (!(true LANTERN_CURL_FUNCTIONS(LANTERN_FIND))) return nullptr;
#undef LANTERN_FIND
    if (library->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        log("The network is off: libcurl does not start");
        return nullptr;
    }
    return library;
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static const std::unique_ptr<CurlLibrary> library = load();
    return library.get();
}

}  // namespace engine::network
