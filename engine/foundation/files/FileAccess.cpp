#include "engine/foundation/files/FileAccess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::optional<Data> readOpenFile(int descriptor) {
    struct stat status;
    Data content;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || !content.resize(status.st_size)) {
        return std::nullopt;
    }
    std::size_t filled = 0;
    while (filled < content.getSize()) {
        const ssize_t count = read(descriptor, content.getBytes() + filled, content.getSize() - filled);
        if (count == 0) break;
        if (count > 0) {
            filled += count;
        } else if (errno != EINTR) {
            return std::nullopt;
        }
    }
    content.truncate(filled);
    return content;
}

constexpr std::string_view kDraftPrefix = ".draft-";

/// Short whatever the target's name is, and different for each writer: ".draft-PROCESS-COUNT".
std::string nextDraftName() {
    static std::atomic<unsigned> counter = 0;
    return std::string(kDraftPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

/// The process that wrote a draft of this name.
std::optional<pid_t> draftWriter(std::string_view name) {
    if (!name.starts_with(kDraftPrefix)) return std::nullopt;
    name.remove_prefix(kDraftPrefix.size());
    pid_t process = 0;
    unsigned count = 0;
    const auto [afterProcess, processError] = std::from_chars(name.data(), name.data() + name.size(), process);
    if (processError != std::errc() || afterProcess == name.data() + name.size() || *afterProcess != '-')
        return std::nullopt;
    const auto [end, countError] = std::from_chars(afterProcess + 1, name.data() + name.size(), count);
    if (countError != std::errc() || end != name.data() + name.size() || process <= 0) return std::nullopt;
    return process;
}

bool isRunning(pid_t process) {
    return process == getpid() || kill(process, 0) == 0 || errno == EPERM;
}

bool syncPath(const fs::path& path, int flags) {
    const int descriptor = open(path.c_str(), flags | O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

}  // namespace

std::optional<Data> readFile(const fs::path& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    std::optional<Data> content = readOpenFile(descriptor);
    close(descriptor);
    return content;
}

AtomicFileWriter::AtomicFileWriter(fs::path path, fs::perms permissions) : _path(std::move(path)) {
    do {
        _draft = _path.parent_path() / nextDraftName();
        _descriptor = open(_draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
    } while (_descriptor < 0 && errno == EEXIST);
}

AtomicFileWriter::~AtomicFileWriter() {
    abandon();
}

bool AtomicFileWriter::write(ByteSpan bytes) {
    while (_descriptor >= 0 && !bytes.empty()) {
        const ssize_t count = ::write(_descriptor, bytes.data(), bytes.size());
        if (count >= 0) {
            bytes = bytes.subspan(count);
        } else if (errno != EINTR) {
            abandon();
        }
    }
    return _descriptor >= 0;
}

bool AtomicFileWriter::commit() {
    if (_descriptor < 0 || fsync(_descriptor) != 0 || std::rename(_draft.c_str(), _path.c_str()) != 0) {
        abandon();
        return false;
    }
    close(std::exchange(_descriptor, -1));
    // The new name is only on the disk once the folder that holds it is.
    return syncFolderOf(_path);
}

void AtomicFileWriter::abandon() {
    if (_descriptor < 0) return;
    close(std::exchange(_descriptor, -1));
    unlink(_draft.c_str());
}

bool replaceFile(const fs::path& path, ByteSpan content, fs::perms permissions) {
    AtomicFileWriter writer(path, permissions);
    return writer.write(content) && writer.commit();
}

bool syncFolder(const fs::path& folder) {
    return syncPath(folder.empty() ? fs::path(".") : folder, O_DIRECTORY);
}

bool syncFolderOf(const fs::path& path) {
    return syncFolder(path.parent_path());
}

bool syncFile(const fs::path& path) {
    return syncPath(path, 0) && syncFolderOf(path);
}

bool renameDurably(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    const bool synced = syncFolderOf(to);
    return from.parent_path() == to.parent_path() ? synced : syncFolderOf(from) && synced;
}

bool isDraftName(std::string_view name) {
    return draftWriter(name).has_value();
}

void removeAbandonedDrafts(const fs::path& folder) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> writer = draftWriter(entry->path().filename().native());
        if (writer && !isRunning(*writer) && entry->is_regular_file(error)) fs::remove(entry->path(), error);
        error.clear();
    }
}

bool isContainedName(std::string_view name) {
    constexpr std::string_view kSeparators = "/\\";
    if (name.empty() || name.find_first_of(kSeparators) == 0 || name.find('\0') != name.npos) return false;
    for (std::size_t start = 0; start < name.size();) {
        const std::size_t end = std::min(name.find_first_of(kSeparators, start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> pathInside(const fs::path& folder, std::string_view name) {
    if (!isContainedName(name)) return std::nullopt;
    std::error_code error;
    fs::path walked = folder;
    for (const fs::path& component : fs::path(name)) {
        walked /= component;
        if (!fs::is_symlink(walked, error)) continue;
        // A dangling link has no canonical form and is refused too: writing through it would create its target.
        const fs::path target = fs::canonical(walked, error);
        const fs::path root = fs::canonical(folder, error);
        if (target.empty() || root.empty() || !isContainedName(target.lexically_relative(root).native())) {
            return std::nullopt;
        }
    }
    return folder / name;
}

}  // namespace engine
