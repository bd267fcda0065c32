/*
 * Formats a message into a line, then writes it to standard output and passes it to the sink, all
 * under one mutex that `setLogSink` takes too. `vlog` escapes nothing, so text from outside has to
 * go through `printable` before it becomes an argument.
 */
#include "engine/foundation/Log.h"

#include <utf8.h>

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
    // Recursive because a sink that logs enters `writeLine` again on the same thread, which would
    // deadlock on a plain mutex.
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

void appendEscaped(std::string& shown, unsigned char byte) {
    switch (byte) {
        case '\n': shown += "\\n"; return;
        case '\r': shown += "\\r"; return;
        case '\t': shown += "\\t"; return;
        case '\\': shown += "\\\\"; return;
        case '"': shown += "\\\""; return;
        default: break;
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    // High half first: 0x1B becomes `\x1b`.
    shown.append("\\x").append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
}

bool needsEscape(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '"';
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (auto at = text.begin(); at != text.end();) {
        const auto wellFormed = utf8::find_invalid(at, text.end());
        // In a well-formed run 0xC2 is always followed by its second byte, so `at[1]` stays inside
        // the text.
        for (; at != wellFormed; ++at) {
            const auto byte = static_cast<unsigned char>(*at);
            // The C1 controls, U+0080 to U+009F, are 0xC2 and then a byte below 0xA0.
            if (byte == 0xC2 && static_cast<unsigned char>(at[1]) < 0xA0) {
                appendEscaped(shown, byte);
                appendEscaped(shown, static_cast<unsigned char>(*++at));
            } else if (needsEscape(byte)) {
                appendEscaped(shown, byte);
            } else {
                shown += *at;
            }
        }
        // Escapes a single bad byte and scans again after it, so the loop always advances.
        if (at != text.end()) appendEscaped(shown, static_cast<unsigned char>(*at++));
    }
    return shown;
}

void log(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    vlog(format, arguments);
    va_end(arguments);
}

void vlog(const char* format, std::va_list arguments) {
    std::va_list again;
    // The first `vsnprintf` uses up `arguments`; a second pass needs its own copy.
    va_copy(again, arguments);

    std::array<char, 2048> shortLine;
    std::string longLine;
    char* line = shortLine.data();
    const int needed = std::vsnprintf(line, shortLine.size(), format, arguments);
    // A formatting error gives a negative count, which becomes 0 and logs an empty line.
    const std::size_t length = std::min<std::size_t>(std::max(needed, 0), kMaxMessageLength);
    // 2047 characters and their null still fit the array; 2048 take the second pass.
    if (length >= shortLine.size()) {
        longLine.resize(length + 1);
        line = longLine.data();
        std::vsnprintf(line, longLine.size(), format, again);
    }
    va_end(again);

    // Overwrites the terminating null, so the line is passed on by length.
    line[length] = '\n';
    writeLine({line, length + 1});
}

LogSink setLogSink(LogSink sink) {
    // Waits for a sink running on another thread to return before replacing it.
    const std::lock_guard lock(output().mutex);
    return std::exchange(output().sink, std::move(sink));
}

}  // namespace engine
