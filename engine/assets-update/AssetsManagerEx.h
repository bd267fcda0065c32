#pragma once

#include <string>

#include "engine/assets-update/Manifest.h"
#include "engine/assets-update/UpdateReport.h"
#include "engine/main-loop/BackgroundJob.h"

namespace engine::extension {

/// Updates a folder file by file, from the difference between two manifests. It works in the background and reports
/// through `EventAssetsManagerEx`. See docs/asset-updates.md.
class AssetsManagerEx : public Ref {
public:
    /// Scripts see these numbers.
    enum class State { Unchecked, Checking, UpdateAvailable, Updating, UpToDate, UpdateFailed };

    static AssetsManagerEx* create(const std::string& manifestPath, const std::string& storagePath) {
        return makeAutoreleased<AssetsManagerEx>(manifestPath, storagePath);
    }
    /// `manifestPath` describes the bundle's files, and is found through the search paths. A relative storage path lies
    /// inside the writable folder.
    AssetsManagerEx(const std::string& manifestPath, const std::string& storagePath);

    /// Asks the server for a newer version. Does nothing while a check or an update is under way.
    void checkUpdate();
    /// Installs the version that a check has found, or checks first.
    void update();
    /// After a failed update, fetches what is still missing and completes it.
    void downloadFailedAssets();

    State getState() const { return _state; }
    /// Ends in "/".
    const std::string& getStoragePath() const { return _storagePath; }
    /// What is installed. Never null, but perhaps not loaded.
    Manifest* getLocalManifest() const { return _local; }
    /// Null until one has been fetched.
    Manifest* getRemoteManifest() const { return _remote; }
    /// The name of this manager's events, which no other shares.
    const std::string& getEventName() const { return _eventName; }

private:
    using TextHandler = void (AssetsManagerEx::*)(const FetchResult&, const std::string&);

    void fetch(const std::string& url, TextHandler handler);
    void onVersionFile(const FetchResult& result, const std::string& text);
    void onManifest(const FetchResult& result, const std::string& text);
    void install();
    /// Ends the step that was under way, and says how.
    void conclude(State state, const UpdateReport& report);
    void announce(const UpdateReport& report);

    /// Removes the downloads that a newer bundle outdates, once another manager's update of the storage has let go.
    BackgroundJob _removal;
    std::string _storagePath;
    std::string _eventName;
    RefPtr<Manifest> _local;
    RefPtr<Manifest> _remote;
    State _state = State::Unchecked;
    bool _installAfterCheck = false;
    BackgroundJob _job;
};

}  // namespace engine::extension
