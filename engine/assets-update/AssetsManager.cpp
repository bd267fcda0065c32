#include "engine/assets-update/AssetsManager.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/assets-update/Fetch.h"
#include "engine/assets-update/FolderClaim.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/WeakRef.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/ReservedNames.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"

namespace engine::extension {
namespace {

namespace fs = std::filesystem;
using Delegate = AssetsManagerDelegateProtocol;
using ErrorCode = AssetsManager::ErrorCode;

struct CallbackDelegate : Delegate {
    void onError(ErrorCode code) override {
        if (error) error(static_cast<int>(code));
    }
    void onProgress(int percent) override {
        if (progress) progress(percent);
    }
    void onSuccess() override {
        if (success) success();
    }

    AssetsManager::ErrorCallback error;
    AssetsManager::ProgressCallback progress;
    AssetsManager::SuccessCallback success;
};

std::string versionKey(const std::string& packageUrl) {
    return "assets-version-" + digestOfText(packageUrl);
}

void recordVersion(const std::string& packageUrl, const std::string& version) {
    UserDefault::getInstance()->setStringForKey(versionKey(packageUrl), version);
    UserDefault::getInstance()->flush();
}

/// Where an update keeps the package while it arrives, named after its URL. The update holds the storage's turn while
/// it writes there.
fs::path packageFolder(const fs::path& storage, const std::string& url) {
    return storage / (std::string(ReservedNames::kPackagePrefix) + digestOfText(url));
}

/// Where the engine thread, which owns the user defaults, leaves a copy of them for a job to write. Whichever side
/// comes second learns what the first did, so that the copy is written once: by the job, or by the engine thread when
/// the job has stopped waiting.
class StoreHandoff {
public:
    /// On the engine thread. False when the job no longer waits.
    bool give(UserDefault::Snapshot snapshot) {
        const std::lock_guard lock(_mutex);
        if (_abandoned) return false;
        _snapshot.emplace(std::move(snapshot));
        _given.notify_one();
        return true;
    }

    /// On the job's thread. Nothing when the job is stopped first.
    std::optional<UserDefault::Snapshot> take(const std::stop_token& stop) {
        std::unique_lock lock(_mutex);
        _given.wait(lock, stop, [&] { return _snapshot.has_value(); });
        _abandoned = !_snapshot;
        return std::move(_snapshot);
    }

private:
    std::mutex _mutex;
    std::condition_variable_any _given;
    std::optional<UserDefault::Snapshot> _snapshot;
    bool _abandoned = false;
};

/// On the job's thread, once the files of a package have landed with `settings`: its version, and those of earlier
/// updates of its storage that landed before it. The engine thread stores them, also when the manager goes meanwhile,
/// and this thread writes the store; `record` is settled once they are on the disk, and stays for the next start to
/// store them otherwise. So a hundred updates that land together cost the frames nothing but the recording.
void recordLanded(const FileTransaction::Settings& settings, const fs::path& record, const std::stop_token& stop) {
    const auto handoff = std::make_shared<StoreHandoff>();
    Director::getInstance()->getScheduler()->performFunctionInMainThread([handoff, settings, record] {
        UserDefault& store = *UserDefault::getInstance();
        for (const auto& [key, value] : settings)
            store.setStringForKey(key, value);
        const UserDefault::Snapshot snapshot = store.snapshot();
        if (!handoff->give(snapshot) && snapshot.save()) FileTransaction::settle(record);
    });
    const std::optional<UserDefault::Snapshot> snapshot = handoff->take(stop);
    if (snapshot && snapshot->save()) FileTransaction::settle(record);
}

/// Reads the server's version into `version`, and answers why there is nothing to update to, if so.
std::optional<ErrorCode> findNewVersion(const std::string& url, const std::string& installed,
                                        const FetchOptions& options, std::string& version) {
    if (!fetchText(url, version, options).ok()) return ErrorCode::Network;
    version = version.c_str();  // The store keeps text, which ends at a zero byte.
    version.erase(version.find_last_not_of(" \t\r\n") + 1);
    if (version.empty()) return ErrorCode::Network;
    return version == installed ? std::optional(ErrorCode::NoNewVersion) : std::nullopt;
}

/// Unpacks the package so that its files land together with the record of their version: a start after a kill finds
/// the old files with the old version, or the new with the new. `record` is left for the engine thread to settle once
/// it has stored the `landed` settings itself.
std::optional<ErrorCode> installPackage(const std::string& url, const std::string& version, const fs::path& storage,
                                        const FetchOptions& options, const std::function<void(int)>& onPercent,
                                        fs::path& record, FileTransaction::Settings& landed) {
    // Named after the version, so that a download is never continued with the bytes of another.
    const fs::path folder = packageFolder(storage, url);
    const fs::path package = folder / digestOfText(version);
    if (!readyDownload(package)) return ErrorCode::CreateFile;
    std::error_code ignored;
    if (!fs::exists(package, ignored)) fs::remove_all(folder, ignored);

    const FetchResult fetched = fetchFile(url, package, options, onPercent);
    // A package that passed a bound is not continued, so nothing of it is kept.
    if (!fetched.refusal.empty()) fs::remove_all(folder, ignored);
    if (!fetched.ok()) return fetched.fileFailed ? ErrorCode::CreateFile : ErrorCode::Network;

    FileTransaction update(storage, {{versionKey(url), version}});
    const UnzipResult unpacked = stageZip(package, update, {}, {}, options.stop).result;
    if (unpacked == UnzipResult::Stopped) return ErrorCode::Uncompress;
    const bool committed = unpacked == UnzipResult::Success && update.commit(options.stop);
    fs::remove_all(folder, ignored);
    if (!committed) return ErrorCode::Uncompress;
    record = update.record();
    landed = update.settings();
    return std::nullopt;
}

}  // namespace

AssetsManager* AssetsManager::create(const std::string& packageUrl, const std::string& versionFileUrl,
                                     const std::string& storagePath, ErrorCallback onError, ProgressCallback onProgress,
                                     SuccessCallback onSuccess) {
    auto delegate = std::make_shared<CallbackDelegate>();
    delegate->error = std::move(onError);
    delegate->progress = std::move(onProgress);
    delegate->success = std::move(onSuccess);
    auto* manager = makeAutoreleased<AssetsManager>(packageUrl, versionFileUrl, storagePath);
    manager->setDelegate(std::move(delegate));
    return manager;
}

/// Starting a thread may hand it the processor, so that a frame that started a hundred updates would last until
/// most of their threads had run a while. A few jobs start in each frame, the others in the frames after, in the order
/// they were asked for; their place in the line for a package was taken when they were asked for.
class AssetsManager::JobStarts {
public:
    /// On the engine thread.
    static void ask(AssetsManager* manager) {
        Director* director = Director::getInstance();
        if (_waiting.empty() && spend(*director)) return manager->startWaitingJob();
        _waiting.emplace_back(manager);
        if (_waiting.size() > 1) return;
        director->addHook(Director::Hook::StopThreads, &_waiting, [] { _waiting.clear(); });
        post(*director, ++_line);
    }

private:
    static constexpr unsigned kPerFrame = 4;

    /// Counts one start in this frame; false when the frame has had its share.
    static bool spend(const Director& director) {
        if (director.getTotalFrames() != _frame) {
            _frame = director.getTotalFrames();
            _started = 0;
        }
        if (_started == kPerFrame) return false;
        ++_started;
        return true;
    }

    /// Starts a frame's share in the next frame, and the rest later. `line` tells this line of waiting jobs from one
    /// that a shutdown cleared.
    static void post(Director& director, unsigned line) {
        director.getScheduler()->performFunctionInMainThread([line] {
            if (line != _line) return;
            Director* director = Director::getInstance();
            while (!_waiting.empty() && spend(*director)) {
                const WeakRef<AssetsManager> manager = std::move(_waiting.front());
                _waiting.pop_front();
                if (manager) manager->startWaitingJob();
            }
            if (_waiting.empty()) return director->removeHooks(&_waiting);
            post(*director, line);
        });
    }

    static inline std::deque<WeakRef<AssetsManager>> _waiting;
    static inline unsigned _line = 0;
    static inline unsigned _frame = 0;
    static inline unsigned _started = 0;
};

AssetsManager::AssetsManager(std::string packageUrl, std::string versionFileUrl, std::string storagePath)
    : _settings{std::move(packageUrl), std::move(versionFileUrl), std::move(storagePath)} {}

std::string AssetsManager::getVersion() const {
    return UserDefault::getInstance()->getStringForKey(versionKey(_settings.packageUrl));
}

void AssetsManager::deleteVersion() {
    recordVersion(_settings.packageUrl, "");
}

template <class... Arguments>
void AssetsManager::tell(void (Delegate::*report)(Arguments...), Arguments... arguments) {
    // A copy, because the delegate may replace itself or drop the manager.
    if (const auto delegate = _delegate) (*delegate.*report)(arguments...);
}

bool AssetsManager::checkUpdate() {
    if (!_settings.isComplete()) return false;
    std::string version;
    const auto error = findNewVersion(_settings.versionFileUrl, getVersion(),
                                      {.connectSeconds = _settings.connectionTimeout, .awaited = true}, version);
    if (!error) return true;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([manager = WeakRef(this), error] {
        if (manager) manager->tell(&Delegate::onError, *error);
    });
    return false;
}

void AssetsManager::update() {
    if (_updating || !_settings.isComplete()) return;
    Settings settings = _settings;
    // A relative storage path lies in the writable folder, as the other updater's does, not in the working directory.
    settings.storagePath = fs::path(FileUtils::getInstance()->getWritablePath()) / settings.storagePath;
    // Every update into the folder takes its turn, a package's or a manifest's, of this process or another.
    bool busy = false;
    auto claim = std::make_shared<FolderClaim>(
        settings.storagePath,
        "the update of " + printable(settings.packageUrl) + " into " + printable(settings.storagePath), busy);
    _updating = true;
    _waitingJob = [this, settings = std::move(settings), installed = getVersion(),
                   claim = std::move(claim)](const BackgroundJob::Link& link) mutable {
        const FolderClaim::Turn turn = claim->hold(link.stopToken());
        if (turn == FolderClaim::Turn::Stopped) return;
        const std::string key = versionKey(settings.packageUrl);
        FileTransaction::Settings landed;
        // A folder that cannot be held cannot take the package either.
        const std::optional<ErrorCode> error =
            turn == FolderClaim::Turn::Refused
                ? ErrorCode::CreateFile
                : runUpdate(settings, claim->landedBefore(key).value_or(installed), link, landed);
        for (auto& [landedKey, value] : landed)
            claim->landed(landedKey, std::move(value));
        // Let go as the report is made, so that the next in line reports after it, and the handler may start the
        // update again; a report that is never made lets go as it is dropped.
        link.post([this, error, claim = std::move(claim)]() mutable {
            // The thread is left to end by itself: joining it now could hold this frame until it has the processor.
            claim.reset();
            _updating = false;
            if (error) return tell(&Delegate::onError, *error);
            FileUtils::getInstance()->purgeCachedEntries();  // Names found in the bundle may now lead to the storage.
            tell(&Delegate::onSuccess);
        });
    };
    JobStarts::ask(this);
}

void AssetsManager::startWaitingJob() {
    if (_waitingJob) _job.start(std::exchange(_waitingJob, {}));
}

std::optional<ErrorCode> AssetsManager::runUpdate(const Settings& settings, const std::string& installed,
                                                  const BackgroundJob::Link& link,
                                                  std::map<std::string, std::string>& landed) {
    const FetchOptions options{settings.connectionTimeout, link.stopToken()};
    const auto onPercent = [&](int percent) { link.post([this, percent] { tell(&Delegate::onProgress, percent); }); };

    fs::path record;
    std::string version;
    auto error = findNewVersion(settings.versionFileUrl, installed, options, version);
    if (!error) {
        error = installPackage(settings.packageUrl, version, settings.storagePath, options, onPercent, record, landed);
    }
    // The report comes after the versions are on the disk, or left in the record for the next start.
    if (!error) recordLanded(landed, record, link.stopToken());
    return error;
}

}  // namespace engine::extension
