#pragma once

#include <functional>
#include <thread>

#include "engine/foundation/RefPtr.h"

namespace engine {

class Scheduler;

/// A thread whose results are handled on the engine thread. It is stopped and joined when this object dies or the
/// Director shuts down, and from then on none of its results is delivered: they may point to the job's owner.
class BackgroundJob {
public:
    /// The thread's side.
    class Link {
    public:
        Link(Scheduler& scheduler, std::stop_token stop) : _scheduler(scheduler), _stop(std::move(stop)) {}

        const std::stop_token& stopToken() const { return _stop; }
        /// Runs `result` on the engine thread, in order. It may stop, restart or destroy the job.
        void post(std::function<void()> result) const;

    private:
        Scheduler& _scheduler;
        std::stop_token _stop;
    };

    BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;
    ~BackgroundJob();

    /// Stops the earlier work first. `work` must return soon after a stop, and must not own a `Ref`.
    void start(std::function<void(const Link&)> work);
    void stop();
    /// From `start` until `stop`, also when the work has returned.
    bool isStarted() const { return _thread.joinable(); }

private:
    RefPtr<Scheduler> _scheduler;
    std::jthread _thread;
};

}  // namespace engine
