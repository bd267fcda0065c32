/*
 * Decodes image files on one worker thread: `queue` lends it a job, `run` takes jobs in order, and
 * the atomic `done`, set even for a skipped job, marks the end of its use.
 */
#include "engine/renderer/textures/ImageLoader.h"

namespace engine {

ImageLoader::~ImageLoader() {
    {
        const std::lock_guard lock(_mutex);
        _jobs.clear();
    }
    finish();
}

void ImageLoader::queue(Job& job) {
    {
        const std::lock_guard lock(_mutex);
        _jobs.push_back(&job);
        _finishing = false;
    }
    _wake.notify_one();
    if (!_thread.joinable()) _thread = std::thread(&ImageLoader::run, this);
}

void ImageLoader::finish() {
    {
        const std::lock_guard lock(_mutex);
        _finishing = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

ImageLoader::Job* ImageLoader::nextJob() {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [this] { return _finishing || !_jobs.empty(); });
    // Looked at after the wait, so queued jobs are still worked off while finishing, before null
    // ends `run`.
    if (_jobs.empty()) return nullptr;
    Job* job = _jobs.front();
    _jobs.pop_front();
    return job;
}

void ImageLoader::run() {
    while (Job* job = nextJob()) {
        if (!job->skip) job->image->initWithImageFileThreadSafe(job->fullPath);
        job->done = true;
    }
}

}  // namespace engine
