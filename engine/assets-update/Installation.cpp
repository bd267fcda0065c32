#include "engine/assets-update/Installation.h"

#include <fstream>
#include <set>
#include <string_view>
#include <vector>

#include "engine/assets-update/FolderClaim.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/NameFolding.h"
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

/// Where the stored manifest lies inside the storage folder.
std::string manifestName() {
    return (fs::path(Manifest::kWorkFolder) / "manifest.json").string();
}

/// Stages the removal of the plain assets that `kept` does not list. Files that archives unpacked are not listed, and
/// stay.
void stageRemovals(FileTransaction& landing, const Manifest::Assets& assets, const Manifest::Assets& kept) {
    for (const auto& [name, asset] : assets) {
        if (!asset.compressed && !kept.contains(name)) landing.stageRemoval(name);
    }
}

/// The folder in which an archive of the storage is unpacked, as a prefix of the names of its files.
std::string folderOf(const std::string& name) {
    const fs::path folder = fs::path(name).parent_path();
    return folder.empty() ? std::string() : (folder / "").string();
}

/// Why `folder` cannot be a folder of the updater's own: it is a link, or something other than a folder. Nothing when
/// it is a folder or is not there yet.
std::optional<std::string> whyNotOwnFolder(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (fs::is_symlink(status)) return "is a link";
    if (fs::exists(status) && !fs::is_directory(status)) return "is not a folder";
    return std::nullopt;
}

bool stageText(FileTransaction& landing, const std::string& name, const std::string& text) {
    const std::optional<fs::path> path = landing.stage(name);
    if (!path) return false;
    std::ofstream file(*path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (file.fail()) log("Update: %s cannot be written to %s", name.c_str(), printable(path->native()).c_str());
    return !file.fail();
}

}  // namespace

Installation::Installation(fs::path storage, const Manifest& installed, const Manifest& wanted)
    : _storage(std::move(storage)),
      _installed(installed.getAssets()),
      _wanted(wanted.getAssets()),
      _packageUrl(wanted.getPackageUrl()),
      _manifestUrl(wanted.getManifestFileUrl()),
      _manifestText(wanted.getText()),
      _version(wanted.getVersion()) {}

fs::path Installation::workFolder(const fs::path& storage) {
    return storage / Manifest::kWorkFolder;
}

fs::path Installation::manifestPath(const fs::path& storage) {
    return storage / manifestName();
}

std::string Installation::storedManifestText(const fs::path& storage) {
    return std::string(asText(readFile(manifestPath(storage)).value_or(Data())));
}

fs::path Installation::stagingFolder() const {
    return workFolder(_storage) / "staging";
}

void Installation::uninstall(const fs::path& storage, const Manifest& stored) {
    FileTransaction removal(storage);
    stageRemovals(removal, stored.getAssets(), {});
    removal.stageRemoval(manifestName());
    removal.commit();
}

UpdateReport Installation::run(const Reporter& reporter, const std::stop_token& stop, const FolderClaim* claim) {
    // The updater's folder holds the stored manifest, which is read through whatever stands there, so it is not
    // replaced: where a script or another program has put a link or a file at its name, the downloads would go
    // elsewhere, and the manifest could land nowhere.
    if (const std::optional<std::string> why = whyNotOwnFolder(workFolder(_storage))) {
        log("Update: the update into %s is refused: %s %s, where the updater keeps its own files in a folder of the "
            "storage",
            printable(_storage.native()).c_str(), printable(workFolder(_storage).native()).c_str(), why->c_str());
        return makeReport(UpdateFailed, {}, "The updater's own folder in the storage " + *why);
    }
    // What an earlier update left to land goes first: found from what was there before it, this update would keep what
    // that one brought and this one's manifest does not list.
    if (!FileTransaction::landWaiting(_storage)) {
        return makeReport(UpdateFailed, {}, "An earlier update has not landed yet; the next start lands it");
    }
    // From what the storage holds, which another manager may have landed meanwhile: the landing removes what that
    // lists and the wanted manifest does not, and leaves nothing that neither lists.
    _storedText = storedManifestText(_storage);
    const Manifest stored(_storedText);
    if (stored.isLoaded()) {
        // Only a higher version lands: one that another manager landed meanwhile stays.
        if (!Manifest::isNewerVersion(_version, stored.getVersion())) return makeReport(AlreadyUpToDate);
        _installed = stored.getAssets();
    }
    // What a record given up here may have left of itself: the stored manifest does not describe those names.
    _unsettled = FileTransaction::unsettledIn(_storage);
    const Manifest::Assets changed = findChanged();
    _total = changed.size();
    for (const auto& [name, asset] : changed) {
        if (!stop.stop_requested()) stage(name, asset, reporter, stop);
    }
    if (_staged < _total) return makeReport(UpdateFailed, {}, "Some assets could not be fetched");

    if (!makeFoldersDurably(_storage)) return makeReport(UpdateFailed, {}, "The storage folder could not be made");
    FileTransaction landing(_storage);
    if (std::optional<UpdateReport> failure = prepare(landing, changed, reporter, stop)) return std::move(*failure);
    if (claim && !claim->isStillHeld()) {
        return makeReport(UpdateFailed, {}, "The storage was removed or replaced while it was updated");
    }
    if (stop.stop_requested() || !landing.commit(stop)) {
        return makeReport(UpdateFailed, {}, "The assets could not be put in place");
    }
    std::error_code ignored;
    fs::remove_all(stagingFolder(), ignored);
    return makeReport(UpdateFinished);
}

std::optional<UpdateReport> Installation::prepare(FileTransaction& landing, const Manifest::Assets& changed,
                                                  const Reporter& reporter, const std::stop_token& stop) const {
    if (!landing.isOpen()) return makeReport(UpdateFailed, {}, "The assets could not be put in place");
    if (std::optional<std::string> folded = findFolded(landing)) {
        log("Update: the manifest from %s is not installed in %s: %s", printable(_manifestUrl).c_str(),
            printable(_storage.native()).c_str(), printable(*folded).c_str());
        return makeReport(UpdateFailed, {}, std::move(*folded));
    }
    // Removals first, so that a dropped asset gives way to a folder of new ones, or to a file of an archive, and a
    // folder of dropped assets to a file of its name.
    stageRemovals(landing, _installed, _wanted);
    // A name that a record given up here may have left, and that neither manifest lists as an asset, goes too.
    std::set<std::string> listed{pathOfName(manifestName())};
    for (const auto& assets : {&_installed, &_wanted}) {
        for (const auto& [name, asset] : *assets) {
            if (!asset.compressed) listed.insert(pathOfName(name));
        }
    }
    for (const std::string& name : _unsettled) {
        if (!listed.contains(pathOfName(name))) landing.stageRemoval(name);
    }
    // Archives next. An archive's entry may not land on an asset of the manifest, changed or not: which file counted
    // would depend on the order of the writes. Nor may it take the updater's own folder, whose manifest would then be
    // the archive's, which the unpacking refuses with the client's other names, and, where the storage takes another
    // name for it, as one that it lands at. Two archives that collide meet in the transaction.
    std::set<std::string> taken{std::string(Manifest::kWorkFolder)};
    for (const auto& [name, asset] : _wanted) {
        if (!asset.compressed) taken.insert(pathOfName(name));
    }
    for (const auto& [name, asset] : changed) {
        if (!asset.compressed) continue;
        const fs::path archive = stagingFolder() / asset.sha256;
        if (stageZip(archive, landing, folderOf(name), {}, stop, taken).result != UnzipResult::Success) {
            if (stop.stop_requested()) return makeReport(UpdateFailed, name, "An asset could not be put in place");
            reporter(makeReport(DecompressionFailed, name, "The archive could not be unpacked"));
            return makeReport(UpdateFailed, name, "An asset could not be put in place");
        }
    }
    std::map<std::string, fs::path> placed;
    for (const auto& [name, asset] : changed) {
        if (!asset.compressed && !placeArrived(landing, name, asset, placed)) {
            return makeReport(UpdateFailed, name, "An asset could not be put in place");
        }
    }
    if (!stageText(landing, manifestName(), _manifestText)) {
        return makeReport(UpdateFailed, {}, "The manifest could not be stored");
    }
    return std::nullopt;
}

std::optional<std::string> Installation::findFolded(const FileTransaction& landing) const {
    // The updater's own folder is one more name that no asset may take.
    std::vector<Landing> landings{{std::string(Manifest::kWorkFolder)}};
    std::vector<std::string_view> names{Manifest::kWorkFolder};
    for (const auto& [name, asset] : _wanted) {
        if (asset.compressed) continue;
        landings.push_back({pathOfName(name)});
        names.emplace_back(name);
    }
    const std::optional<FoldedLandings> folded = landing.findFoldedTogether(landings);
    if (!folded) return std::nullopt;
    return "The storage does not tell the names " + std::string(names[folded->first]) + " and " +
           std::string(names[folded->second]) + " apart";
}

bool Installation::placeArrived(FileTransaction& landing, const std::string& name, const Asset& asset,
                                std::map<std::string, fs::path>& placed) const {
    const std::optional<fs::path> path = landing.stage(name);
    if (!path) return false;  // The landing has said why.
    const fs::path arrived = stagingFolder() / asset.sha256;
    std::error_code error;
    const auto failed = [&](const fs::path& from) {
        log("Update: the asset %s cannot be put in place: %s cannot be staged at %s (%s)", printable(name).c_str(),
            printable(from.native()).c_str(), printable(path->native()).c_str(), error.message().c_str());
        return false;
    };
    fs::remove(*path, error);
    if (const auto [first, added] = placed.emplace(asset.sha256, *path); !added) {
        // Two assets of one content get a file each, which would otherwise share their permission bits once in place:
        // the system copies the first, a block at a time.
        const fs::path from = fs::exists(arrived, error) ? arrived : first->second;
        return (fs::copy_file(from, *path, error) && !error) || failed(from);
    }
    // A second name costs neither memory nor the disk, and keeps what has arrived until the update has landed.
    fs::create_hard_link(arrived, *path, error);
    if (!error) return true;
    // A file system without links: the file itself moves, so that it still takes the disk once, and a landing that
    // fails fetches it again.
    fs::rename(arrived, *path, error);
    return !error || failed(arrived);
}

Manifest::Assets Installation::findChanged() const {
    // An asset whose name is unsettled comes again, and every archive, as a file that one unpacked may be unsettled.
    std::set<std::string> unsettled;
    for (const std::string& name : _unsettled)
        unsettled.insert(pathOfName(name));
    Manifest::Assets changed;
    for (const auto& [name, asset] : _wanted) {
        const auto installed = _installed.find(name);
        if (installed == _installed.end() || installed->second != asset ||
            (asset.compressed ? !unsettled.empty() : unsettled.contains(pathOfName(name)))) {
            changed[name] = asset;
        }
    }
    return changed;
}

void Installation::stage(const std::string& name, const Asset& asset, const Reporter& reporter,
                         const std::stop_token& stop) {
    const fs::path file = stagingFolder() / asset.sha256;
    if (!readyDownload(file)) {
        return reporter(makeReport(AssetFailed, name, "The folder that assets arrive in cannot be readied"));
    }
    if (digestOfFile(file) == asset.sha256) {
        ++_staged;
        return;
    }
    // A file that has landed under a second name, before a kill took the update's last step, is never continued.
    std::error_code ignored;
    if (fs::hard_link_count(file, ignored) > 1) fs::remove(file, ignored);

    const std::string url = assetUrl(_packageUrl, name);
    const FetchResult fetched = fetchFile(url, file, {.stop = stop}, [&](int percent) {
        reporter(makeReport(Progress, name, {}, static_cast<float>(percent) / 100));
    });
    if (!fetched.ok()) {
        UpdateReport failure = makeReport(AssetFailed, name, fetched.message());
        failure.transfer = fetched;
        return reporter(std::move(failure));
    }
    if (const std::string found = digestOfFile(file); found != asset.sha256) {
        log("Update: the asset %s from %s does not match its digest: SHA-256 %s expected, %s found",
            printable(name).c_str(), printable(url).c_str(), asset.sha256.c_str(),
            found.empty() ? "no file to read" : found.c_str());
        std::error_code ignored;
        fs::remove(file, ignored);
        return reporter(makeReport(AssetFailed, name, "The file does not match its digest"));
    }
    ++_staged;
    reporter(makeReport(AssetFetched, name));
}

UpdateReport Installation::makeReport(UpdateReport::Code code, std::string name, std::string message,
                                      float underWay) const {
    const auto percentOf = [this](float files) { return _total == 0 ? 100 : 100 * files / static_cast<float>(_total); };
    const auto staged = static_cast<float>(_staged);
    return {code, std::move(name), std::move(message), {}, percentOf(staged + underWay), percentOf(staged)};
}

}  // namespace engine::extension
