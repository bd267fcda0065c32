#include "engine/foundation/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr std::size_t kMaxMessageLength = 262140;

struct Output {
    std::recursive_mutex mutex;
    LogSink sink;
    bool insideSink = false;  ///< What the sink itself logs goes to standard output only.
};

Output& output() {
    static auto* const instance = new Output;  // Never destroyed: static destructors log too.
    return *instance;
}

void writeLine(std::string_view line) {
    Output& out = output();
    const std::lock_guard lock(out.mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (!out.sink || out.insideSink) return;
    out.insideSink = true;
    out.sink(line);
    out.insideSink = false;
}

}  // namespace

void log(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    vlog(format, arguments);
    va_end(arguments);
}

void vlog(const char* format, std::va_list arguments) {
    std::va_list again;
    va_copy(again, arguments);

    std::array<char, 2048> shortLine;
    std::string longLine;
    char* line = shortLine.data();
    const int needed = std::vsnprintf(line, shortLine.size(), format, arguments);
    const std::size_t length = std::min<std::size_t>(std::max(needed, 0), kMaxMessageLength);
    if (length >= shortLine.size()) {
        longLine.resize(length + 1);
        line = longLine.data();
        std::vsnprintf(line, longLine.size(), format, again);
    }
    va_end(again);

    line[length] = '\n';
    writeLine({line, length + 1});
}

LogSink setLogSink(LogSink sink) {
    const std::lock_guard lock(output().mutex);
    return std::exchange(output().sink, std::move(sink));
}

}  // namespace engine
