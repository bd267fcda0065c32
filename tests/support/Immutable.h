#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace engine::test {

/// Makes a folder immutable while it lives, as `chattr +i` does: nothing in it can be made, replaced or removed, by
/// root too. Only root may set it, on a file system that keeps the flag; `whyNot` says why it could not be set.
class Immutable {
public:
    explicit Immutable(const std::filesystem::path& folder) : _folder(folder) {
        if (!change(true)) _whyNot = "the folder " + folder.string() + " cannot be made immutable (" + _whyNot + ")";
    }
    ~Immutable() { release(); }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

    /// Empty once the folder is immutable.
    const std::string& whyNot() const { return _whyNot; }
    /// Lets the folder change again.
    void release() {
        if (_whyNot.empty()) change(false);
        _whyNot = "it was released";
    }

private:
    bool change(bool immutable) {
        const int descriptor = open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        bool changed = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        changed = changed && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        if (!changed) _whyNot = std::strerror(errno);
        if (descriptor >= 0) close(descriptor);
        return changed;
    }

    std::filesystem::path _folder;
    std::string _whyNot;
};

}  // namespace engine::test
