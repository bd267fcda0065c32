#include "engine/foundation/Refusal.h"

#include <mutex>
#include <unordered_set>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"

namespace engine {
namespace {

/// Enough for every file of a large game; past it, the lines start over rather than grow without bound.
constexpr std::size_t kMaxRemembered = 4096;

class Remembered {
public:
    /// Whether the line is new, which it then no longer is.
    bool add(const std::string& line) {
        const std::lock_guard lock(_mutex);
        if (_lines.size() >= kMaxRemembered) _lines.clear();
        return _lines.insert(line).second;
    }

private:
    std::mutex _mutex;
    std::unordered_set<std::string> _lines;
};

Remembered& remembered() {
    static auto* const instance = new Remembered;  // Never destroyed: worker threads may refuse files to the end.
    return *instance;
}

void logOnce(const std::string& line) {
    if (remembered().add(line)) log("%s", line.c_str());
}

/// Ends the line with where a file was looked for, unless that was only `file` itself.
void appendPathsTried(std::string& line, const std::string& file, std::span<const std::string> pathsTried) {
    const char* separator = "; looked at ";
    for (const std::string& path : pathsTried) {
        if (path == file && pathsTried.size() == 1) break;
        line.append(separator).append(printable(path));
        separator = ", ";
    }
}

}  // namespace

void logRefusal(std::string_view kind, const std::string& file, std::string_view what) {
    logRefusal(kind, file, what, FileUtils::getInstance()->pathsTried(file));
}

void logRefusal(std::string_view kind, const std::string& file, std::string_view what,
                std::span<const std::string> pathsTried) {
    std::string line;
    line.append(kind).append(": refused \"").append(printable(file)).append("\": ").append(what);
    appendPathsTried(line, file, pathsTried);
    logOnce(line);
}

void logLeftOut(std::string_view kind, const std::string& file, std::string_view what,
                std::span<const std::string> pathsTried) {
    std::string line;
    line.append(kind).append(" \"").append(printable(file)).append("\": ").append(what);
    appendPathsTried(line, file, pathsTried);
    logOnce(line);
}

}  // namespace engine
