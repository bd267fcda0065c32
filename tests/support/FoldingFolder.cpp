/*
 * Mounts a FUSE folder that matches names whatever their case or composition and keeps its content
 * in an ordinary backing folder. The constructor mounts it and gives a thread to fuse_loop, which
 * calls the file operations here. These turn a path into a backing path with real(), or use the
 * descriptor kept in file->fh, make the system call and answer a negative errno on failure. Where
 * mounting fails, _whyNot holds the reason and _path is not set. Server's destructor unmounts,
 * waits for the thread and frees the session, in that order.
 */
#include "tests/support/FoldingFolder.h"

// Must come before fuse.h, which picks the signatures of the callbacks and functions by it.
#define FUSE_USE_VERSION 35
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <glib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

/// The composed, case-folded form by which the folder matches names.
std::string fold(const std::string& name) {
    gchar* composed = g_utf8_normalize(name.c_str(), -1, G_NORMALIZE_NFC);
    // Null means that the name is not valid UTF-8; it then matches only its own bytes.
    if (!composed) return name;
    gchar* folded = g_utf8_casefold(composed, -1);
    std::string result = folded;
    g_free(folded);
    g_free(composed);
    return result;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(listing);
    }
    return names;
}

/// The backing path of `path`: each component the entry of that name, or else the first whose folded form is the
/// same; once none is, the rest as given, a name about to be made.
std::string real(const char* path) {
    fs::path walked = *static_cast<const fs::path*>(fuse_get_context()->private_data);
    bool found = true;
    // relative_path drops the leading slash; with it, /= would throw away the backing folder.
    for (const fs::path& component : fs::path(path).relative_path()) {
        std::string name = component.string();
        if (found) {
            const std::vector<std::string> names = namesIn(walked);
            found = false;
            // An exact name wins, wherever it stands in the listing.
            for (const std::string& each : names) {
                if (each == name) found = true;
            }
            for (std::size_t at = 0; !found && at < names.size(); ++at) {
                // With "Readme" in the backing folder, "/README" leads to it, so creating that
                // name opens the old file and making a folder of that name fails.
                if (fold(names[at]) == fold(name)) {
                    name = names[at];
                    found = true;
                }
            }
        }
        walked /= name;
    }
    return walked;
}

// Must wrap the call directly, as errno holds only until the next call that sets it.
int result(int value) {
    return value < 0 ? -errno : value;
}

int getattr(const char* path, struct stat* status, fuse_file_info*) {
    return result(lstat(real(path).c_str(), status));
}

int readdirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    const std::string folder = real(path);
    // namesIn cannot tell a missing folder from an empty one, so that is asked first.
    if (access(folder.c_str(), F_OK) != 0) return -errno;
    // Offset 0 tells libfuse that the whole listing comes in this one call.
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags{});
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags{});
    for (const std::string& name : namesIn(folder))
        fill(buffer, name.c_str(), nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

int makeFolder(const char* path, mode_t mode) {
    return result(mkdir(real(path).c_str(), mode));
}

int removeFile(const char* path) {
    return result(unlink(real(path).c_str()));
}

int removeFolder(const char* path) {
    return result(rmdir(real(path).c_str()));
}

int renameEntry(const char* from, const char* to, unsigned int flags) {
    // Flags ask for such things as an exchange or no overwriting, which plain rename cannot do.
    if (flags) return -EINVAL;
    return result(rename(real(from).c_str(), real(to).c_str()));
}

int makeLink(const char* from, const char* to) {
    return result(link(real(from).c_str(), real(to).c_str()));
}

int makeSymlink(const char* target, const char* path) {
    // The target is stored as given; only the link's own path goes through real().
    return result(symlink(target, real(path).c_str()));
}

int readSymlink(const char* path, char* buffer, size_t size) {
    // readlink writes no terminator, so one byte is kept back for it; a longer target is cut.
    const ssize_t length = readlink(real(path).c_str(), buffer, size - 1);
    if (length < 0) return -errno;
    buffer[length] = '\0';
    return 0;
}

int changeMode(const char* path, mode_t mode, fuse_file_info*) {
    return result(chmod(real(path).c_str(), mode));
}

int changeOwner(const char* path, uid_t owner, gid_t group, fuse_file_info*) {
    return result(lchown(real(path).c_str(), owner, group));
}

int cut(const char* path, off_t size, fuse_file_info* file) {
    return result(file ? ftruncate(static_cast<int>(file->fh), size) : truncate(real(path).c_str(), size));
}

int setTimes(const char* path, const timespec times[2], fuse_file_info*) {
    return result(utimensat(AT_FDCWD, real(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int openFile(const char* path, fuse_file_info* file) {
    const int descriptor = open(real(path).c_str(), file->flags);
    if (descriptor < 0) return -errno;
    // Reads, writes and syncs go through this descriptor until releaseFile closes it.
    file->fh = static_cast<std::uint64_t>(descriptor);
    return 0;
}

int createFile(const char* path, mode_t mode, fuse_file_info* file) {
    const int descriptor = open(real(path).c_str(), file->flags | O_CREAT, mode);
    if (descriptor < 0) return -errno;
    file->fh = static_cast<std::uint64_t>(descriptor);
    return 0;
}

int readFile(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return static_cast<int>(result(static_cast<int>(pread(static_cast<int>(file->fh), buffer, size, offset))));
}

int writeFile(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
    return static_cast<int>(result(static_cast<int>(pwrite(static_cast<int>(file->fh), buffer, size, offset))));
}

int releaseFile(const char*, fuse_file_info* file) {
    return result(close(static_cast<int>(file->fh)));
}

int syncFile(const char*, int, fuse_file_info* file) {
    return result(fsync(static_cast<int>(file->fh)));
}

int spaceOf(const char* path, struct statvfs* space) {
    return result(statvfs(real(path).c_str(), space));
}

void* start(fuse_conn_info*, fuse_config* config) {
    // The kernel keeps no name's answer, so that each lookup asks the folder, as one that folds names answers.
    config->entry_timeout = 0;
    config->negative_timeout = 0;
    config->attr_timeout = 0;
    // What init returns becomes the private_data that real() reads, so the backing path is handed
    // on.
    return fuse_get_context()->private_data;
}

fuse_operations operations() {
    // Operations left null count as not provided.
    fuse_operations ops{};
    ops.getattr = getattr;
    ops.readlink = readSymlink;
    ops.mkdir = makeFolder;
    ops.unlink = removeFile;
    ops.rmdir = removeFolder;
    ops.symlink = makeSymlink;
    ops.rename = renameEntry;
    ops.link = makeLink;
    ops.chmod = changeMode;
    ops.chown = changeOwner;
    ops.truncate = cut;
    ops.open = openFile;
    ops.read = readFile;
    ops.write = writeFile;
    ops.release = releaseFile;
    ops.fsync = syncFile;
    ops.statfs = spaceOf;
    ops.readdir = readdirectory;
    ops.init = start;
    ops.create = createFile;
    ops.utimens = setTimes;
    return ops;
}

}  // namespace

// A null session means that nothing is mounted. The Server must stay where it is while mounted,
// since the callbacks read backing through a pointer.
struct FoldingFolder::Server {
    fs::path backing;
    fs::path mountPoint;
    fuse* session = nullptr;
    std::thread loop;

    ~Server() {
        if (!session) return;
        if (loop.joinable()) {
            // The loop ends when the kernel lets the folder go.
            if (umount2(mountPoint.c_str(), 0) != 0 && umount2(mountPoint.c_str(), MNT_DETACH) != 0) {
                // umount2 needs privileges that a plain user lacks; the fusermount3 helper can
                // unmount for the user who mounted.
                const std::string command = "fusermount3 -u -z '" + mountPoint.string() + "'";
                [[maybe_unused]] const int ignored = std::system(command.c_str());
            }
            // The loop uses the session, so it must have ended before fuse_destroy.
            loop.join();
        }
        fuse_unmount(session);
        fuse_destroy(session);
    }
};

FoldingFolder::FoldingFolder() : _server(std::make_unique<Server>()) {
    Server& server = *_server;
    server.backing = _folders.path() / "backing";
    server.mountPoint = _folders.path() / "folding";
    fs::create_directory(server.backing);
    fs::create_directory(server.mountPoint);
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
        _whyNot = "FUSE cannot be had here: /dev/fuse cannot be opened";
        return;
    }
    char program[] = "lantern-folding-folder";
    char* arguments[] = {program, nullptr};
    fuse_args args = FUSE_ARGS_INIT(1, arguments);
    const fuse_operations ops = operations();
    server.session = fuse_new(&args, &ops, sizeof ops, &server.backing);
    fuse_opt_free_args(&args);
    if (!server.session || fuse_mount(server.session, server.mountPoint.c_str()) != 0) {
        _whyNot = "FUSE cannot be had here: the folder cannot be mounted";
        // Set to null, so that the destructor does not destroy it again.
        if (server.session) fuse_destroy(std::exchange(server.session, nullptr));
        return;
    }
    // fuse_loop handles one request at a time, so the callbacks do not overlap.
    server.loop = std::thread([session = server.session] { fuse_loop(session); });
    _path = server.mountPoint;
}

// Defined here because deleting a Server needs its full type.
FoldingFolder::~FoldingFolder() = default;

}  // namespace engine::test
