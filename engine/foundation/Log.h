#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Writes one printf-style message and a line feed to standard output and to the log sink. Any thread may log.
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
[[gnu::format(printf, 1, 0)]] void vlog(const char* format, std::va_list arguments);

/// A text from outside (a name in an archive or a manifest, a URL, a header, a server's words) as a log line quotes
/// it: all on that line, and read back byte for byte. Line feed, carriage return and tab become `\n`, `\r` and `\t`,
/// the other control characters (C0, DEL and C1) and each byte that is not part of well-formed UTF-8 become `\xNN`,
/// and a backslash or a double quote becomes `\\` or `\"`, so that no escape and no end of a quoted name can be
/// forged. All other UTF-8 stays as it is.
std::string printable(std::string_view text);

/// Receives each line, line feed included, on the thread that logged it; calls never overlap.
using LogSink = std::function<void(std::string_view line)>;

/// Installs the one sink (an empty one for none) and answers the previous one, which is no longer running or called.
LogSink setLogSink(LogSink sink);

}  // namespace engine
