#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/main-loop/BackgroundJob.h"
#include "engine/scene/Node.h"

namespace engine::extension {

class AssetsManagerDelegateProtocol;

/// Updates a folder from one zip package, whenever a version file on the server changes. The version is recorded only
/// once the package is unpacked. Every report arrives in a later frame, on the engine thread. See
/// docs/asset-updates.md.
class AssetsManager : public Node {
public:
    /// Scripts see these numbers.
    enum class ErrorCode { CreateFile, Network, NoNewVersion, Uncompress };

    using ErrorCallback = std::function<void(int)>;
    using ProgressCallback = std::function<void(int)>;
    using SuccessCallback = std::function<void()>;

    static AssetsManager* create(const std::string& packageUrl, const std::string& versionFileUrl,
                                 const std::string& storagePath, ErrorCallback onError, ProgressCallback onProgress,
                                 SuccessCallback onSuccess);
    explicit AssetsManager(std::string packageUrl = {}, std::string versionFileUrl = {}, std::string storagePath = {});

    /// Waits for the server, frame and all, but for no longer in all than the connection timeout. False, with an error
    /// for the delegate, when it cannot be asked, does not reply in time or has nothing new.
    bool checkUpdate();
    /// Checks, downloads and unpacks in the background. Does nothing while it is at it, or while a setting is empty.
    virtual void update();
    using Node::update;

    /// What the last successful update from this package URL has recorded.
    std::string getVersion() const;
    void deleteVersion();

    const std::string& getPackageUrl() const { return _settings.packageUrl; }
    void setPackageUrl(const std::string& url) { _settings.packageUrl = url; }
    const std::string& getVersionFileUrl() const { return _settings.versionFileUrl; }
    void setVersionFileUrl(const std::string& url) { _settings.versionFileUrl = url; }
    /// A relative storage path lies inside the writable folder.
    const std::string& getStoragePath() const { return _settings.storagePath; }
    void setStoragePath(const std::string& path) { _settings.storagePath = path; }
    /// In seconds; 0 is the default of half a minute.
    unsigned getConnectionTimeout() const { return _settings.connectionTimeout; }
    void setConnectionTimeout(unsigned seconds) { _settings.connectionTimeout = seconds; }

    /// The manager has a share in its delegate, so that a late report never finds it gone.
    void setDelegate(std::shared_ptr<AssetsManagerDelegateProtocol> delegate) { _delegate = std::move(delegate); }
    AssetsManagerDelegateProtocol* getDelegate() const { return _delegate.get(); }

private:
    struct Settings {
        std::string packageUrl;
        std::string versionFileUrl;
        std::string storagePath;
        unsigned connectionTimeout = 0;

        bool isComplete() const { return !packageUrl.empty() && !versionFileUrl.empty() && !storagePath.empty(); }
    };

    /// On the job's thread. Answers why nothing was updated, if so, and otherwise the settings that it stored with what
    /// landed: the version, and those of earlier updates of the storage that landed before it.
    std::optional<ErrorCode> runUpdate(const Settings& settings, const std::string& installed,
                                       const BackgroundJob::Link& link, std::map<std::string, std::string>& landed);
    class JobStarts;
    /// Starts the job that `update` left waiting, if any.
    void startWaitingJob();
    template <class... Arguments>
    void tell(void (AssetsManagerDelegateProtocol::*report)(Arguments...), Arguments... arguments);

    Settings _settings;
    std::shared_ptr<AssetsManagerDelegateProtocol> _delegate;
    BackgroundJob _job;
    std::function<void(const BackgroundJob::Link&)> _waitingJob;  ///< Asked for, until its turn to start comes.
    bool _updating = false;                                       ///< Until the closing report.
};

class AssetsManagerDelegateProtocol {
public:
    virtual ~AssetsManagerDelegateProtocol() = default;
    virtual void onError(AssetsManager::ErrorCode) {}
    virtual void onProgress(int /*percent*/) {}
    virtual void onSuccess() {}
};

}  // namespace engine::extension
