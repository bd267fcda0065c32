#include "engine/assets-update/FolderClaim.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "engine/foundation/files/FileAccess.h"

namespace engine::extension {
namespace {

struct Line {
    bool held = false;
    int waiting = 0;
    std::optional<std::string> landed;  ///< Kept for those that wait, while there are any.
};

std::mutex lineMutex;
std::condition_variable_any freed;
std::map<std::filesystem::path, Line> lines;

}  // namespace

FolderClaim::FolderClaim(const std::filesystem::path& folder, bool& busy) : _folder(resolvedPath(folder)) {
    const std::lock_guard lock(lineMutex);
    Line& line = lines[_folder];
    busy = line.held || line.waiting > 0;
    ++line.waiting;
}

FolderClaim::~FolderClaim() {
    const std::lock_guard lock(lineMutex);
    Line& line = lines.at(_folder);
    if (_holding) {
        line.held = false;
        if (_landed) line.landed = std::move(_landed);
    } else {
        --line.waiting;
    }
    if (!line.held && line.waiting == 0) {
        lines.erase(_folder);
    } else {
        freed.notify_all();
    }
}

bool FolderClaim::hold(const std::stop_token& stop) {
    std::unique_lock lock(lineMutex);
    Line& line = lines.at(_folder);
    if (!freed.wait(lock, stop, [&] { return !line.held; })) return false;
    line.held = _holding = true;
    --line.waiting;
    _landedBefore = line.landed;
    return true;
}

}  // namespace engine::extension
