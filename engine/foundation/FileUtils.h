#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Data.h"
#include "engine/foundation/Value.h"

namespace engine {

/// The gateway to files. Resolves a relative name by trying each search path with each resolution directory, and
/// remembers what it found. Relative search paths lie inside the bundle (see `AppFolders`). Any thread may use it.
class FileUtils {
public:
    using PathCache = std::unordered_map<std::string, std::string>;

    static FileUtils* getInstance();
    /// Returns to the start-up state. The object itself stays, since scripts and worker threads may still hold it.
    static void destroyInstance();

    /// An absolute name, or one that is not found, comes back unchanged.
    std::string fullPathForFilename(const std::string& filename) const;
    /// An absolute name comes back untested; a relative one that is not found gives "".
    std::string getFullPathIfExists(const std::string& filename) const;
    /// The mapped name in the folder of `relativeFile`; nothing is searched.
    std::string fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const;
    std::string getMappedFilename(const std::string& filename) const;
    /// Where `fullPathForFilename` looks for the name, in order: the path it found, or every one it would try.
    std::vector<std::string> pathsTried(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return path.starts_with('/'); }

    /// The `set` forms empty the path cache; the `add` forms leave it, so names keep the paths they already have.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    void setSearchResolutionsOrder(const std::vector<std::string>& orders);
    void addSearchResolutionsOrder(const std::string& order, bool front = false);
    std::vector<std::string> getSearchResolutionsOrder() const;
    /// The prefix of relative search paths that are set or added from now on.
    void setSearchRootPath(const std::string& root);
    void setFilenameLookupDictionary(const ValueMap& dictionary);
    void loadFilenameLookupDictionaryFromFile(const std::string& filename);
    void purgeCachedEntries();
    PathCache getFullPathCache() const;

    /// Empty when the file is missing, unreadable or empty.
    Data getDataFromFile(const std::string& filename) const;
    /// The text up to its first zero byte.
    std::string getStringFromFile(const std::string& filename) const;
    /// Tells a file that cannot be read from an empty one.
    std::optional<Data> getFileData(const std::string& filename) const;
    std::optional<Data> getFileDataFromZip(const std::string& zipPath, const std::string& member) const;

    /// Property lists; a damaged one, or one with another top level, reads as empty.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    ValueMap getValueMapFromData(const char* bytes, int length) const;
    ValueVector getValueVectorFromFile(const std::string& filename) const;
    /// Replaces the file atomically.
    bool writeToFile(const ValueMap& dictionary, const std::string& fullPath) const;

    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& directory) const;
    /// 0 for a missing relative name, -1 for a missing absolute one.
    std::int64_t getFileSize(const std::string& filename) const;
    /// Creates missing parents too.
    bool createDirectory(const std::string& path) const;
    /// Removes the whole tree; the path must end in "/".
    bool removeDirectory(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    /// Both names are appended to `directory` as it stands.
    bool renameFile(const std::string& directory, const std::string& oldName, const std::string& newName) const;

    /// The override when one is set, else the documents folder. The game's folders exist and end in "/".
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    std::string getDocumentPath() const;
    std::string getSupportPath() const;
    std::string getCachesPath() const;

    void setPopupNotify(bool notify);
    bool isPopupNotify() const;

private:
    struct State {
        ValueMap lookupDictionary;
        std::vector<std::string> resolutionOrders{""};
        std::vector<std::string> searchPaths{""};
        std::string searchRoot;
        std::string writablePath;
        mutable PathCache cache;
    };

    std::string asSearchPath(const std::string& path) const;
    /// The cached path of `name`, or else the first one that `candidate` (search path, resolution) finds, or "".
    template <class Candidate>
    std::string search(const std::string& name, Candidate candidate) const;

    mutable std::recursive_mutex _mutex;
    State _state;
    bool _popupNotify = true;
};

}  // namespace engine
