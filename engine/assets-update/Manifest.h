#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/foundation/Ref.h"
#include "engine/foundation/files/ReservedNames.h"

namespace engine::extension {

/// One version of a game's files, and where to ask for the next. docs/asset-updates.md has the format.
class Manifest : public Ref {
public:
    struct Asset {
        std::string sha256;
        bool compressed = false;

        bool operator==(const Asset&) const = default;
    };
    using Assets = std::map<std::string, Asset>;

    /// The updater's own folder inside the storage path, which no asset may name.
    static constexpr std::string_view kWorkFolder = ReservedNames::kUpdateFolder;

    /// One bad asset spoils the whole text: nothing of it is loaded.
    explicit Manifest(std::string text = {});

    /// There is a version, as in a version file.
    bool isVersionLoaded() const { return !_version.empty(); }
    /// There is also the list of assets.
    bool isLoaded() const { return _loaded; }

    const std::string& getVersion() const { return _version; }
    const std::string& getPackageUrl() const { return _packageUrl; }
    const std::string& getManifestFileUrl() const { return _manifestUrl; }
    const std::string& getVersionFileUrl() const { return _versionUrl; }
    const Assets& getAssets() const { return _assets; }
    const std::string& getText() const { return _text; }
    /// Why the text did not load, in English; empty when it did.
    const std::string& getRefusal() const { return _refusal; }

    /// Runs of digits compare as numbers, so that 1.10 is newer than 1.9.
    bool isNewerThan(const Manifest& other) const { return isNewerVersion(_version, other._version); }
    static bool isNewerVersion(const std::string& version, const std::string& than);

private:
    std::string _text;
    std::string _version;
    std::string _packageUrl;
    std::string _manifestUrl;
    std::string _versionUrl;
    std::string _refusal;
    Assets _assets;
    bool _loaded = false;
};

}  // namespace engine::extension
