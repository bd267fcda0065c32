/*
 * Runs work on its own thread and hands results to the scheduler, with the stop token deciding
 * whether they still count.
 */
#include "engine/main-loop/BackgroundJob.h"

#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"

namespace engine {

void BackgroundJob::Link::post(std::function<void()> result) const {
    if (_stop.stop_requested()) return;
    _scheduler.performFunctionInMainThread([stop = _stop, result = std::move(result)] {
        // Checked again because a stop may come between queuing and running. The lambda has its
        // own token, so this works even after the job is gone.
        if (!stop.stop_requested()) result();
    });
}

BackgroundJob::BackgroundJob() = default;

BackgroundJob::~BackgroundJob() {
    stop();
}

void BackgroundJob::start(std::function<void(const Link&)> work) {
    stop();
    Director* director = Director::getInstance();
    director->addHook(Director::Hook::StopThreads, this, [this] { stop(); });
    _scheduler = director->getScheduler();
    _thread = std::jthread([scheduler = _scheduler.get(), work = std::move(work)](std::stop_token stop) {
        work(Link(*scheduler, std::move(stop)));
    });
}

void BackgroundJob::stop() {
    if (!isStarted()) return;
    // Assigning an empty thread requests the stop and joins, so the scheduler that Link refers to
    // is let go only afterwards.
    _thread = {};
    _scheduler = nullptr;
    if (Director* director = Director::getExistingInstance()) director->removeHooks(this);
}

}  // namespace engine
