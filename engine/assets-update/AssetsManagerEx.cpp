#include "engine/assets-update/AssetsManagerEx.h"

#include <memory>
#include <utility>

#include "engine/assets-update/EventAssetsManagerEx.h"
#include "engine/assets-update/FolderClaim.h"
#include "engine/assets-update/Installation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"

namespace engine::extension {
namespace {

using Code = UpdateReport::Code;

std::string newEventName() {
    static unsigned count = 0;
    return "assets-manager-" + std::to_string(++count);
}

/// Removes the downloads that the bundle's version `bundled` outdates. Another manager's update under way in the
/// storage would have its landing cut into, so then the removal waits in the line for the storage, on `removal`'s
/// thread, and is left out when what the storage holds by then is as new as the bundle.
void removeOutdated(const std::string& storage, const Manifest& stored, std::string bundled, BackgroundJob& removal) {
    bool busy = false;
    auto claim = std::make_shared<FolderClaim>(
        storage, "Update: the removal of the downloads that the bundle outdates in " + printable(storage), busy);
    // The engine thread alone joins lines, so one that nobody in this process was in is held at once, unless another
    // process holds the folder.
    if (!busy && claim->tryHold()) return Installation::uninstall(storage, stored);
    removal.start([storage, bundled = std::move(bundled), claim = std::move(claim)](const BackgroundJob::Link& link) {
        if (claim->hold(link.stopToken()) != FolderClaim::Turn::Held) return;
        const Manifest now(Installation::storedManifestText(storage));
        if (!now.isLoaded() || !Manifest::isNewerVersion(bundled, now.getVersion())) return;
        Installation::uninstall(storage, now);
        link.post([] { FileUtils::getInstance()->purgeCachedEntries(); });
    });
}

RefPtr<Manifest> loadLocalManifest(const std::string& bundledPath, const std::string& storage, BackgroundJob& removal) {
    const auto bundled = makeRef<Manifest>(FileUtils::getInstance()->getStringFromFile(bundledPath));
    const auto stored = makeRef<Manifest>(Installation::storedManifestText(storage));
    if (!stored->isLoaded()) return bundled;
    if (!bundled->isLoaded() || !bundled->isNewerThan(*stored)) return stored;
    // The application itself has been updated since, and the older downloads would hide its files.
    removeOutdated(storage, *stored, bundled->getVersion(), removal);
    return bundled;
}

}  // namespace

AssetsManagerEx::AssetsManagerEx(const std::string& manifestPath, const std::string& storagePath)
    : _storagePath(std::filesystem::path(FileUtils::getInstance()->getWritablePath()) / storagePath / ""),
      _eventName(newEventName()),
      _local(loadLocalManifest(manifestPath, _storagePath, _removal)) {}

void AssetsManagerEx::checkUpdate() {
    if (_state == State::Checking || _state == State::Updating) return;
    if (!_local->isLoaded()) return conclude(State::Unchecked, {Code::NoLocalManifest});
    _state = State::Checking;
    if (_local->getVersionFileUrl().empty()) {
        fetch(_local->getManifestFileUrl(), &AssetsManagerEx::onManifest);
    } else {
        fetch(_local->getVersionFileUrl(), &AssetsManagerEx::onVersionFile);
    }
}

void AssetsManagerEx::update() {
    if (_state == State::UpdateAvailable) return install();
    if (_state == State::Updating) return;
    _installAfterCheck = true;
    checkUpdate();
}

void AssetsManagerEx::downloadFailedAssets() {
    if (_state == State::UpdateFailed) install();
}

void AssetsManagerEx::fetch(const std::string& url, TextHandler handler) {
    _job.start([this, url, handler](const BackgroundJob::Link& link) {
        std::string text;
        const FetchResult result = fetchText(url, text, {.stop = link.stopToken()});
        link.post([this, handler, result, text = std::move(text)] { (this->*handler)(result, text); });
    });
}

void AssetsManagerEx::onVersionFile(const FetchResult& result, const std::string& text) {
    // The version file only saves fetching the manifest, so an update does without one that is unusable.
    const auto summary = makeRef<Manifest>(text);
    if (!result.ok() || !summary->isVersionLoaded() || summary->isNewerThan(*_local)) {
        return fetch(_local->getManifestFileUrl(), &AssetsManagerEx::onManifest);
    }
    _remote = summary;
    conclude(State::UpToDate, {Code::AlreadyUpToDate});
}

void AssetsManagerEx::onManifest(const FetchResult& result, const std::string& text) {
    if (!result.ok()) return conclude(State::Unchecked, {Code::ManifestNotFetched, {}, result.message(), result});
    const auto manifest = makeRef<Manifest>(text);
    if (!manifest->isLoaded()) {
        log("Update: the manifest from %s is refused: %s", printable(_local->getManifestFileUrl()).c_str(),
            manifest->getRefusal().c_str());
        return conclude(State::Unchecked, {Code::ManifestInvalid, {}, manifest->getRefusal()});
    }
    _remote = manifest;
    if (!_remote->isNewerThan(*_local)) return conclude(State::UpToDate, {Code::AlreadyUpToDate});

    const RefPtr<AssetsManagerEx> self = this;
    const bool proceed = _installAfterCheck;
    conclude(State::UpdateAvailable, {Code::NewVersionFound});
    if (proceed) update();
}

void AssetsManagerEx::install() {
    _state = State::Updating;
    // Managers of other manifests, and packages, may update the same storage, in this process or another: each lands
    // over what the one before it left.
    bool busy = false;
    auto claim =
        std::make_shared<FolderClaim>(_storagePath, "Update: the update into " + printable(_storagePath), busy);
    _job.start([this, work = Installation(_storagePath, *_local, *_remote),
                claim = std::move(claim)](const BackgroundJob::Link& link) mutable {
        const FolderClaim::Turn turn = claim->hold(link.stopToken());
        if (turn == FolderClaim::Turn::Stopped) return;
        const auto relay = [&](const UpdateReport& report) { link.post([this, report] { announce(report); }); };
        UpdateReport outcome =
            turn == FolderClaim::Turn::Held
                ? work.run(relay, link.stopToken(), claim.get())
                : UpdateReport{
                      Code::UpdateFailed, {}, "The storage cannot be held for the update: " + claim->refusal()};
        // Let go as the report is made, so that the next in line reports after it, and a handler may update again; a
        // report that is never made lets go as it is dropped.
        link.post([this, outcome = std::move(outcome), stored = work.storedText(), claim = std::move(claim)]() mutable {
            claim.reset();
            const bool finished = outcome.code == Code::UpdateFinished;
            if (finished) _local = _remote;
            // Another manager has landed this version or a higher one since, which is what the storage now holds.
            const bool overtaken = outcome.code == Code::AlreadyUpToDate;
            if (overtaken) _local = makeRef<Manifest>(std::move(stored));
            FileUtils::getInstance()->purgeCachedEntries();
            conclude(finished || overtaken ? State::UpToDate : State::UpdateFailed, outcome);
        });
    });
}

void AssetsManagerEx::conclude(State state, const UpdateReport& report) {
    _job.stop();
    _state = state;
    _installAfterCheck = false;
    announce(report);
}

void AssetsManagerEx::announce(const UpdateReport& report) {
    const auto event = makeRef<EventAssetsManagerEx>(*this, report);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
}

}  // namespace engine::extension
