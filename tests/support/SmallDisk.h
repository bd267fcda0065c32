#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::test {

/// A disk of its own, which only the test writes to: a tmpfs of `size`, as mount takes it ("1m"), in a new folder.
/// Only root may mount one; elsewhere it is not mounted and the test is skipped.
class SmallDisk {
public:
    SmallDisk(std::filesystem::path folder, const std::string& size) : _path(std::move(folder)) {
        std::filesystem::create_directory(_path);
        _mounted = mount("lantern-test", _path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (_mounted) umount(_path.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return _mounted; }
    const std::filesystem::path& path() const { return _path; }
    /// What an ordinary process may still write to it.
    std::uint64_t freeBytes() const {
        struct statvfs space {};
        statvfs(_path.c_str(), &space);
        return std::uint64_t{space.f_bavail} * space.f_frsize;
    }

private:
    std::filesystem::path _path;
    bool _mounted = false;
};

}  // namespace engine::test
