/*
 * Turns file names into paths and reads, writes and removes what they name. A relative file name
 * is mapped through the lookup dictionary and tried in each search path with each resolution
 * directory; the first hit is cached under the unmapped name. getFullPathIfExists drives that
 * search for loose files, for size queries and for existence tests, while absolute names skip it.
 * One recursive mutex guards the settings and the cache, because methods that hold it call others
 * that lock it again.
 */
#include "engine/foundation/FileUtils.h"

#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/foundation/Log.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/PropertyList.h"

namespace engine {
namespace {

constexpr int kLookupDictionaryVersion = 1;

bool existsAt(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool isDirectoryAt(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string withTrailingSlash(std::string path) {
    // An empty path stays empty, since a lone "/" would turn it into the root of the file system.
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path;
}

/// Up to and including the last "/".
std::string directoryPart(const std::string& path) {
    // With no slash rfind gives npos, which wraps to 0 when 1 is added, so the result is empty.
    return path.substr(0, path.rfind('/') + 1);
}

/// The resolution directory goes between the name's own directories and its file name.
std::string candidatePath(const std::string& searchPath, std::string name, const std::string& resolution) {
    // For "/app/", "ui/icon.png" and "hd/" the insertion point is 3, giving "/app/ui/hd/icon.png".
    return searchPath + name.insert(directoryPart(name).size(), resolution);
}

// Applied at lookup time, so relative search paths stay relative in the stored list and
// getSearchPaths returns them without the bundle folder.
std::string anchoredInBundle(const std::string& path) {
    return path.starts_with('/') ? path : withTrailingSlash(AppFolders::current().bundle) + path;
}

/// Each folder made has its name on the disk before anything is saved in it.
bool makeFolder(const std::filesystem::path& folder) {
    // A failure to create still counts as success when the folder is there.
    return makeFoldersDurably(folder) || isDirectoryAt(folder);
}

std::string existingFolder(const std::filesystem::path& folder) {
    makeFolder(folder);
    return withTrailingSlash(folder);
}

void add(std::vector<std::string>& list, std::string entry, bool front) {
    list.insert(front ? list.begin() : list.end(), std::move(entry));
}

void appendIfMissing(std::vector<std::string>& list, const std::string& entry) {
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// Callback for nftw: a result other than 0 ends the walk and becomes nftw's own result, so the
// first entry that cannot be removed stops removeDirectory.
int removeEntry(const char* path, const struct stat*, int, FTW*) {
    const int result = std::remove(path);
    if (result != 0) log("Fail to remove: %s ", printable(path).c_str());
    return result;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static auto* const instance = new FileUtils;  // Never destroyed: worker threads may outlive static destructors.
    return instance;
}

void FileUtils::destroyInstance() {
    const std::lock_guard lock(getInstance()->_mutex);
    // _popupNotify lies outside State and keeps its value.
    getInstance()->_state = State();
}

// The lock is held throughout, including the calls to `candidate`, which may lock again through
// getMappedFilename. A name that is not found is not cached, so a file that appears later is found
// by the next call.
template <class Candidate>
std::string FileUtils::search(const std::string& name, Candidate candidate) const {
    const std::lock_guard lock(_mutex);
    if (const auto cached = _state.cache.find(name); cached != _state.cache.end()) return cached->second;
    for (const std::string& searchPath : _state.searchPaths) {
        const std::string root = anchoredInBundle(searchPath);
        // Resolutions vary fastest: with search paths A/ and B/ and orders "hd/" and "", the tries
        // are A/hd/, A/, B/hd/, B/.
        for (const std::string& resolution : _state.resolutionOrders) {
            if (auto found = candidate(root, resolution)) return _state.cache[name] = std::move(*found);
        }
    }
    return {};
}

std::string FileUtils::getFullPathIfExists(const std::string& filename) const {
    // An empty name must not reach the search, where it would match the search folder itself.
    if (filename.empty() || isAbsolutePath(filename)) return filename;
    return search(filename, [&](const std::string& searchPath, const std::string& resolution) {
        const std::string path = candidatePath(searchPath, getMappedFilename(filename), resolution);
        return existsAt(path) ? std::optional(path) : std::nullopt;
    });
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    std::string path = getFullPathIfExists(filename);
    return path.empty() ? filename : path;
}

std::vector<std::string> FileUtils::pathsTried(const std::string& filename) const {
    if (std::string found = getFullPathIfExists(filename); !found.empty()) return {std::move(found)};
    const std::lock_guard lock(_mutex);
    std::vector<std::string> paths;
    const std::string name = getMappedFilename(filename);
    for (const std::string& searchPath : _state.searchPaths) {
        for (const std::string& resolution : _state.resolutionOrders) {
            // Overlapping settings can yield the same path twice; it is listed once, at its first
            // place.
            appendIfMissing(paths, candidatePath(anchoredInBundle(searchPath), name, resolution));
        }
    }
    return paths;
}

std::string FileUtils::fullPathFromRelativeFile(const std::string& filename, const std::string& relativeFile) const {
    return directoryPart(relativeFile) + getMappedFilename(filename);
}

std::string FileUtils::getMappedFilename(const std::string& filename) const {
    const std::lock_guard lock(_mutex);
    const auto mapped = _state.lookupDictionary.find(filename);
    return mapped == _state.lookupDictionary.end() ? filename : mapped->second.asString();
}

// Reads searchRoot without locking, so the caller must hold the mutex. With an empty root, ""
// stays "" and later resolves to the bundle folder, while "res" becomes "res/".
std::string FileUtils::asSearchPath(const std::string& path) const {
    return withTrailingSlash(isAbsolutePath(path) ? path : _state.searchRoot + path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    const std::lock_guard lock(_mutex);
    _state.cache.clear();
    _state.searchPaths.clear();
    for (const std::string& path : paths) {
        addSearchPath(path);
    }
    // The search root is the last resort unless the list already names it; with no entry at all, a
    // relative name could not be found.
    appendIfMissing(_state.searchPaths, asSearchPath(""));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::lock_guard lock(_mutex);
    add(_state.searchPaths, asSearchPath(path), front);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    const std::lock_guard lock(_mutex);
    return _state.searchPaths;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& orders) {
    const std::lock_guard lock(_mutex);
    _state.cache.clear();
    _state.resolutionOrders.clear();
    for (const std::string& order : orders) {
        addSearchResolutionsOrder(order);
    }
    // Keeps the plain name, without a resolution directory, among the tries.
    appendIfMissing(_state.resolutionOrders, "");
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    const std::lock_guard lock(_mutex);
    add(_state.resolutionOrders, withTrailingSlash(order), front);
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    const std::lock_guard lock(_mutex);
    return _state.resolutionOrders;
}

void FileUtils::setSearchRootPath(const std::string& root) {
    const std::lock_guard lock(_mutex);
    _state.searchRoot = root;
}

void FileUtils::setFilenameLookupDictionary(const ValueMap& dictionary) {
    const std::lock_guard lock(_mutex);
    // Cached paths were found through the old mapping and are keyed by the unmapped name, so they
    // would hide the new one.
    _state.cache.clear();
    _state.lookupDictionary = dictionary;
}

void FileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
    const ValueMap file = getValueMapFromFile(filename);
    const int version = valueAt(valueAt(file, "metadata").asValueMap(), "version").asInt();
    const Value& names = valueAt(file, "filenames");
    // With another version, or without a map of names, the present dictionary stays in force.
    if (version == kLookupDictionaryVersion && names.getType() == Value::Type::MAP) {
        setFilenameLookupDictionary(names.asValueMap());
    }
}

void FileUtils::purgeCachedEntries() {
    const std::lock_guard lock(_mutex);
    _state.cache.clear();
}

FileUtils::PathCache FileUtils::getFullPathCache() const {
    const std::lock_guard lock(_mutex);
    return _state.cache;
}

std::optional<Data> FileUtils::getFileData(const std::string& filename) const {
    return readFile(getFullPathIfExists(filename));
}

Data FileUtils::getDataFromFile(const std::string& filename) const {
    return getFileData(filename).value_or(Data());
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return std::string(StringUtils::beforeFirstZero(asText(getDataFromFile(filename))));
}

std::optional<Data> FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& member) const {
    const auto archive = ZipFile::createWithFile(zipPath);
    return archive ? archive->getFileData(member) : std::nullopt;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    return std::move(parsePropertyList(getDataFromFile(filename), filename).asValueMap());
}

ValueMap FileUtils::getValueMapFromData(const char* bytes, int length) const {
    // A negative length would turn into a huge size in the string_view.
    if (!bytes || length <= 0) return {};
    return std::move(parsePropertyList(asBytes(std::string_view(bytes, length))).asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& filename) const {
    return std::move(parsePropertyList(getDataFromFile(filename), filename).asValueVector());
}

bool FileUtils::writeToFile(const ValueMap& dictionary, const std::string& fullPath) const {
    const std::string text = serializePropertyList(dictionary);
    // An empty serialization counts as failure and leaves the existing file untouched.
    return !text.empty() && replaceFile(fullPath, asBytes(text));
}

bool FileUtils::isFileExist(const std::string& filename) const {
    // Absolute names need their own test, because getFullPathIfExists returns them without looking
    // at the disk.
    return isAbsolutePath(filename) ? existsAt(filename) : !getFullPathIfExists(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& directory) const {
    if (isAbsolutePath(directory)) return isDirectoryAt(directory);
    // The cache is shared with file lookups, so the path found may be a plain file's; the outer
    // test settles that, and turns the empty result of a failed search into false.
    return isDirectoryAt(search(directory, [&](const std::string& searchPath, const std::string& resolution) {
        // Here the resolution follows the whole name: "ui/" with "hd/" is tried as "/app/ui/hd/".
        const std::string path = searchPath + directory + resolution;
        return isDirectoryAt(path) ? std::optional(path) : std::nullopt;
    }));
}

std::int64_t FileUtils::getFileSize(const std::string& filename) const {
    const std::string path = getFullPathIfExists(filename);
    if (path.empty()) return 0;
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (isDirectoryExist(path)) return true;
    // Each pass creates one more level: "/a/b" gives "/", "/a/" and "/a/b". The min stands in for
    // a missing last separator, and a level that mkdir refuses is accepted when it is already a
    // directory.
    for (std::size_t end = 0; end < path.size();) {
        end = std::min(path.find_first_of("/\\", end), path.size() - 1) + 1;
        const std::string level = path.substr(0, end);
        if (mkdir(level.c_str(), 0777) != 0 && !isDirectoryAt(level)) return false;
    }
    return true;
}

bool FileUtils::removeDirectory(const std::string& path) const {
    constexpr int kMaxOpenDirectories = 64;
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed.
    // FTW_PHYS has symbolic links removed themselves and does not descend into their targets.
    return path.ends_with('/') && nftw(path.c_str(), removeEntry, kMaxOpenDirectories, FTW_DEPTH | FTW_PHYS) == 0;
}

bool FileUtils::removeFile(const std::string& path) const {
    return std::remove(path.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& directory, const std::string& oldName, const std::string& newName) const {
    return renameDurably(directory + oldName, directory + newName);
}

std::string FileUtils::getWritablePath() const {
    const std::lock_guard lock(_mutex);
    return _state.writablePath.empty() ? getDocumentPath() : _state.writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    const std::lock_guard lock(_mutex);
    _state.writablePath = path;
}

std::string FileUtils::getDocumentPath() const {
    return existingFolder(AppFolders::current().documents);
}

std::string FileUtils::getSupportPath() const {
    const std::string folder = AppFolders::current().support;
    // A plain file in the folder's place would block its creation, so it is deleted first; if the
    // folder still cannot be made, the writable path serves instead.
    if (existsAt(folder) && !isDirectoryAt(folder)) removeFile(folder);
    return makeFolder(folder) ? withTrailingSlash(folder) : getWritablePath();
}

std::string FileUtils::getCachesPath() const {
    return existingFolder(AppFolders::current().caches);
}

void FileUtils::setPopupNotify(bool notify) {
    const std::lock_guard lock(_mutex);
    _popupNotify = notify;
}

bool FileUtils::isPopupNotify() const {
    const std::lock_guard lock(_mutex);
    return _popupNotify;
}

}  // namespace engine
