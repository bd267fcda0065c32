#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

#include "engine/editor-support/studio/armature/loading/ArmatureFile.h"
#include "engine/foundation/RefPtr.h"

namespace engine {
class Scheduler;
}

namespace studio {

/// Loads armature files into the `ArmatureDataManager`, each once: on the spot, or decoded on a thread of its own and
/// handed over one file a frame. That thread shares nothing with the engine's but the two queues.
class DataReaderHelper : public engine::Ref {
public:
    static DataReaderHelper* getInstance();
    /// Forgets the loaded files and drops the pending ones without calling back.
    static void destroyInstance();

    ~DataReaderHelper() override;

    /// The suffix tells the form: ".xml", ".json", ".ExportJson" or ".csb".
    void addDataFromFile(const std::string& filePath);
    /// Takes any other suffix for XML. The sprite sheet is optional. `onProgress` gets the finished share of the files
    /// queued together; for a file that is loaded already, at once.
    void addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath, const std::string& filePath,
                              std::function<void(float)> onProgress);
    /// Lets the file be loaded again. If it is still pending, nothing of it is registered.
    void removeLoadedFile(const std::string& filePath);

private:
    enum class ConfigFormat { Xml, Json, Binary };

    /// All that decoding a file takes.
    struct Job {
        ConfigFormat format;
        engine::Data content;
        std::string basePath;
        Hierarchies known;
        bool startsBatch = false;
    };

    /// What stays on the engine thread meanwhile.
    struct Request {
        std::string filePath;
        std::string imagePath;
        std::string plistPath;
        bool autoLoadSpriteFile;
        std::function<void(float)> onProgress;
    };

    DataReaderHelper() = default;

    static std::optional<ConfigFormat> formatOf(const std::string& filePath);
    static ArmatureFile decode(Job job);
    Job readJob(const std::string& filePath, ConfigFormat format);

    void runLoadingThread();
    std::optional<Job> waitForJob();
    std::optional<ArmatureFile> takeResult();
    void handleLoadedData(float delta);
    float progress() const;
    void stop();

    std::unordered_set<std::string> _loadedFiles;  ///< As the callers spelled them.
    std::deque<Request> _pending;
    std::size_t _batchSize = 0;  ///< Files queued since none was pending.
    engine::RefPtr<engine::Scheduler> _scheduler;

    std::mutex _mutex;  ///< Guards the next three.
    std::deque<Job> _jobs;
    std::deque<ArmatureFile> _results;
    bool _quitRequested = false;
    std::condition_variable _wake;
    std::thread _loadingThread;
};

}  // namespace studio
