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
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/files/ReservedNames.h"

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

constexpr std::string_view kDraftPrefix = ReservedNames::kDraftPrefix;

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

/// How many links in a row a path may take, as the system allows.
constexpr int kMaxLinks = 40;

const char* nameOfUnwritable(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    return "not a regular file";
}

void logUnwritable(const fs::path& path, const fs::path& end, const char* what) {
    if (end == path) {
        log("%s is not written: it is %s", printable(path.native()).c_str(), what);
    } else {
        log("%s is not written: it leads to %s, %s", printable(path.native()).c_str(), printable(end.native()).c_str(),
            what);
    }
}

/// Where the links at `path` end, however many follow each other: `path` itself when it is no link. A link of the
/// system's own under /proc may name no path, and then ends at a name that does not exist.
fs::path endOfLinks(const fs::path& path) {
    fs::path end = path;
    std::error_code error;
    for (int links = 0; links < kMaxLinks && fs::is_symlink(end, error); ++links) {
        const fs::path target = fs::read_symlink(end, error);
        if (error) break;
        // Not made lexically normal: ".." in a link is taken from where its folder really is, as the system takes it.
        end = target.is_absolute() ? target : end.parent_path() / target;
    }
    return end;
}

std::string causeOf(int error) {
    return std::generic_category().message(error);
}

void logNotWritten(const fs::path& path, const std::string& cause) {
    log("%s is not written: %s", printable(path.native()).c_str(), cause.c_str());
}

/// Says what failed, with the system's cause in `errno`.
void logFailure(const fs::path& path, const std::string& what) {
    logNotWritten(path, what + " (" + causeOf(errno) + ")");
}

/// Opens `path` to be written with `flags` besides. A named pipe that no process reads is not waited for: nothing may
/// ever come to read it. Once open, the writes wait for the reader as writes to a pipe do. -1, with a line, where it
/// cannot be opened.
int openToWrite(const fs::path& path, int flags, mode_t mode = 0) {
    const int descriptor = open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
    if (descriptor < 0) {
        if (errno == ENXIO) {
            logNotWritten(path, "it is a named pipe that no process reads");
        } else {
            logFailure(path, "it cannot be opened");
        }
        return -1;
    }
    const int status = fcntl(descriptor, F_GETFL);
    if (status >= 0 && fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK) == 0) return descriptor;
    logFailure(path, "it cannot be opened");
    close(descriptor);
    return -1;
}

}  // namespace

bool mayMakeFileIn(const fs::path& folder, const fs::path& path) {
    const fs::path checked = folder.empty() ? fs::path(".") : folder;
    if (faccessat(AT_FDCWD, checked.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    logFailure(path, "no file can be made in " + printable(checked.native()));
    return false;
}

namespace {

/// Whether a new file can be made beside the file that `path` leads to, at `destination`; a line says why not.
bool mayMakeFileBeside(const fs::path& path, const fs::path& destination) {
    return mayMakeFileIn(destination.parent_path(), path);
}

/// Whether what is open at `descriptor` is of the kind that was found at its path before it was opened.
bool isOfKind(int descriptor, WriteDestination::Kind kind) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    const bool inPlace = S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode);
    return kind == WriteDestination::Kind::InPlace ? inPlace : S_ISREG(status.st_mode);
}

}  // namespace

bool WriteDestination::keepOwner(int descriptor) const {
    struct stat made;
    if (kind != Kind::File || (fstat(descriptor, &made) == 0 && made.st_uid == owner && made.st_gid == group)) {
        return true;
    }
    if (fchown(descriptor, owner, group) == 0) return true;
    // Written in place instead, the file could be left half written by a kill or a power cut, which no save may do.
    log("%s is not written: a new file in its place could not keep its owner %u and group %u (%s), so it is left as "
        "it is",
        printable(path.native()).c_str(), static_cast<unsigned>(owner), static_cast<unsigned>(group),
        causeOf(errno).c_str());
    return false;
}

bool WriteDestination::keepAttributes(int descriptor) const {
    if (kind != Kind::File) return true;
    if (!keepOwner(descriptor)) return false;
    if (fchmod(descriptor, mode) == 0) return true;
    logFailure(path, "a new file in its place could not keep its permission bits");
    return false;
}

std::optional<WriteDestination> destinationOf(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    const fs::path end = endOfLinks(path);
    // What stands there is what the system finds at the path, through its own links too.
    struct stat found;
    struct stat atEnd;
    if (stat(path.c_str(), &found) != 0) {
        if (errno == ELOOP) {
            log("%s is not written: its links lead round in a loop", printable(path.native()).c_str());
            return std::nullopt;
        }
        const int cause = errno;
        if (cause == ENOENT && lstat(end.c_str(), &atEnd) != 0 && errno == ENOENT) return WriteDestination{.path = end};
        logNotWritten(path, "it cannot be looked at (" + causeOf(cause) + ")");
        return std::nullopt;
    }
    // Opened through the path itself, as the links that lead to it may name no path.
    if (S_ISCHR(found.st_mode) || S_ISFIFO(found.st_mode)) {
        return WriteDestination{.path = path, .kind = WriteDestination::Kind::InPlace};
    }
    if (!S_ISREG(found.st_mode)) {
        logUnwritable(path, end, nameOfUnwritable(found.st_mode));
        return std::nullopt;
    }
    // The new file is made beside the one that it replaces, which the links must name.
    if (lstat(end.c_str(), &atEnd) != 0 || atEnd.st_ino != found.st_ino || atEnd.st_dev != found.st_dev) {
        logNotWritten(path, "its links changed while they were followed");
        return std::nullopt;
    }
    // The process's own rights decide, as the open would: a file that it may not write is not replaced behind its back.
    if (faccessat(AT_FDCWD, end.c_str(), W_OK, AT_EACCESS) != 0) {
        logUnwritable(path, end, ("a file that this process may not write (" + causeOf(errno) + ")").c_str());
        return std::nullopt;
    }
    return WriteDestination{.path = end,
                            .kind = WriteDestination::Kind::File,
                            .mode = static_cast<mode_t>(found.st_mode & 07777),
                            .owner = found.st_uid,
                            .group = found.st_gid};
}

std::optional<AppendingFile> AppendingFile::open(const fs::path& path, Kinds kinds) {
    std::optional<WriteDestination> destination = destinationOf(path);
    if (!destination) return std::nullopt;
    const bool inPlace = destination->kind == WriteDestination::Kind::InPlace;
    if (inPlace && kinds == Kinds::FilesOnly) {
        logNotWritten(path, "it is a device or a named pipe, and what is written here is kept to be read again");
        return std::nullopt;
    }
    if (!inPlace && !mayMakeFileBeside(path, destination->path)) return std::nullopt;
    const int descriptor =
        openToWrite(destination->path, O_APPEND | O_CREAT, static_cast<mode_t>(AtomicFileWriter::kOrdinary));
    if (descriptor < 0) return std::nullopt;
    if (!isOfKind(descriptor, destination->kind)) {
        logNotWritten(destination->path, "what stands there changed while it was opened");
        close(descriptor);
        return std::nullopt;
    }
    return AppendingFile(std::move(*destination), descriptor);
}

AppendingFile::AppendingFile(WriteDestination destination, int descriptor)
    : _destination(std::move(destination)), _descriptor(descriptor) {}

AppendingFile::AppendingFile(AppendingFile&& other) noexcept
    : _destination(std::move(other._destination)),
      _descriptor(std::exchange(other._descriptor, -1)),
      _failed(other._failed) {}

AppendingFile::~AppendingFile() {
    if (_descriptor >= 0) close(_descriptor);
}

std::uintmax_t AppendingFile::size() const {
    struct stat status;
    return fstat(_descriptor, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

bool AppendingFile::cutBack(std::uintmax_t size) {
    if (_failed || ftruncate(_descriptor, static_cast<off_t>(size)) == 0) return !_failed;
    fail("it cannot be cut back");
    return false;
}

bool AppendingFile::write(ByteSpan bytes) {
    while (!_failed && !bytes.empty()) {
        const ssize_t count = ::write(_descriptor, bytes.data(), bytes.size());
        if (count >= 0) {
            bytes = bytes.subspan(count);
        } else if (errno != EINTR) {
            fail("a write failed");
        }
    }
    return !_failed;
}

bool AppendingFile::finish() {
    // The bytes reach the disk before the name, which a new file must have for them to count.
    const bool durable = _destination.kind == WriteDestination::Kind::InPlace ||
                         (fsync(_descriptor) == 0 && syncFolderOf(_destination.path));
    if (!_failed && !durable) fail("it could not be written to the disk");
    if (close(std::exchange(_descriptor, -1)) != 0 && !_failed) fail("it could not be closed");
    return !_failed;
}

void AppendingFile::fail(const char* what) {
    logFailure(_destination.path, what);
    _failed = true;
}

std::optional<Data> readFile(const fs::path& path) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    std::optional<Data> content = readOpenFile(descriptor);
    close(descriptor);
    return content;
}

AtomicFileWriter::AtomicFileWriter(fs::path path, fs::perms permissions) {
    std::optional<WriteDestination> destination = destinationOf(path);
    if (!destination) return;
    _destination = std::move(*destination);
    if (_destination.kind == WriteDestination::Kind::InPlace) {
        _descriptor = openToWrite(_destination.path, 0);
        return;
    }
    if (!mayMakeFileBeside(path, _destination.path)) return;
    mode_t mode = static_cast<mode_t>(permissions);
    if (_destination.kind == WriteDestination::Kind::File) mode &= _destination.mode;
    do {
        _draft = _destination.path.parent_path() / nextDraftName();
        _descriptor = open(_draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    } while (_descriptor < 0 && errno == EEXIST);
    if (_descriptor < 0) {
        logFailure(path, "no file can be made in " + printable(_draft.parent_path().native()));
    } else if (!_destination.keepOwner(_descriptor)) {
        // Found before any byte is written rather than at the commit.
        abandon();
    }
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
            fail("a write failed");
        }
    }
    return _descriptor >= 0;
}

bool AtomicFileWriter::commit() {
    if (_descriptor < 0) return false;
    if (_draft.empty()) {
        if (close(std::exchange(_descriptor, -1)) == 0) return true;
        logFailure(_destination.path, "it could not be closed");
        return false;
    }
    if (!_destination.keepAttributes(_descriptor)) {
        abandon();
        return false;
    }
    // The draft's bytes and attributes reach the disk before its name takes the old file's place, and the folder that
    // holds the name follows: a power cut at any point leaves the old file or the new one.
    if (fsync(_descriptor) != 0) {
        fail("it could not be written to the disk");
        return false;
    }
    if (std::rename(_draft.c_str(), _destination.path.c_str()) != 0) {
        fail("it could not be put in place");
        return false;
    }
    close(std::exchange(_descriptor, -1));
    if (syncFolderOf(_destination.path)) return true;
    logFailure(_destination.path, "its name could not be written to the disk");
    return false;
}

void AtomicFileWriter::fail(const char* what) {
    logFailure(_destination.path, what);
    abandon();
}

void AtomicFileWriter::abandon() {
    if (_descriptor < 0) return;
    close(std::exchange(_descriptor, -1));
    if (!_draft.empty()) unlink(_draft.c_str());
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

namespace {

constexpr int kMostLinks = 40;  // As many as the system follows in one path.

/// `path` with its first link that leads to nothing yet replaced by where it leads, if it has one.
std::optional<fs::path> throughLinkToNothing(const fs::path& path) {
    fs::path prefix;
    for (auto part = path.begin(); part != path.end(); ++part) {
        prefix /= *part;
        std::error_code error;
        const fs::file_type type = fs::symlink_status(prefix, error).type();
        if (type == fs::file_type::not_found) return std::nullopt;
        if (type != fs::file_type::symlink) continue;
        const fs::path target = fs::read_symlink(prefix, error);
        if (error) return std::nullopt;
        fs::path through = prefix.parent_path() / target;  // An absolute target replaces the folder.
        while (++part != path.end())
            through /= *part;
        return through;
    }
    return std::nullopt;
}

bool makeFoldersDurably(const fs::path& folder, const fs::path& top, int links) {
    std::vector<fs::path> missing;
    std::error_code error;
    for (fs::path level = normalFolder(folder);; level = level.parent_path()) {
        const fs::file_status status = fs::symlink_status(level, error);
        // A link to a folder not made yet has it made where it leads, as every write lands where a link points.
        if (fs::is_symlink(status) && !fs::exists(fs::status(level, error))) {
            const fs::path target = fs::read_symlink(level, error);
            if (error || links == kMostLinks || !makeFoldersDurably(level.parent_path() / target, top, links + 1)) {
                return false;
            }
            break;
        }
        if (fs::exists(status)) break;
        if (level == top || !level.has_relative_path()) return false;
        missing.push_back(level);
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        fs::create_directory(*level, error);
        if (!fs::is_directory(*level, error) || !syncFolderOf(*level)) return false;
    }
    return fs::is_directory(folder, error);
}

}  // namespace

bool makeFoldersDurably(const fs::path& folder, const fs::path& top) {
    return makeFoldersDurably(folder, top, 0);
}

fs::path resolvedPath(const fs::path& path) {
    fs::path through = path;
    for (int links = 0; links < kMostLinks; ++links) {
        std::error_code error;
        fs::path resolved = fs::weakly_canonical(through, error);
        if (error) break;
        std::optional<fs::path> further = throughLinkToNothing(resolved);
        if (!further) return resolved;
        through = std::move(*further);
    }
    return through.lexically_normal();
}

bool renameDurably(const fs::path& from, const fs::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    const bool synced = syncFolderOf(to);
    return from.parent_path() == to.parent_path() ? synced : syncFolderOf(from) && synced;
}

fs::path normalFolder(const fs::path& folder) {
    std::error_code ignored;
    const fs::path path = fs::absolute(folder.empty() ? "." : folder, ignored).lexically_normal();
    return path.has_filename() || !path.has_relative_path() ? path : path.parent_path();
}

bool isDraftName(std::string_view name) {
    return draftWriter(name).has_value();
}

// Short whatever the target's name is, and different for each writer: ".draft-PROCESS-COUNT".
std::string nextDraftName() {
    static std::atomic<unsigned> counter = 0;
    return std::string(kDraftPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

void removeAbandonedDrafts(const fs::path& folder, const std::function<bool(const fs::path&)>& isAbandoned) {
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::optional<pid_t> writer = draftWriter(entry->path().filename().native());
        if (writer && !isRunning(*writer) && entry->is_regular_file(error)) {
            fs::remove(entry->path(), error);
        } else if (isAbandoned && isAbandoned(entry->path()) &&
                   entry->symlink_status(error).type() == fs::file_type::directory) {
            entry.disable_recursion_pending();
            fs::remove_all(entry->path(), error);
            syncFolderOf(entry->path());
        }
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

std::string pathOfName(std::string_view name) {
    std::string path = fs::path(name).lexically_normal().generic_string();
    if (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return path;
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
