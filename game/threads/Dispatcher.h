#pragma once

#include <asio/io_context.hpp>
#include <asio/io_context_strand.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "engine/foundation/RefPtr.h"

namespace engine {
class Scheduler;
}

/// The one place where the game's native modules leave the engine thread and come back to it. It has a pool of threads
/// for work that may run side by side, and a serial thread for downloads and socket traffic. It ends with the Director.
class Dispatcher final : public engine::Ref {
public:
    using Job = std::function<void()>;

    /// Starts the threads on first use. Engine thread only; jobs are handed the instance.
    static Dispatcher* getInstance();
    /// Stops running jobs, joins the threads and drops the jobs that still wait.
    static void destroyInstance();
    ~Dispatcher() override;

    asio::io_context& getSerialService() { return _serial; }
    asio::io_context& getPoolService() { return _pool; }
    /// Long jobs watch this, so that the process can leave promptly.
    std::stop_token getStopToken() const { return _stop.get_token(); }

    /// Runs the job at the end of a later scheduler update.
    void runOnEngineThread(Job job);
    /// In the order given; at once when the caller is the serial thread.
    void postToSerial(Job job);
    /// Jobs that share a strand run one at a time, in order.
    void postToPool(Job job, const std::shared_ptr<asio::io_context::strand>& strand = nullptr);

private:
    Dispatcher();
    void startThreads(asio::io_context& service, int count);
    void followDirectorsScheduler();

    std::mutex _schedulerMutex;
    engine::RefPtr<engine::Scheduler> _scheduler;  ///< Our own copy: no other thread may ask the Director.
    std::stop_source _stop;
    asio::io_context _pool;
    asio::io_context _serial;
    std::vector<std::jthread> _threads;
};
