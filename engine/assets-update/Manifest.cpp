#include "engine/assets-update/Manifest.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

#include "engine/foundation/Json.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine::extension {
namespace {

constexpr std::size_t kDigestLength = 64;

bool isAssetName(std::string_view name) {
    if (!isContainedName(name)) return false;
    const std::filesystem::path path = std::filesystem::path(name).lexically_normal();
    return path.has_filename() && path != "." && *path.begin() != Manifest::kWorkFolder;
}

std::optional<Manifest::Assets> readAssets(const JsonValue& list) {
    Manifest::Assets assets;
    for (const auto& [name, entry] : list.members()) {
        std::string digest = entry.getStringValue("sha256");
        std::ranges::transform(digest, digest.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool isDigest =
            digest.size() == kDigestLength && digest.find_first_not_of("0123456789abcdef") == digest.npos;
        if (!isDigest || !isAssetName(name)) return std::nullopt;
        assets[std::string(name)] = {digest, entry.getBoolValue("compressed")};
    }
    return assets;
}

}  // namespace

Manifest::Manifest(std::string text) : _text(std::move(text)) {
    const JsonDocument document(_text);
    const JsonValue root = document.root();
    std::optional<Assets> assets = readAssets(root["assets"]);
    if (!assets) return;

    _version = root.getStringValue("version");
    _packageUrl = root.getStringValue("packageUrl");
    _manifestUrl = root.getStringValue("manifestUrl");
    _versionUrl = root.getStringValue("versionUrl");
    _assets = std::move(*assets);
    _loaded = isVersionLoaded() && root["assets"].isObject();
}

bool Manifest::isNewerThan(const Manifest& other) const {
    return strverscmp(_version.c_str(), other._version.c_str()) > 0;
}

}  // namespace engine::extension
