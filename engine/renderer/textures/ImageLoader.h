#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/images/Image.h"

namespace engine {

/// The thread that decodes image files for the texture cache, one after another.
class ImageLoader {
public:
    /// Made and destroyed on the main thread, to which reference counts belong. The loader borrows it from `queue`
    /// until it is done, or the loader is destroyed.
    struct Job {
        explicit Job(std::string path) : fullPath(std::move(path)) {}

        const std::string fullPath;
        const RefPtr<Image> image = makeRef<Image>();  ///< Stays empty when the file does not decode.
        std::atomic<bool> skip = false;                ///< Spares the decoding, if that has not begun.
        std::atomic<bool> done = false;
    };

    /// Abandons the jobs that have not begun.
    ~ImageLoader();

    /// Starts the thread unless it is running.
    void queue(Job& job);
    /// Waits for the queued jobs and ends the thread.
    void finish();

private:
    /// Sleeps until there is one; null when it is time to end.
    Job* nextJob();
    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job*> _jobs;
    bool _finishing = false;
    std::thread _thread;
};

}  // namespace engine
