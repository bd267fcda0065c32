#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/foundation/Log.h"

namespace engine::test {

/// Collects the lines logged while it lives, from any thread, and then gives the log back to the sink before it.
class LogCapture {
public:
    LogCapture()
        : _previous(setLogSink([this](std::string_view line) {
              const std::lock_guard lock(_mutex);
              _lines.emplace_back(line.substr(0, line.size() - 1));
          })) {}
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { setLogSink(std::move(_previous)); }

    /// Without their line feeds; those taken are not given again.
    std::vector<std::string> take() {
        const std::lock_guard lock(_mutex);
        return std::exchange(_lines, {});
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _lines;
    LogSink _previous;
};

}  // namespace engine::test
