#include "game/threads/Dispatcher.h"

#include <asio/dispatch.hpp>
#include <asio/executor_work_guard.hpp>

#include "engine/main-loop/Director.h"
#include "engine/main-loop/Scheduler.h"

using engine::Director;

namespace {

constexpr int kPoolThreads = 4;

Dispatcher* sharedDispatcher = nullptr;

}  // namespace

Dispatcher* Dispatcher::getInstance() {
    if (!sharedDispatcher) sharedDispatcher = new Dispatcher;
    return sharedDispatcher;
}

void Dispatcher::destroyInstance() {
    if (Dispatcher* dispatcher = std::exchange(sharedDispatcher, nullptr)) dispatcher->release();
}

Dispatcher::Dispatcher() {
    followDirectorsScheduler();
    Director::getInstance()->addHook(Director::Hook::EveryLoop, this, [this] { followDirectorsScheduler(); });
    Director::getInstance()->addHook(Director::Hook::StopThreads, this, destroyInstance);
    startThreads(_pool, kPoolThreads);
    startThreads(_serial, 1);
}

Dispatcher::~Dispatcher() {
    if (Director* director = Director::getExistingInstance()) director->removeHooks(this);
    _pool.stop();
    _serial.stop();
    _stop.request_stop();
    _threads.clear();
}

void Dispatcher::startThreads(asio::io_context& service, int count) {
    for (int i = 0; i < count; ++i) {
        _threads.emplace_back([&service, keepRunning = asio::make_work_guard(service)] { service.run(); });
    }
}

void Dispatcher::followDirectorsScheduler() {
    const std::lock_guard lock(_schedulerMutex);
    _scheduler = Director::getInstance()->getScheduler();
}

void Dispatcher::runOnEngineThread(Job job) {
    const std::lock_guard lock(_schedulerMutex);
    _scheduler->performFunctionInMainThread(std::move(job));
}

void Dispatcher::postToSerial(Job job) {
    asio::dispatch(_serial, std::move(job));
}

void Dispatcher::postToPool(Job job, const std::shared_ptr<asio::io_context::strand>& strand) {
    if (strand) return asio::dispatch(*strand, std::move(job));
    asio::dispatch(_pool, std::move(job));
}
