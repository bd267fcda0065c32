#pragma once

#include <functional>

#include "engine/foundation/Ref.h"
#include "game/values/Params.h"

enum class EngineNotificationType { Crash = 99, ErrorReport = 100, LowMemory = 101 };

/// Passes notifications to the one handler that the scripts have set.
class EngineNotificationCenter : public engine::Ref {
public:
    using Handler = std::function<void(EngineNotificationType type, const Params& details)>;

    static EngineNotificationCenter* get() {
        static auto* const center = new EngineNotificationCenter;
        return center;
    }

    virtual bool init() { return true; }

    void setHandler(Handler handler) { _handler = std::move(handler); }
    void report(EngineNotificationType type, const Params& details) const {
        // A copy, since the handler may replace itself.
        if (const Handler handler = _handler) handler(type, details);
    }

private:
    Handler _handler;
};
