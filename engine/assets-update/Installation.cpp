#include "engine/assets-update/Installation.h"

#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/network/CurlLibrary.h"

namespace engine::extension {
namespace {

namespace fs = std::filesystem;
using enum UpdateReport::Code;

/// Empty without libcurl, which no download could use either.
std::string assetUrl(std::string url, const std::string& name) {
    const network::CurlLibrary* curl = network::CurlLibrary::get();
    if (!curl) return {};
    if (url.ends_with('/')) url.pop_back();
    for (const fs::path& step : fs::path(name)) {
        const std::unique_ptr<char, decltype(curl->curl_free)> text(curl->curl_easy_escape(nullptr, step.c_str(), 0),
                                                                    curl->curl_free);
        url += '/';
        if (text) url += text.get();
    }
    return url;
}

/// Removes the plain assets that `kept` does not list.
void removeAssets(const fs::path& storage, const Manifest::Assets& assets, const Manifest::Assets& kept) {
    std::error_code ignored;
    for (const auto& [name, asset] : assets) {
        if (asset.compressed || kept.contains(name)) continue;
        if (const auto path = pathInside(storage, name)) fs::remove(*path, ignored);
    }
}

}  // namespace

Installation::Installation(fs::path storage, const Manifest& installed, const Manifest& wanted)
    : _storage(std::move(storage)),
      _installed(installed.getAssets()),
      _wanted(wanted.getAssets()),
      _packageUrl(wanted.getPackageUrl()),
      _manifestText(wanted.getText()) {}

fs::path Installation::manifestPath(const fs::path& storage) {
    return storage / Manifest::kWorkFolder / "manifest.json";
}

fs::path Installation::stagingFolder() const {
    return _storage / Manifest::kWorkFolder / "staging";
}

void Installation::uninstall(const fs::path& storage, const Manifest& stored) {
    removeAssets(storage, stored.getAssets(), {});
    std::error_code ignored;
    fs::remove(manifestPath(storage), ignored);
}

UpdateReport Installation::run(const Reporter& reporter, const std::stop_token& stop) {
    const Manifest::Assets changed = findChanged();
    _total = changed.size();
    for (const auto& [name, asset] : changed) {
        if (!stop.stop_requested()) stage(name, asset, reporter, stop);
    }
    if (_staged < _total) return makeReport(UpdateFailed, {}, "Some assets could not be fetched");

    removeAssets(_storage, _installed, _wanted);
    for (const auto& [name, asset] : changed) {
        if (stop.stop_requested() || !place(name, asset, reporter, stop)) {
            return makeReport(UpdateFailed, name, "An asset could not be put in place");
        }
    }

    std::error_code ignored;
    makeFoldersDurably(manifestPath(_storage).parent_path());
    if (!replaceFile(manifestPath(_storage), asBytes(_manifestText))) {
        return makeReport(UpdateFailed, {}, "The manifest could not be stored");
    }
    fs::remove_all(stagingFolder(), ignored);
    return makeReport(UpdateFinished);
}

Manifest::Assets Installation::findChanged() const {
    // An update that broke off may have left files that the installed manifest does not describe.
    std::error_code ignored;
    const bool brokeOff = fs::exists(stagingFolder(), ignored);
    const auto wasOverwritten = [&](const std::string& name, const Asset& asset) {
        return brokeOff && fs::exists(_storage / name, ignored) && digestOfFile(_storage / name) != asset.sha256;
    };

    Manifest::Assets changed;
    for (const auto& [name, asset] : _wanted) {
        const auto installed = _installed.find(name);
        if (installed == _installed.end() || installed->second != asset || wasOverwritten(name, asset)) {
            changed[name] = asset;
        }
    }
    return changed;
}

void Installation::stage(const std::string& name, const Asset& asset, const Reporter& reporter,
                         const std::stop_token& stop) {
    const fs::path file = stagingFolder() / asset.sha256;
    if (digestOfFile(file) == asset.sha256) {
        ++_staged;
        return;
    }

    const FetchResult fetched = fetchFile(assetUrl(_packageUrl, name), file, {.stop = stop}, [&](int percent) {
        reporter(makeReport(Progress, name, {}, static_cast<float>(percent) / 100));
    });
    if (!fetched.ok()) {
        UpdateReport failure = makeReport(AssetFailed, name, fetched.message());
        failure.transfer = fetched;
        reporter(std::move(failure));
    } else if (digestOfFile(file) != asset.sha256) {
        std::error_code ignored;
        fs::remove(file, ignored);
        reporter(makeReport(AssetFailed, name, "The file does not match its digest"));
    } else {
        ++_staged;
        reporter(makeReport(AssetFetched, name));
    }
}

bool Installation::place(const std::string& name, const Asset& asset, const Reporter& reporter,
                         const std::stop_token& stop) {
    const fs::path staged = stagingFolder() / asset.sha256;
    const std::optional<fs::path> target = pathInside(_storage, name);
    // The manifest that names the asset is written after it, so the folders that hold it are on the disk first.
    if (!target || !makeFoldersDurably(target->parent_path())) return false;

    if (asset.compressed) {
        if (extractZip(staged, target->parent_path() / "", {}, stop).result == UnzipResult::Success) return true;
        reporter(makeReport(DecompressionFailed, name, "The archive could not be unpacked"));
        return false;
    }
    // The staged file stays, for other assets of the same content and for a later try.
    const std::optional<Data> content = readFile(staged);
    return content && replaceFile(*target, *content);
}

UpdateReport Installation::makeReport(UpdateReport::Code code, std::string name, std::string message,
                                      float underWay) const {
    const auto percentOf = [this](float files) { return _total == 0 ? 100 : 100 * files / static_cast<float>(_total); };
    const auto staged = static_cast<float>(_staged);
    return {code, std::move(name), std::move(message), {}, percentOf(staged + underWay), percentOf(staged)};
}

}  // namespace engine::extension
