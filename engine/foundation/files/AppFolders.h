#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

/// Where the running game's files lie. All paths are absolute.
struct AppFolders {
    std::filesystem::path bundle;
    std::filesystem::path documents;
    std::filesystem::path support;
    std::filesystem::path preferences;
    std::filesystem::path caches;

    /// The game's own folders below the user's XDG data and cache homes, named after the bundle's folder by default.
    static AppFolders forGame(const std::filesystem::path& bundle, const std::string& gameName = {});
    /// The writable folders side by side below `root`.
    static AppFolders below(const std::filesystem::path& root, const std::filesystem::path& bundle);

    /// Removes what writers that were killed have left in the writable folders: drafts, and the folders that
    /// `isAbandoned` names.
    void removeAbandonedDrafts(const std::function<bool(const std::filesystem::path&)>& isAbandoned = {}) const;

    /// Until others are set, the folders of a game whose bundle is the working directory.
    static AppFolders current();
    /// Call before files are used: resolved names and loaded user defaults are not revisited.
    static void setCurrent(AppFolders folders);
};

}  // namespace engine
