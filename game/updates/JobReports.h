#pragma once

#include <functional>
#include <memory>

#include "game/threads/Dispatcher.h"

/// Carries a background job's reports to its two handlers on the engine thread. Any thread may copy it; the handlers,
/// and the script functions they own, are let go on the engine thread with the result.
template <class ProgressHandler, class ResultHandler>
class JobReports {
public:
    JobReports(ProgressHandler onProgress, ResultHandler onResult)
        : _dispatcher(Dispatcher::getInstance()),
          _handlers(std::make_shared<Handlers>(Handlers{std::move(onProgress), std::move(onResult)})) {}

    std::stop_token stopToken() const { return _dispatcher->getStopToken(); }

    void reportProgress(auto... values) const {
        _dispatcher->runOnEngineThread([handlers = _handlers, values...] {
            if (handlers->onProgress) handlers->onProgress(values...);
        });
    }

    void reportResult(auto... values) const {
        _dispatcher->runOnEngineThread([handlers = _handlers, values...] {
            const Handlers last = std::exchange(*handlers, {});
            if (last.onResult) last.onResult(values...);
        });
    }

private:
    struct Handlers {
        ProgressHandler onProgress;
        ResultHandler onResult;
    };

    Dispatcher* _dispatcher;
    std::shared_ptr<Handlers> _handlers;
};
