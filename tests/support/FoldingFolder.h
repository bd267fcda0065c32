#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// A folder that matches names as a memory card or a phone's shared storage does: by their case-folded, composed
/// Unicode form, so that `Readme.txt` finds `README.txt`, and making a name reaches the file of the name it folds to.
/// A thread of the test serves it over FUSE from a backing folder of its own. Where FUSE cannot be had (no /dev/fuse,
/// no right to mount), `path` is empty and `whyNot` says why.
class FoldingFolder {
public:
    FoldingFolder();
    ~FoldingFolder();
    FoldingFolder(const FoldingFolder&) = delete;
    FoldingFolder& operator=(const FoldingFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    const std::string& whyNot() const { return _whyNot; }

private:
    struct Server;

    TemporaryFolder _folders;
    std::unique_ptr<Server> _server;
    std::filesystem::path _path;
    std::string _whyNot;
};

}  // namespace engine::test
