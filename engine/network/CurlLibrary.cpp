#include "engine/network/CurlLibrary.h"

#include <dlfcn.h>

#include <memory>
#include <type_traits>

#include "engine/foundation/Log.h"

namespace engine::network {
namespace {

/// The name under which every libcurl since 7.16 has been installed.
constexpr const char* kFile = "libcurl.so.4";

std::unique_ptr<CurlLibrary> load() {
    void* handle = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        log("The network is off: %s", dlerror());
        return nullptr;
    }
    auto library = std::make_unique<CurlLibrary>();
    const auto find = [handle](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function) log("The network is off: %s has no %s", kFile, name);
        return function != nullptr;
    };
#define LANTERN_FIND(name) &&find(library->name, #name)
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
