#pragma once

#include <cstdarg>
#include <functional>
#include <string_view>

namespace engine {

/// Writes one printf-style message and a line feed to standard output and to the log sink. Any thread may log.
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
[[gnu::format(printf, 1, 0)]] void vlog(const char* format, std::va_list arguments);

/// Receives each line, line feed included, on the thread that logged it; calls never overlap.
using LogSink = std::function<void(std::string_view line)>;

/// Installs the one sink (an empty one for none) and answers the previous one, which is no longer running or called.
LogSink setLogSink(LogSink sink);

}  // namespace engine
