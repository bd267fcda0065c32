/*
 * Loads armature files into the ArmatureDataManager, either at once or through a loading thread.
 * In both cases the caller's thread reads the file and registers the result; the thread only
 * decodes. Jobs and results pass through two queues under one mutex, while the requests wait in a
 * third that the thread never touches. With a single thread and queues served in order, the first
 * result always belongs to the first pending request. Requests that overlap form a batch, over
 * which progress is counted.
 */
#include "engine/editor-support/studio/armature/loading/DataReaderHelper.h"

#include <utility>

#include "engine/editor-support/studio/armature/ArmatureDataManager.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"

namespace studio {

using namespace engine;

namespace {

DataReaderHelper* sharedHelper = nullptr;

// Keeps the trailing slash: "a/b/c.json" gives "a/b/". Without a slash, rfind returns npos, which
// wraps to 0 when 1 is added, so the result is empty.
std::string basePathOf(const std::string& filePath) {
    return filePath.substr(0, filePath.rfind('/') + 1);
}

void registerData(const ArmatureFile& file, const std::string& filePath) {
    if (!file.refusal.empty())
        log("Armature data: cannot read %s: %s", printable(filePath).c_str(), file.refusal.c_str());
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    for (ArmatureData* armature : file.armatures) {
        manager->addArmatureData(armature->name, armature, filePath);
    }
    for (AnimationData* animation : file.animations) {
        manager->addAnimationData(animation->name, animation, filePath);
    }
    for (TextureData* texture : file.textures) {
        manager->addTextureData(texture->name, texture, filePath);
    }
}

void loadSpriteSheets(const ArmatureFile& file, const std::string& filePath) {
    for (const std::string& sheet : file.spriteSheets) {
        // Replaces the sheet's extension, if it has one: "hero.plist" listed in "a/b/c.json" leads
        // to "a/b/hero.plist" and "a/b/hero.png".
        const std::string stem = basePathOf(filePath) + sheet.substr(0, sheet.rfind('.'));
        ArmatureDataManager::getInstance()->addSpriteFrameFromFile(stem + ".plist", stem + ".png", filePath);
    }
}

template <class T>
T popFront(std::deque<T>& queue) {
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

DataReaderHelper* DataReaderHelper::getInstance() {
    if (!sharedHelper) sharedHelper = new DataReaderHelper;
    return sharedHelper;
}

void DataReaderHelper::destroyInstance() {
    const auto helper = RefPtr<DataReaderHelper>::adopt(std::exchange(sharedHelper, nullptr));
    if (helper) helper->stop();
}

DataReaderHelper::~DataReaderHelper() = default;

// Unscheduling comes first, so that no further result is delivered. The flag is set under the
// mutex, or the thread could miss the wake-up between testing its condition and going to sleep,
// and join would never return. Jobs still queued are dropped.
void DataReaderHelper::stop() {
    if (!_loadingThread.joinable()) return;
    _scheduler->unschedule(&DataReaderHelper::handleLoadedData, this);
    {
        const std::lock_guard lock(_mutex);
        _quitRequested = true;
    }
    _wake.notify_one();
    _loadingThread.join();
}

std::optional<DataReaderHelper::ConfigFormat> DataReaderHelper::formatOf(const std::string& filePath) {
    if (filePath.ends_with(".xml")) return ConfigFormat::Xml;
    if (filePath.ends_with(".json") || filePath.ends_with(".ExportJson")) return ConfigFormat::Json;
    if (filePath.ends_with(".csb")) return ConfigFormat::Binary;
    return std::nullopt;
}

// Marks the file as loaded before it is decoded, so a second request in the meantime does not load
// it twice. For XML it copies the bone parents of all registered armatures, because the decoding
// may run where the registry must not be touched.
DataReaderHelper::Job DataReaderHelper::readJob(const std::string& filePath, ConfigFormat format) {
    Job job{format, FileUtils::getInstance()->getDataFromFile(filePath), basePathOf(filePath), {}};
    // A file that is not there yet may still be downloaded.
    if (!job.content.isNull()) _loadedFiles.insert(filePath);
    if (format == ConfigFormat::Xml) {
        for (const auto& [name, armature] : ArmatureDataManager::getInstance()->getArmatureDatas()) {
            job.known.emplace(name, boneParentsOf(*armature));
        }
    }
    return job;
}

ArmatureFile DataReaderHelper::decode(Job job) {
    if (job.format == ConfigFormat::Binary) return decodeBinary(job.content, job.basePath);
    if (job.format == ConfigFormat::Json) return decodeJson(asText(job.content), job.basePath);
    return decodeXml(asText(job.content), std::move(job.known));
}

void DataReaderHelper::addDataFromFile(const std::string& filePath) {
    const auto format = formatOf(filePath);
    if (!format || _loadedFiles.contains(filePath)) return;
    const ArmatureFile file = decode(readJob(filePath, *format));
    registerData(file, filePath);
    if (ArmatureDataManager::getInstance()->isAutoLoadSpriteFile()) loadSpriteSheets(file, filePath);
}

void DataReaderHelper::removeLoadedFile(const std::string& filePath) {
    _loadedFiles.erase(filePath);
}

void DataReaderHelper::addDataFromFileAsync(const std::string& imagePath, const std::string& plistPath,
                                            const std::string& filePath, std::function<void(float)> onProgress) {
    if (_loadedFiles.contains(filePath)) {
        if (onProgress) onProgress(progress());
        return;
    }

    // Unlike addDataFromFile, which ignores an unknown extension, this treats it as XML, so every
    // request gets its result and its callback.
    Job job = readJob(filePath, formatOf(filePath).value_or(ConfigFormat::Xml));
    job.startsBatch = _pending.empty();
    // The scheduler is remembered because the handler must later be taken off the same one.
    if (_batchSize++ == 0) _scheduler = Director::getInstance()->getScheduler();
    if (job.startsBatch) _scheduler->schedule(&DataReaderHelper::handleLoadedData, this, 0, false);
    _pending.push_back({filePath, imagePath, plistPath, ArmatureDataManager::getInstance()->isAutoLoadSpriteFile(),
                        std::move(onProgress)});

    if (!_loadingThread.joinable()) _loadingThread = std::thread(&DataReaderHelper::runLoadingThread, this);
    const std::lock_guard lock(_mutex);
    _jobs.push_back(std::move(job));
    _wake.notify_one();
}

void DataReaderHelper::runLoadingThread() {
    // The armatures of this batch, which the registry may not have had when a later file was queued.
    Hierarchies decoded;
    // The mutex is held only while a job is taken or a result is stored, not during decoding, so
    // the caller's thread is not held up by a large file.
    while (std::optional<Job> job = waitForJob()) {
        // A batch starts when no request is pending, so the earlier results have been handled by
        // then and readJob has already seen whatever they registered.
        if (job->startsBatch) decoded.clear();
        if (job->format == ConfigFormat::Xml) {
            for (const auto& [name, parents] : decoded) {
                // Overwrites an entry of the same name from the registry, so the armature decoded
                // later in the batch wins.
                job->known[name] = parents;
            }
        }
        ArmatureFile file = decode(std::move(*job));
        for (const ArmatureData* armature : file.armatures) {
            decoded[armature->name] = boneParentsOf(*armature);
        }
        const std::lock_guard lock(_mutex);
        _results.push_back(std::move(file));
    }
}

std::optional<DataReaderHelper::Job> DataReaderHelper::waitForJob() {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _quitRequested || !_jobs.empty(); });
    // Tested before the queue, so a request to quit wins over waiting jobs.
    if (_quitRequested) return std::nullopt;
    return popFront(_jobs);
}

std::optional<ArmatureFile> DataReaderHelper::takeResult() {
    const std::lock_guard lock(_mutex);
    if (_results.empty()) return std::nullopt;
    return popFront(_results);
}

// Takes at most one result per call, which spreads the registration of a batch over several
// frames.
void DataReaderHelper::handleLoadedData(float /*delta*/) {
    const std::optional<ArmatureFile> file = takeResult();
    if (!file) return;
    const RefPtr<DataReaderHelper> self(this);  // The callback may destroy the instance.
    const Request request = popFront(_pending);

    // The path is missing here if the file could not be read or if removeLoadedFile was called
    // meanwhile. The data is then discarded, but the callback below still runs so that progress
    // reaches its end.
    if (_loadedFiles.contains(request.filePath)) {
        registerData(*file, request.filePath);
        if (!request.imagePath.empty() && !request.plistPath.empty()) {
            ArmatureDataManager::getInstance()->addSpriteFrameFromFile(request.plistPath, request.imagePath,
                                                                       request.filePath);
        }
        if (request.autoLoadSpriteFile) loadSpriteSheets(*file, request.filePath);
    }
    if (request.onProgress) request.onProgress(progress());

    // Checked after the callback, which may have queued another file; the batch then goes on and
    // the handler stays scheduled.
    if (!_pending.empty()) return;
    _batchSize = 0;
    _scheduler->unschedule(&DataReaderHelper::handleLoadedData, this);
}

// With four files in the batch and three still pending, this gives 0.25. The handler removes its
// request before asking, so the last file reports 1, as does an idle helper.
float DataReaderHelper::progress() const {
    return _batchSize == 0 ? 1 : static_cast<float>(_batchSize - _pending.size()) / static_cast<float>(_batchSize);
}

}  // namespace studio
