#include "engine/assets-update/FolderClaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>

#include "engine/foundation/Log.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine::extension {
namespace {

struct Line {
    bool held = false;
    std::deque<const FolderClaim*> waiting;     ///< In the order they were asked for.
    std::map<std::string, std::string> landed;  ///< Kept for those that wait, while there are any.
};

std::mutex lineMutex;
std::condition_variable_any freed;
std::map<std::filesystem::path, Line> lines;

/// How often an update that waits for another process looks whether the folder is free: the system's lock cannot be
/// waited for together with a stop, and an update that waits costs nothing but this look.
constexpr std::chrono::milliseconds kLookAgain{50};

/// The folder, open to hold its lock, links followed; -1, with the cause in `errno`, where it cannot be opened.
int openFolder(const std::filesystem::path& folder) {
    return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

/// False, with the cause in `errno`, where the lock is held elsewhere or cannot be taken.
bool lockAtOnce(int descriptor) {
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

std::string causeOf(int error) {
    return std::generic_category().message(error);
}

}  // namespace

FolderClaim::FolderClaim(const std::filesystem::path& folder, std::string update, bool& busy)
    : _path(normalFolder(folder)), _folder(resolvedPath(_path)), _update(std::move(update)) {
    {
        const std::lock_guard lock(lineMutex);
        Line& line = lines[_folder];
        busy = line.held || !line.waiting.empty();
        line.waiting.push_back(this);
    }
    if (busy) log("%s waits for another update into that folder", _update.c_str());
}

FolderClaim::~FolderClaim() {
    // The system's lock goes first, so that the next in this line finds the folder free of it.
    if (_lock >= 0) close(_lock);
    const std::lock_guard lock(lineMutex);
    Line& line = lines.at(_folder);
    if (_holding) {
        line.held = false;
        for (auto& [key, what] : _landed)
            line.landed.insert_or_assign(key, std::move(what));
    } else {
        std::erase(line.waiting, this);
    }
    if (!line.held && line.waiting.empty()) {
        lines.erase(_folder);
    } else {
        freed.notify_all();
    }
}

bool FolderClaim::holdLine(const std::stop_token& stop) {
    std::unique_lock lock(lineMutex);
    Line& line = lines.at(_folder);
    if (!freed.wait(lock, stop, [&] { return !line.held && line.waiting.front() == this; })) return false;
    line.held = _holding = true;
    line.waiting.pop_front();
    _landedBefore = line.landed;
    return true;
}

FolderClaim::Turn FolderClaim::hold(const std::stop_token& stop) {
    if (!holdLine(stop)) return Turn::Stopped;
    int descriptor = openFolder(_path);
    if (descriptor < 0 && errno == ENOENT) {
        if (!makeFoldersDurably(_path)) return refuse("it is missing and cannot be made");
        descriptor = openFolder(_path);
    }
    if (descriptor < 0) return refuse("it cannot be opened (" + causeOf(errno) + ")");
    for (bool told = false; !lockAtOnce(descriptor); told = true) {
        if (errno != EWOULDBLOCK) {
            const int cause = errno;
            close(descriptor);
            return refuse("its lock cannot be taken (" + causeOf(cause) + ")");
        }
        if (!told) {
            log("%s waits for an update of that folder that another process of the game has under way",
                _update.c_str());
        }
        std::unique_lock lock(lineMutex);
        if (freed.wait_for(lock, stop, kLookAgain, [&] { return stop.stop_requested(); })) {
            close(descriptor);
            return Turn::Stopped;
        }
    }
    _lock = descriptor;
    return Turn::Held;
}

bool FolderClaim::tryHold() {
    const std::lock_guard lock(lineMutex);
    Line& line = lines.at(_folder);
    if (line.held || line.waiting.front() != this) return false;
    const int descriptor = openFolder(_path);
    if (descriptor < 0) return false;
    if (!lockAtOnce(descriptor)) {
        close(descriptor);
        return false;
    }
    _lock = descriptor;
    line.held = _holding = true;
    line.waiting.pop_front();
    _landedBefore = line.landed;
    return true;
}

bool FolderClaim::isStillHeld() const {
    struct stat held {};
    struct stat named {};
    if (_lock >= 0 && fstat(_lock, &held) == 0 && stat(_path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
        return true;
    }
    log("%s lands nothing: the folder that it held has been removed or replaced since, and what it found there is gone",
        _update.c_str());
    return false;
}

FolderClaim::Turn FolderClaim::refuse(std::string why) {
    _refusal = std::move(why);
    log("%s cannot take its turn on the folder: %s", _update.c_str(), _refusal.c_str());
    return Turn::Refused;
}

std::optional<std::string> FolderClaim::landedBefore(const std::string& key) const {
    const auto found = _landedBefore.find(key);
    return found == _landedBefore.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace engine::extension
