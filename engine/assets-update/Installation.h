#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/assets-update/Manifest.h"
#include "engine/assets-update/UpdateReport.h"

namespace engine {
class FileTransaction;
}

namespace engine::extension {

class FolderClaim;

/// The blocking work of bringing a storage folder from one manifest to another. Nothing in the folder changes until
/// every asset has arrived and matches its digest; then the assets, the removal of those that the new manifest drops
/// and the new manifest land together, in one `FileTransaction`, so that a kill or a power cut leaves the old set or
/// the new one. What has arrived is kept for the next try until the update has landed.
class Installation {
public:
    using Reporter = std::function<void(UpdateReport)>;

    /// Copies what it needs, so that it can run on another thread. `installed` stands for what the storage holds
    /// while it has no manifest of its own.
    Installation(std::filesystem::path storage, const Manifest& installed, const Manifest& wanted);

    /// Goes from the manifest that the storage holds by then, which another update may have landed since this one was
    /// made. Answers the closing report: finished or failed, or already up to date, with nothing landed, when that
    /// manifest's version is not lower than the wanted one. Lands nothing where `claim`, the turn on the storage that
    /// it runs in, no longer holds the folder at the storage's path.
    UpdateReport run(const Reporter& reporter, const std::stop_token& stop, const FolderClaim* claim = nullptr);
    /// The text of the manifest that the storage held as `run` began; empty when it held none.
    const std::string& storedText() const { return _storedText; }

    /// The updater's own folder in a storage folder, which one update at a time may write.
    static std::filesystem::path workFolder(const std::filesystem::path& storage);
    /// Where a storage folder keeps the manifest of what it holds.
    static std::filesystem::path manifestPath(const std::filesystem::path& storage);
    /// The text of that manifest; empty when there is none.
    static std::string storedManifestText(const std::filesystem::path& storage);
    /// Removes the plain assets of a stored manifest, and the manifest with them.
    static void uninstall(const std::filesystem::path& storage, const Manifest& stored);

private:
    using Asset = Manifest::Asset;

    Manifest::Assets findChanged() const;
    std::filesystem::path stagingFolder() const;
    void stage(const std::string& name, const Asset& asset, const Reporter& reporter, const std::stop_token& stop);
    /// Everything that the update changes, staged in `landing`; the report of the failure, if one came first.
    std::optional<UpdateReport> prepare(FileTransaction& landing, const Manifest::Assets& changed,
                                        const Reporter& reporter, const std::stop_token& stop) const;
    /// Why the assets cannot land together where the storage takes two of their names for one, which their bytes
    /// tell apart, as storage that matches names case-blind or by their Unicode form does.
    std::optional<std::string> findFolded(const FileTransaction& landing) const;
    /// `placed` holds, by digest, where the first asset of each content was staged.
    bool placeArrived(FileTransaction& landing, const std::string& name, const Asset& asset,
                      std::map<std::string, std::filesystem::path>& placed) const;
    /// `underWay` is how much of the present asset has arrived, from 0 to 1.
    UpdateReport makeReport(UpdateReport::Code code, std::string name = {}, std::string message = {},
                            float underWay = 0) const;

    std::filesystem::path _storage;
    Manifest::Assets _installed;
    Manifest::Assets _wanted;
    std::string _packageUrl;
    std::string _manifestUrl;
    std::string _manifestText;
    std::string _version;
    std::string _storedText;
    /// The names that a record given up in the storage may have left as neither manifest has them.
    std::vector<std::string> _unsettled;
    std::size_t _total = 0;
    std::size_t _staged = 0;
};

}  // namespace engine::extension
