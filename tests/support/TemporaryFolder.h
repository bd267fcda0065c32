/*
 * Makes the folder in the constructor and deletes it in the destructor; copies are forbidden,
 * since two owners would delete one folder.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine::test {

/// A new, empty folder that is removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string path = std::filesystem::temp_directory_path() / "lantern-test-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so it needs a string that it may change.
        if (!mkdtemp(path.data())) throw std::runtime_error("cannot make " + path);
        _path = path;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace engine::test
