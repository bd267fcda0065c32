#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

/// What one pass over many names of a folder finds of the folders on their way, each folder looked at once rather
/// than once for each name in it and each link above it: an archive of 10,000 files in 100 folders asks 100 times, not
/// 10,000. The answers are those of the functions that they stand for, as the disk was when each was first asked, so
/// a pass that must see what stands there now, as a landing must, starts with new checks.
class FolderChecks {
public:
    /// Checks for names that must also stay out of `closed`, such as the folder of records.
    explicit FolderChecks(std::filesystem::path closed = {}) : _closed(std::move(closed)) {}

    /// `pathInside(root, relative)`, for a relative path made normal, each folder on its way checked once.
    bool staysInside(const std::filesystem::path& root, std::string_view relative);
    /// `resolvedPath(path)`.
    const std::filesystem::path& resolved(const std::filesystem::path& path);
    /// The folder that names must stay out of, as `resolvedPath` gives it.
    const std::filesystem::path& closed();
    /// `std::filesystem::canonical(path)`, empty where it has none.
    const std::filesystem::path& canonical(const std::filesystem::path& path);
    /// `mayMakeFileIn` of the nearest folder at or above `folder` that is there, as a folder still to be made is made
    /// in it. Only a folder that may take files is kept: one that may not is asked again, with its line for `path`.
    bool mayMakeFileIn(const std::filesystem::path& folder, const std::filesystem::path& path);

private:
    std::filesystem::path _closed;
    std::optional<std::filesystem::path> _resolvedClosed;
    std::unordered_map<std::string, bool> _inside;  ///< By the root, a zero byte and the relative path.
    std::unordered_map<std::string, std::filesystem::path> _resolved;
    std::unordered_map<std::string, std::filesystem::path> _canonical;
    std::unordered_set<std::string> _writable;
};

}  // namespace engine
