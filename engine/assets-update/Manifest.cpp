#include "engine/assets-update/Manifest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine::extension {
namespace {

constexpr std::size_t kDigestLength = 64;

bool isAssetName(std::string_view name) {
    if (!isContainedName(name)) return false;
    const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    return path.has_filename() && path != ".";
}

/// Whether an asset lands where another needs a folder.
bool isFolderOfAnother(const std::set<std::string>& paths) {
    return std::ranges::any_of(paths, [&](std::string_view path) {
        for (std::size_t end = path.find('/'); end != path.npos; end = path.find('/', end + 1)) {
            if (paths.contains(std::string(path.substr(0, end)))) return true;
        }
        return false;
    });
}

constexpr std::string_view kBadAssets =
    "An asset has a name outside the storage or no SHA-256 digest, or two assets land at one path or one where another "
    "needs a folder.";

/// Nothing, with `refusal` saying why, where an asset spoils the list.
std::optional<Manifest::Assets> readAssets(const JsonValue& list, std::string& refusal) {
    Manifest::Assets assets;
    std::set<std::string> paths;
    refusal = kBadAssets;
    for (const auto& [name, entry] : list.members()) {
        std::string digest = entry.getStringValue("sha256");
        std::ranges::transform(digest, digest.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool isDigest =
            digest.size() == kDigestLength && digest.find_first_not_of("0123456789abcdef") == digest.npos;
        // Which of two assets at one path landed would depend on the order of the writes.
        if (!isDigest || !isAssetName(name) || !paths.insert(pathOfName(name)).second) return std::nullopt;
        // A start or an update would take the asset for a file of its own, and move or remove it.
        if (const std::optional<std::string> reserved = ReservedNames::reservedIn(pathOfName(name))) {
            refusal = "The asset " + printable(name) + " takes the name " + *reserved +
                      ", which the client keeps for its own files.";
            return std::nullopt;
        }
        assets[std::string(name)] = {digest, entry.getBoolValue("compressed")};
    }
    if (isFolderOfAnother(paths)) return std::nullopt;
    refusal.clear();
    return assets;
}

/// The members that `Manifest` reads; everything else is skipped as it is parsed, so that a manifest costs little more
/// than its text whatever else it carries. An asset that is not an object spoils the manifest, and is not built
/// either: `spoilt` is set.
bool isRead(std::span<const std::string> path, JsonDocument::Shape shape, bool& spoilt) {
    using enum JsonDocument::Shape;
    switch (path.size()) {
        case 0: return shape == Object;
        case 1:
            if (path[0] == "assets") return shape == Object;
            return shape == Scalar && (path[0] == "version" || path[0] == "packageUrl" || path[0] == "manifestUrl" ||
                                       path[0] == "versionUrl");
        case 2:
            if (shape != Object) spoilt = true;
            return shape == Object;
        case 3: return shape == Scalar && (path[2] == "sha256" || path[2] == "compressed");
        default: return false;
    }
}

}  // namespace

Manifest::Manifest(std::string text) : _text(std::move(text)) {
    bool spoilt = false;
    const JsonDocument document(_text, {}, [&](std::span<const std::string> path, JsonDocument::Shape shape) {
        return isRead(path, shape, spoilt);
    });
    if (!document.ok()) {
        _refusal = document.error();
        return;
    }
    const JsonValue root = document.root();
    std::optional<Assets> assets = readAssets(root["assets"], _refusal);
    if (!assets || spoilt) {
        if (spoilt) _refusal = kBadAssets;
        return;
    }

    _version = root.getStringValue("version");
    _packageUrl = root.getStringValue("packageUrl");
    _manifestUrl = root.getStringValue("manifestUrl");
    _versionUrl = root.getStringValue("versionUrl");
    _assets = std::move(*assets);
    _loaded = isVersionLoaded() && root["assets"].isObject();
    if (!_loaded) _refusal = "It has no version or no object of assets.";
}

bool Manifest::isNewerVersion(const std::string& version, const std::string& than) {
    return strverscmp(version.c_str(), than.c_str()) > 0;
}

}  // namespace engine::extension
