/*
 * Turns image files into textures and keeps them in a map that shares each one among its users. A
 * direct load decodes and uploads before it returns. An asynchronous one joins a list of requests
 * whose jobs the loader decodes, and a scheduled callback takes finished requests from the front,
 * makes the texture and hands it over. Both routes end in the same lookup and insertion, so a file
 * loaded twice meanwhile still gets one texture. The callback is scheduled only while requests
 * wait.
 */
#include "engine/renderer/textures/TextureCache.h"

#include <algorithm>
#include <cstdint>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/textures/ImageLoader.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

std::string fullPathOf(const std::string& path) {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

}  // namespace

// One call of `addImageAsync` that awaits its answer. The path is read through the job, so
// requests that share a job agree on it.
struct TextureCache::Request {
    const std::string& fullPath() const { return job->fullPath; }

    std::shared_ptr<ImageLoader::Job> job;  ///< Shared by the requests for one file, which is so decoded once.
    Callback callback;
};

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    stopAnswering();
    _loader.reset();  // It may be working on a job of one of the requests.
}

Texture2D* TextureCache::find(const std::string& key) const {
    const auto entry = _textures.find(key);
    return entry == _textures.end() ? nullptr : entry->second.get();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    // Names are resolved first, so two names for one file meet at the same key.
    const std::string fullPath = fullPathOf(path);
    if (fullPath.empty()) return nullptr;
    if (Texture2D* cached = find(fullPath)) return cached;

    const RefPtr<Image> image = makeRef<Image>();
    Texture2D* texture = image->initWithImageFile(fullPath) ? addImage(image, fullPath) : nullptr;
    // Waiting requests for this file are now answered from the cache. After a failed load they
    // stay unmarked and keep their own attempt.
    for (const Request& request : _requests) {
        if (texture && request.fullPath() == fullPath) request.job->skip = true;
    }
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (Texture2D* cached = find(key)) return cached;
    const RefPtr<Texture2D> texture = makeRef<Texture2D>();
    if (!texture->initWithImage(image)) return nullptr;
    // An entry is made only after a successful upload, so the map holds no null texture. The map's
    // reference keeps the texture alive once the local one ends; the caller gets a plain pointer.
    return _textures[key] = texture;
}

bool TextureCache::reloadTexture(const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    Texture2D* texture = find(fullPath);
    if (!texture) return addImage(fullPath) != nullptr;
    const RefPtr<Image> image = makeRef<Image>();
    // Fills the existing object rather than a new one, so everyone who holds the texture sees the
    // new contents.
    return image->initWithImageFile(fullPath) && texture->initWithImage(image);
}

void TextureCache::addImageAsync(const std::string& path, const Callback& callback) {
    const std::string fullPath = fullPathOf(path);
    // Holds a reference during the callback, which may remove the texture from the cache.
    if (const RefPtr<Texture2D> cached = find(fullPath)) {
        if (callback) callback(cached);
        return;
    }

    const auto earlier = std::ranges::find(_requests, fullPath, &Request::fullPath);
    if (earlier != _requests.end()) {
        _requests.push_back({earlier->job, callback});
    } else {
        _requests.push_back({std::make_shared<ImageLoader::Job>(fullPath), callback});
        if (!_loader) _loader = std::make_unique<ImageLoader>();
        // The loader gets a plain reference to the job; the request in the list keeps the job
        // alive until it is done.
        _loader->queue(*_requests.back().job);
    }
    startAnswering();
}

void TextureCache::startAnswering() {
    // The scheduler is kept so that `stopAnswering` leaves the very one that was joined.
    if (!_scheduler) _scheduler = Director::getInstance()->getScheduler();
    // Asked every time, as anybody may have unscheduled everything meanwhile.
    const ScheduleSelector answer = &TextureCache::addImageAsyncCallBack;
    if (!_scheduler->isScheduled(answer, this)) _scheduler->schedule(answer, this, 0, false);
}

void TextureCache::stopAnswering() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    _scheduler.reset();
}

void TextureCache::addImageAsyncCallBack(float /*dt*/) {
    // Only the front is looked at, so a finished job waits behind an unfinished older one.
    if (_requests.empty() || !_requests.front().job->done) return;
    // Taken out of the list before the callback runs, which may itself add requests or unbind
    // others.
    const Request request = std::move(_requests.front());
    _requests.pop_front();
    if (_requests.empty()) stopAnswering();

    // The callback may empty the cache, or destroy it.
    const RefPtr<Texture2D> texture = textureFor(request);
    if (request.callback) request.callback(texture);
}

Texture2D* TextureCache::textureFor(const Request& request) {
    // A job is skipped because its file got cached, but that texture may have been removed again since.
    return request.job->skip ? addImage(request.fullPath()) : addImage(request.job->image, request.fullPath());
}

void TextureCache::unbindImageAsync(const std::string& path) {
    const std::string fullPath = fullPathOf(path);
    for (Request& request : _requests) {
        // The request stays in the list with an empty callback, which is tested before the call.
        if (request.fullPath() == fullPath) request.callback = nullptr;
    }
}

void TextureCache::unbindAllImageAsync() {
    for (Request& request : _requests) {
        request.callback = nullptr;
    }
}

void TextureCache::waitForQuit() {
    // The list is untouched, so later frames still answer what was decoded.
    if (_loader) _loader->finish();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    // The exact key goes first, as a texture added from an image may have a key that is no file
    // path.
    Texture2D* texture = find(key);
    return texture ? texture : find(fullPathOf(key));
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) == 0) _textures.erase(fullPathOf(key));
}

void TextureCache::removeTexture(Texture2D* texture) {
    const auto entry = std::ranges::find_if(_textures, [texture](const auto& each) { return each.second == texture; });
    if (entry != _textures.end()) _textures.erase(entry);
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference. A texture that somebody knows only by plain pointer
    // therefore counts as unused and goes.
    std::erase_if(_textures, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
}

std::string TextureCache::getCachedTextureInfo() const {
    constexpr std::size_t kLongestLine = 4094;
    std::string report;
    std::size_t totalBytes = 0;
    for (const auto& [key, texture] : _textures) {
        const unsigned bitsPerPixel = texture->getBitsPerPixelForFormat();
        // Widened before multiplying, so large textures do not overflow. 512 x 256 at 16 bpp gives
        // 262144 bytes, or 256 KB; smaller mipmap levels are not counted.
        const std::size_t bytes = std::size_t{bitsPerPixel} * texture->getPixelsWide() * texture->getPixelsHigh() / 8;
        totalBytes += bytes;
        const std::string line = StringUtils::format(
            "\"%s\" rc=%u id=%u %d x %d @ %u bpp => %zu KB\n", printable(key).c_str(), texture->getReferenceCount(),
            texture->getName(), texture->getPixelsWide(), texture->getPixelsHigh(), bitsPerPixel, bytes / 1024);
        report.append(line, 0, kLongestLine);
    }
    // The total is rounded down once, from bytes, so it can exceed the sum of the lines: two
    // textures of 1536 bytes show 1 KB each but 3 KB together.
    return report + StringUtils::format("TextureCache dumpDebugInfo: %zu textures, for %zu KB (%.2f MB)\n",
                                        _textures.size(), totalBytes / 1024,
                                        static_cast<double>(totalBytes) / (1024 * 1024));
}

std::string TextureCache::getDescription() const {
    return StringUtils::format("<TextureCache | Number of textures = %zu>", _textures.size());
}

}  // namespace engine
