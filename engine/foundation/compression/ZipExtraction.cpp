#include "engine/foundation/compression/ZipExtraction.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <ios>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipEntry.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/NameFolding.h"
#include "engine/foundation/files/ReservedNames.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 511;
/// Scripts get a stream's state bits for a failed write.
constexpr int kWriteFailed = static_cast<int>(std::ios::badbit);

/// Says which archive is not unpacked, and why, and answers the outcome.
UnzipOutcome refuse(const std::string& zipPath, UnzipOutcome outcome, const std::string& why) {
    log("the archive %s is not unpacked: %s", printable(zipPath).c_str(), why.c_str());
    return outcome;
}

/// Where entry names go: names are appended to the last component of the destination, as the destination is given.
struct Destination {
    fs::path folder;
    std::string prefix;

    explicit Destination(const std::string& destination) {
        const fs::path path(destination);
        folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        prefix = path.filename();
    }
};

/// The library cannot open an archive without entries, which is nothing but an end record full of zeros.
bool isEmptyArchive(const std::string& path) {
    constexpr std::array<char, 20> kEndRecord{'P', 'K', 5, 6};
    std::array<char, kEndRecord.size()> start{};
    return std::ifstream(path, std::ios::binary).read(start.data(), start.size()) && start == kEndRecord;
}

/// What an archive's directory says of its entries, read before anything is written. It ends before the first entry
/// that cannot be described, which the unpacking then finds.
struct Directory {
    std::uint64_t size = 0;  ///< What the entries inflate to in all; no entry inflates beyond its announced size.
    std::vector<std::string> names;
};

/// The walk leaves the first entry current.
Directory readDirectory(unzFile archive, ZPOS64_T entries) {
    Directory directory;
    for (ZPOS64_T index = 0; index < entries; ++index) {
        ZipEntry entry;
        if ((index ? unzGoToNextFile(archive) : UNZ_OK) != UNZ_OK || entry.describe(archive) != UNZ_OK) break;
        constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
        directory.size = entry.size > kMost - directory.size ? kMost : directory.size + entry.size;
        directory.names.push_back(std::move(entry.name));
    }
    unzGoToFirstFile(archive);
    return directory;
}

/// One rule for every archive that is unpacked: no two entries land at one path, be they files, links or folders, and
/// no file lands where another entry needs a folder. Which of two files counted would depend on the order of the
/// writes, and another reader of the archive could take the other, so such an archive is refused whole. Answers why.
std::optional<std::string> findCollision(const std::vector<std::string>& names, const std::string& prefix) {
    std::vector<std::string> paths;
    std::unordered_map<std::string_view, std::size_t> byPath;
    paths.reserve(names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& path = paths.emplace_back(pathOfName(prefix + names[index]));
        if (const auto [earlier, added] = byPath.emplace(path, index); !added)
            return "its entries " + printable(names[earlier->second]) + " and " + printable(names[index]) +
                   " both name " + printable(path);
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string_view path = paths[index];
        for (std::size_t end = path.find('/'); end != path.npos; end = path.find('/', end + 1)) {
            const auto holder = byPath.find(path.substr(0, end));
            if (holder != byPath.end() && !names[holder->second].ends_with('/')) {
                return "its entry " + printable(names[holder->second]) + " names a file where its entry " +
                       printable(names[index]) + " needs a folder";
            }
        }
    }
    return std::nullopt;
}

/// No entry takes a name that the client keeps for its own files, which a later start or update would take for its own
/// and move or remove. Answers why.
std::optional<std::string> findReserved(const std::vector<std::string>& names, const std::string& prefix) {
    for (const std::string& name : names) {
        if (const std::optional<std::string> reserved = ReservedNames::reservedIn(pathOfName(prefix + name)))
            return "its entry " + printable(name) + " takes the name " + *reserved +
                   ", which the client keeps for its own files";
    }
    return std::nullopt;
}

/// Whether `path` or a folder that holds it is in `paths`.
bool isAtOrBelow(const std::string& path, const std::set<std::string>& paths) {
    if (paths.contains(path)) return true;
    for (std::size_t end = path.find('/'); end != path.npos; end = path.find('/', end + 1)) {
        if (paths.contains(path.substr(0, end))) return true;
    }
    return false;
}

/// The same rule between the entries and the other files that land with them at `taken`.
std::optional<std::string> findTaken(const std::vector<std::string>& names, const std::string& prefix,
                                     const std::set<std::string>& taken) {
    if (taken.empty()) return std::nullopt;
    std::set<std::string> paths;
    for (const std::string& name : names) {
        const std::string& path = *paths.insert(pathOfName(prefix + name)).first;
        if (isAtOrBelow(path, taken))
            return "its entry " + printable(name) + " lands at " + printable(path) + ", where another file lands";
    }
    for (const std::string& path : taken) {
        if (isAtOrBelow(path, paths))
            return "another file lands at " + printable(path) + ", where its entries need a folder";
    }
    return std::nullopt;
}

/// The same rules where the folder takes two names for one though their bytes differ, as storage that matches names
/// case-blind or by their Unicode form does: `Readme.txt` and `README.txt`, or the two forms of `café.txt`, would land
/// on one file there.
std::optional<std::string> findFolded(const std::vector<std::string>& names, const std::string& prefix,
                                      const std::set<std::string>& taken, const FileTransaction& transaction) {
    std::vector<Landing> landings;
    landings.reserve(names.size() + taken.size());
    for (const std::string& name : names)
        landings.push_back({pathOfName(prefix + name), name.ends_with('/')});
    for (const std::string& path : taken)
        landings.push_back({path});
    const std::optional<FoldedLandings> folded = transaction.findFoldedTogether(landings);
    if (!folded) return std::nullopt;
    // Names from the archive, escaped so that none breaks the line.
    const std::string folder = printable(transaction.folder().native());
    const std::string asFolded = ", as " + folder + " does not tell their names apart";
    const auto isTaken = [&](std::size_t index) { return index >= names.size(); };
    const auto nameOf = [&](std::size_t index) {
        return printable(isTaken(index) ? landings[index].path : names[index]);
    };
    const std::string first = nameOf(folded->first);
    const std::string second = nameOf(folded->second);
    if (isTaken(folded->first))
        return "another file lands at " + first + ", where its entries need a folder" + asFolded;
    if (folded->needsFolder) {
        const std::string needing = isTaken(folded->second) ? "another file" : "its entry " + second;
        return "its entry " + first + " names a file where " + needing + " needs a folder" + asFolded;
    }
    if (isTaken(folded->second))
        return "its entry " + first + " lands at " + second + ", where another file lands" + asFolded;
    return "its entries " + first + " and " + second + " both name one path in " + folder +
           ", which does not tell their names apart";
}

/// Refuses, before anything is written, an archive with an entry that takes a name of the client's, one whose entries
/// collide, among themselves or with `taken`, one that would fill the disk, or one that announces more than its bytes
/// can inflate to: its members would then share bytes, as no archiver makes them, to multiply what a small file
/// unpacks to.
UnzipOutcome checkDirectory(unzFile archive, ZPOS64_T entries, const std::string& zipPath,
                            const FileTransaction& transaction, const std::string& prefix,
                            const std::set<std::string>& taken) {
    const Directory directory = readDirectory(archive, entries);
    const UnzipOutcome refused{UnzipResult::ArchiveInfoUnreadable, UNZ_BADZIPFILE};
    if (const std::optional<std::string> reserved = findReserved(directory.names, prefix))
        return refuse(zipPath, {UnzipResult::FileNotCreated}, *reserved);
    if (const std::optional<std::string> collision = findCollision(directory.names, prefix))
        return refuse(zipPath, refused, *collision);
    if (const std::optional<std::string> collision = findTaken(directory.names, prefix, taken))
        return refuse(zipPath, refused, *collision);
    if (const std::optional<std::string> collision = findFolded(directory.names, prefix, taken, transaction))
        return refuse(zipPath, refused, *collision);
    const fs::path& folder = transaction.folder();
    std::error_code error;
    const std::uintmax_t archiveSize = fs::file_size(zipPath, error);
    if (error || !ZipUtils::isWithinRatio(directory.size, archiveSize)) {
        return refuse(zipPath, refused,
                      "its entries announce " + std::to_string(directory.size) +
                          " bytes, more than its own bytes can inflate to");
    }
    const fs::space_info space = fs::space(folder, error);
    if (!error && directory.size > space.available) {
        return refuse(zipPath, {UnzipResult::FileNotWritten, kWriteFailed},
                      "its " + std::to_string(directory.size) + " bytes would not fit in the " +
                          std::to_string(space.available) + " bytes free in " + printable(folder.native()));
    }
    return {};
}

/// The member is written to its staged path, which nothing reads before the transaction commits, and the commit writes
/// it to the disk: a kill, a full disk or a damaged member leaves the files that were there.
UnzipOutcome extractFile(unzFile archive, const std::string& zipPath, const ZipEntry& entry, const fs::path& path,
                         const std::stop_token& stop) {
    if (const int error = entry.open(archive, bytesOfFile(zipPath), zipPath))
        return {UnzipResult::EntryNotOpened, error};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const auto unwritten = [&] {
        return refuse(zipPath, {UnzipResult::FileNotWritten, kWriteFailed},
                      "its entry " + printable(entry.name) + " could not be written to " + printable(path.native()));
    };
    if (!file)
        return refuse(zipPath, {UnzipResult::FileNotCreated},
                      "the file " + printable(path.native()) + " cannot be made");

    const int error = entry.read(archive, [&](ByteSpan piece) {
        file.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        return file.good() && !stop.stop_requested();
    });
    if (stop.stop_requested()) return {UnzipResult::Stopped};
    if (!file) return unwritten();
    if (error)
        return refuse(zipPath, {UnzipResult::EntryUnreadable, error},
                      "its entry " + printable(entry.name) + " is damaged");
    file.close();
    if (!file) return unwritten();
    return {};
}

/// Whether the folders that a file's path needs exist or can be made: the nearest of them that exists is a folder.
bool canHoldFile(fs::path folder) {
    std::error_code error;
    while (!fs::exists(fs::symlink_status(folder, error)) && folder.has_relative_path())
        folder = folder.parent_path();
    return fs::is_directory(folder, error);
}

UnzipOutcome stageEntry(unzFile archive, const std::string& zipPath, FileTransaction& transaction,
                        const std::string& prefix, const UnzipProgress& onFile, const std::stop_token& stop) {
    ZipEntry entry;
    if (const int error = entry.describe(archive))
        return refuse(zipPath, {UnzipResult::EntryInfoUnreadable, error}, "an entry cannot be described");
    const std::string& name = entry.name;
    const std::string path = prefix + name;
    if (name.size() > kMaxNameLength) {
        return refuse(zipPath, {UnzipResult::EntryInfoUnreadable, UNZ_PARAMERROR},
                      "the name of an entry is longer than " + std::to_string(kMaxNameLength) + " bytes");
    }
    if (name.find('\0') != name.npos) {
        return refuse(zipPath, {UnzipResult::FileNotCreated},
                      "the name of its entry " + printable(name) + " holds a zero byte");
    }
    if (!isContainedName(name) || !isContainedName(path))
        return refuse(zipPath, {UnzipResult::FileNotCreated},
                      "its entry " + printable(name) + " leads out of the folder");
    if (!transaction.accepts(path)) {
        return refuse(zipPath, {UnzipResult::FileNotCreated},
                      "its entry " + printable(name) + " would be written through a link that leads out of " +
                          printable(transaction.folder().native()));
    }
    const auto noFolder = [&] {
        return refuse(zipPath, {UnzipResult::DirectoryNotCreated},
                      "the folders of its entry " + printable(name) + " cannot be made in " +
                          printable(transaction.folder().native()));
    };
    if (name.find('/') != name.npos && !canHoldFile((transaction.folder() / path).parent_path())) return noFolder();
    if (name.ends_with('/')) return transaction.stageFolder(path) ? UnzipOutcome{} : noFolder();

    // Found now rather than once the first files have landed.
    if (transaction.holdsFolder(path)) {
        return refuse(zipPath, {UnzipResult::FileNotWritten, kWriteFailed},
                      "its entry " + printable(name) + " would take the place of a folder");
    }
    const std::optional<fs::path> staged = transaction.stage(path);
    if (!staged)
        return refuse(zipPath, {UnzipResult::FileNotCreated}, "its entry " + printable(name) + " cannot be staged");
    const UnzipOutcome outcome = extractFile(archive, zipPath, entry, *staged, stop);
    if (outcome.result == UnzipResult::Success && onFile) onFile(entry.packedSize, entry.size);
    return outcome;
}

}  // namespace

UnzipOutcome stageZip(const std::string& zipPath, FileTransaction& transaction, const std::string& prefix,
                      const UnzipProgress& onFile, std::stop_token stop, const std::set<std::string>& taken) {
    if (!transaction.isOpen()) return {UnzipResult::DirectoryNotCreated};  // It has said why.
    const ZipHandle archive(unzOpen64(zipPath.c_str()), unzClose);
    if (!archive) {
        if (isEmptyArchive(zipPath)) return {};
        return refuse(zipPath, {UnzipResult::ArchiveNotOpened}, "it is not a zip archive, or it cannot be read");
    }

    unz_global_info64 info;
    if (const int error = unzGetGlobalInfo64(archive.get(), &info))
        return refuse(zipPath, {UnzipResult::ArchiveInfoUnreadable, error}, "its directory cannot be read");
    if (const UnzipOutcome refused =
            checkDirectory(archive.get(), info.number_entry, zipPath, transaction, prefix, taken);
        refused.result != UnzipResult::Success) {
        return refused;
    }

    for (ZPOS64_T index = 0; index < info.number_entry; ++index) {
        if (const int error = index ? unzGoToNextFile(archive.get()) : UNZ_OK) {
            return refuse(zipPath, {UnzipResult::NextEntryUnreachable, error},
                          "its entry " + std::to_string(index + 1) + " of " + std::to_string(info.number_entry) +
                              " cannot be reached");
        }
        if (stop.stop_requested()) return {UnzipResult::Stopped};
        const UnzipOutcome outcome = stageEntry(archive.get(), zipPath, transaction, prefix, onFile, stop);
        if (outcome.result != UnzipResult::Success) return outcome;
    }
    return {};
}

UnzipOutcome extractZip(const std::string& zipPath, const std::string& destination, const UnzipProgress& onFile,
                        std::stop_token stop) {
    // A folder made here holds the files once they land, so its name is on the disk before theirs.
    if (!makeFoldersDurably(destination))
        return refuse(zipPath, {UnzipResult::DirectoryNotCreated},
                      "the folder " + printable(destination) + " cannot be made");
    const Destination target(destination);
    FileTransaction transaction(target.folder);
    const UnzipOutcome outcome = stageZip(zipPath, transaction, target.prefix, onFile, stop);
    if (outcome.result == UnzipResult::Success && !transaction.commit(stop)) {
        if (stop.stop_requested()) return {UnzipResult::Stopped};
        return {UnzipResult::FileNotWritten, kWriteFailed};
    }
    return outcome;
}

}  // namespace engine
