/*
 * Reads two environment settings and keeps each path only if what it leads to has the wanted type;
 * an empty result makes `trustedAuthorities` fall back to the library's own path.
 */
#include "engine/network/NamedAuthorities.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/foundation/Log.h"

namespace engine::network {
namespace {

namespace fs = std::filesystem;

const char* describe(fs::file_type type) {
    switch (type) {
        case fs::file_type::regular: return "a file";
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        // `none` lands here too, the type of a path whose status could not be read.
        default: return "neither a file nor a folder";
    }
}

/// Follows links, and opens nothing.
std::string usable(const char* setting, fs::file_type wanted) {
    const char* path = std::getenv(setting);
    if (!path || !*path) return {};
    std::error_code error;
    // With `error` passed, a failure comes back as the type `none` or `not_found` instead of an
    // exception, and neither is ever wanted.
    const fs::file_type type = fs::status(path, error).type();
    if (type == wanted) return path;

    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    // The key joins setting and path: `SSL_CERT_FILE=/a` is logged once, and a later `/b` gets its
    // own line.
    if (!reported.insert(std::string(setting) + "=" + path).second) return {};
    if (type == fs::file_type::not_found) {
        log("Certificates: %s is skipped: %s does not exist", setting, path);
    } else {
        log("Certificates: %s is skipped: %s is %s, not %s", setting, path, describe(type), describe(wanted));
    }
    return {};
}

}  // namespace

NamedAuthorities NamedAuthorities::fromEnvironment() {
    return {usable("SSL_CERT_FILE", fs::file_type::regular), usable("SSL_CERT_DIR", fs::file_type::directory)};
}

}  // namespace engine::network
