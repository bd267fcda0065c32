#include "engine/foundation/files/RecordLanding.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/foundation/Log.h"

namespace engine {

namespace fs = std::filesystem;

/// Checks of the names of a transaction, which stay out of the folder of records.
FolderChecks checksOfNames() {
    return FolderChecks(FileTransaction::recordFolder());
}

namespace {

/// Whether the resolved path `path` lies at or below the resolved folder `folder`.
bool liesIn(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

/// `folder / name`, provided that it stays inside, by itself and through any link on its way, including one that is
/// there already: a file is written at what such a link leads to, as everywhere else, but never out of the folder, and
/// never into the folder of records, which would then no longer tell what this installation wrote.
std::optional<fs::path> targetIn(const fs::path& folder, std::string_view name, FolderChecks& checks) {
    if (!isContainedName(name)) return std::nullopt;
    const fs::path relative = fs::path(name).lexically_normal();
    const fs::path parent = relative.has_parent_path() ? relative.parent_path() : fs::path();
    if (!checks.staysInside(folder, parent.native())) return std::nullopt;
    const fs::path path = folder / name;
    std::error_code error;
    const bool isLink = fs::is_symlink(path, error);
    // Resolved as its folder resolves, unless it is a link itself, which may lead anywhere.
    const fs::path resolved = isLink ? resolvedPath(path) : checks.resolved(folder / parent) / relative.filename();
    if (liesIn(resolved, checks.closed())) {
        log("%s is not written nor removed: it lies in the folder of records, where no file lands",
            printable(path.native()).c_str());
        return std::nullopt;
    }
    if (!isLink) return path;
    fs::path target = fs::read_symlink(path, error);
    if (target.is_relative()) target = path.parent_path() / target;
    const fs::path& root = checks.canonical(folder);
    target = fs::weakly_canonical(target, error);
    if (error || root.empty() || !isContainedName(target.lexically_relative(root).native())) return std::nullopt;
    return path;
}

namespace {

/// `pathInside(staging, name)`, each folder on the way checked once.
bool isStagedInside(const fs::path& staging, std::string_view name, FolderChecks& checks) {
    return isContainedName(name) && checks.staysInside(staging, fs::path(name).lexically_normal().native());
}

}  // namespace

/// Whether every name of `record` stays inside its folder, and each file inside its staging folder, as a landing would
/// find them now: a record acts on its own folder and nowhere else.
bool staysInside(const Record& record) {
    FolderChecks checks = checksOfNames();
    const auto inside = [&](const std::string& name) { return targetIn(record.folder, name, checks).has_value(); };
    return std::ranges::all_of(
               record.files,
               [&](const std::string& name) { return inside(name) && isStagedInside(record.staging, name, checks); }) &&
           std::ranges::all_of(record.folders, inside) && std::ranges::all_of(record.removals, inside);
}

namespace {

/// The file or link on the way of `name` that `removals` names, nearest the folder: it gives way to the folder that the
/// name needs.
std::optional<fs::path> givesWay(const fs::path& folder, std::string_view name,
                                 const std::vector<std::string>& removals) {
    const fs::path relative = fs::path(name).lexically_normal();
    fs::path way;
    for (auto step = relative.begin(); step != relative.end() && std::next(step) != relative.end(); ++step) {
        way /= *step;
        const bool removed = std::ranges::any_of(
            removals, [&](const std::string& removal) { return fs::path(removal).lexically_normal() == way; });
        std::error_code error;
        const fs::file_type type = removed ? fs::symlink_status(folder / way, error).type() : fs::file_type::none;
        if (type == fs::file_type::regular || type == fs::file_type::symlink) return folder / way;
    }
    return std::nullopt;
}

}  // namespace

/// Why the folder at `path` in `folder` stays for all that `removals` take: it holds something that they do not name,
/// the first found, such as a file or a folder that the game or an archive put there, a device or a pipe; or nothing
/// that they name. Nothing when they take all that it holds, files, links and folders, so that a file of its name can
/// take its place; a start that completes the landing then finds the same, whatever of it was gone before a kill.
std::optional<std::string> whyFolderStays(const fs::path& folder, const fs::path& path,
                                          const std::vector<std::string>& removals) {
    // The files and links that the removals name, and every folder on their way, which goes with them once they have
    // emptied it. A file or a link on their way stays: one that leads to a folder elsewhere is not emptied with it.
    std::set<std::string> named;
    std::set<std::string> emptied;
    for (const std::string& removal : removals) {
        fs::path way = pathOfName(removal);
        named.insert(way.native());
        for (way = way.parent_path(); !way.empty(); way = way.parent_path())
            emptied.insert(way.native());
    }
    const auto goes = [&](const fs::path& each, fs::file_type type) {
        const std::string name = pathOfName(each.lexically_relative(folder).native());
        if (type == fs::file_type::directory) return emptied.contains(name);
        return (type == fs::file_type::regular || type == fs::file_type::symlink) && named.contains(name);
    };
    std::error_code error;
    fs::recursive_directory_iterator entry(path, error);
    for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        const fs::file_type type = entry->symlink_status(error).type();
        if (!error && !goes(entry->path(), type))
            return "it holds " + printable(entry->path().native()) + ", which the files that land do not remove";
    }
    if (error) return "what it holds cannot be looked at (" + error.message() + ")";
    if (!goes(path, fs::file_type::directory)) return "it is an empty folder, which the files that land do not remove";
    return std::nullopt;
}

/// Where the file `name` lands in `folder`: at the file that a link there leads to, and never in place of a device or a
/// pipe, nor in a folder that the process may not add to, as the file could not land with the others there. A file or a
/// link that `removals` names gives way to a folder on the name's way, and a folder that they empty to the file of its
/// name. Nothing, with a line that says why, for a name that cannot take a new file.
std::optional<WriteDestination> landingOf(const fs::path& folder, std::string_view name,
                                          const std::vector<std::string>& removals, FolderChecks& checks) {
    const std::optional<fs::path> target = targetIn(folder, name, checks);
    if (!target) {
        log("%s is not written: it leads out of %s, by itself or through a link",
            printable((folder / name).native()).c_str(), printable(folder.native()).c_str());
        return std::nullopt;
    }
    std::error_code error;
    const bool isFolder = fs::is_directory(fs::symlink_status(*target, error));
    if (isFolder) {
        if (const std::optional<std::string> why = whyFolderStays(folder, *target, removals)) {
            log("the folder %s does not give way to a file of its name: %s", printable(target->native()).c_str(),
                why->c_str());
            return std::nullopt;
        }
    }
    const std::optional<fs::path> givingWay = givesWay(folder, name, removals);
    std::optional<WriteDestination> destination =
        givingWay || isFolder ? std::optional(WriteDestination{.path = *target}) : destinationOf(*target);
    if (destination && destination->kind == WriteDestination::Kind::InPlace) {
        log("%s is not replaced: it is a device or a named pipe, which files that land together never are",
            printable(target->native()).c_str());
        return std::nullopt;
    }
    if (!destination) return std::nullopt;
    // A file that could not be moved into its folder would land without the others. A folder still to be made is made
    // in the nearest one that is there.
    const fs::path holder = givingWay ? givingWay->parent_path() : destination->path.parent_path();
    if (!checks.mayMakeFileIn(holder, *target)) return std::nullopt;
    return destination;
}

/// Adds `folder` and the folders above it, below `top`, to `folders`.
void addFoldersBelow(std::set<fs::path>& folders, fs::path folder, const fs::path& top) {
    for (folder = normalFolder(folder); folder != top && folder.has_relative_path() && folders.insert(folder).second;)
        folder = folder.parent_path();
}

namespace {

/// Whether the removal `name` can be made: nothing that it takes is there, or the folder that holds it lets it go. A
/// line says why not.
bool mayRemove(const fs::path& folder, const std::string& name, FolderChecks& checks) {
    const std::optional<fs::path> path = targetIn(folder, name, checks);
    std::error_code error;
    const fs::file_type type = path ? fs::symlink_status(*path, error).type() : fs::file_type::none;
    if (type != fs::file_type::regular && type != fs::file_type::symlink) return true;
    const fs::path holder = path->parent_path();
    if (faccessat(AT_FDCWD, holder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
    const int cause = errno;
    log("the file %s of %s cannot be removed: no file can be removed from %s (%s)", printable(name).c_str(),
        printable(folder.native()).c_str(), printable(holder.native()).c_str(), std::strerror(cause));
    return false;
}

/// Removes the files that the record says go, each a step that may have been done before a kill. Adds the folders
/// that held them to `changed`.
bool removeFiles(const Record& record, std::set<fs::path>& changed, FolderChecks& checks) {
    for (const std::string& name : record.removals) {
        const std::optional<fs::path> path = targetIn(record.folder, name, checks);
        std::error_code error;
        const fs::file_type type = path ? fs::symlink_status(*path, error).type() : fs::file_type::none;
        if (type != fs::file_type::regular && type != fs::file_type::symlink) continue;
        if (!fs::remove(*path, error)) {
            log("the file %s of %s cannot be removed (%s)", printable(name).c_str(),
                printable(record.folder.native()).c_str(), error.message().c_str());
            return false;
        }
        changed.insert(normalFolder(path->parent_path()));
    }
    return true;
}

/// Removes the folder at `path`, which the removals have emptied for the file of its name, with the folders in it, each
/// before the one that holds it, and takes them out of `changed`. Only empty folders go: one in which a file has been
/// put since it was looked at stays, with a line.
bool removeEmptied(const fs::path& path, std::set<fs::path>& changed) {
    std::vector<fs::path> folders{path};
    std::error_code error;
    fs::recursive_directory_iterator entry(path, error);
    for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        if (entry->symlink_status(error).type() == fs::file_type::directory) folders.push_back(entry->path());
    }
    for (auto folder = folders.rbegin(); !error && folder != folders.rend(); ++folder)
        fs::remove(*folder, error);
    if (error) {
        log("the folder %s cannot give way to the file of its name (%s)", printable(path.native()).c_str(),
            error.message().c_str());
        return false;
    }
    const fs::path gone = normalFolder(path);
    std::erase_if(changed, [&](const fs::path& folder) {
        return folder == gone || folder.native().starts_with(gone.native() + '/');
    });
    changed.insert(gone.parent_path());
    return true;
}

/// How much of a file is held at a time as it is copied to another file system.
constexpr std::size_t kCopyPiece = 1 << 20;

/// Puts the staged file at `target`: renamed where both are on one file system, and otherwise copied beside the target
/// a piece at a time, put in place whole and on the disk, and only then removed from staging, so that a kill during the
/// copy leaves it staged for the next start to copy again.
bool moveInto(const fs::path& staged, const fs::path& target) {
    if (std::rename(staged.c_str(), target.c_str()) == 0) return true;
    if (errno != EXDEV) {
        log("the file %s cannot be moved to %s (%s)", printable(staged.native()).c_str(),
            printable(target.native()).c_str(), std::strerror(errno));
        return false;
    }
    const int source = open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (source < 0 || fstat(source, &status) != 0) {
        if (source >= 0) close(source);
        log("the file %s cannot be read to be copied to %s", printable(staged.native()).c_str(),
            printable(target.native()).c_str());
        return false;
    }
    AtomicFileWriter copy(target, fs::perms(status.st_mode & 07777));
    std::vector<std::uint8_t> piece(kCopyPiece);
    ssize_t count = 0;
    while (copy.isOpen() && (count = read(source, piece.data(), piece.size())) > 0)
        copy.write(ByteSpan(piece.data(), static_cast<std::size_t>(count)));
    close(source);
    if (count < 0 || !copy.commit()) {
        log("the file %s could not be copied to %s on another file system", printable(staged.native()).c_str(),
            printable(target.native()).c_str());
        return false;
    }
    std::error_code ignored;
    fs::remove(staged, ignored);
    return true;
}

}  // namespace

/// How often the process has been about to leave: a landing under way when it changes stops.
std::atomic<unsigned> leavings = 0;

/// Moves what is staged into place. Each step may have been done before a kill: a file that is no longer staged has
/// landed, provided that it is in place. Every place is looked at before anything changes, and one that a file, a
/// folder or a removal of the record is refused, such as a folder that the process may not change or one that another
/// writer has put a file in, keeps the whole record from landing: its name goes to `refused`. A file that cannot be
/// moved after that stops the landing, so that the files after it, such as one that tells what the others make up, stay
/// staged with it for the next start. So do those after the moment at which the process is about to leave, as after
/// a kill.
Landed land(const Record& record, std::string* refused) {
    const unsigned leaving = leavings;
    const auto stopped = [&] {
        if (leavings == leaving) return false;
        log("the landing in %s stops before all its files are in place; the next start lands the rest",
            printable(record.folder.native()).c_str());
        return true;
    };
    std::optional<std::string> firstRefused;
    const auto refuse = [&](const std::string& name) {
        if (!firstRefused) firstRefused = name;
    };
    std::set<fs::path> folders;
    std::vector<std::pair<fs::path, fs::path>> moves;
    std::vector<fs::path> emptied;  // The folders that files of their names take the places of.
    // What stands in the folder now, as it may have changed since the files were staged or the record was written.
    FolderChecks checks = checksOfNames();
    for (const std::string& name : record.folders) {
        if (const std::optional<fs::path> path = targetIn(record.folder, name, checks)) {
            addFoldersBelow(folders, *path, record.folder);
        } else {
            refuse(name);
        }
    }
    std::error_code error;
    for (const std::string& name : record.files) {
        if (stopped()) return Landed::Stays;
        const fs::path staged = record.staging / name;
        const fs::path target = record.folder / name;
        if (!isStagedInside(record.staging, name, checks)) {
            refuse(name);
        } else if (fs::exists(fs::symlink_status(staged, error))) {
            const std::optional<WriteDestination> destination = landingOf(record.folder, name, record.removals, checks);
            if (!destination) {
                refuse(name);
                continue;
            }
            addFoldersBelow(folders, destination->path.parent_path(), record.folder);
            moves.emplace_back(staged, destination->path);
            if (fs::is_directory(fs::symlink_status(destination->path, error))) emptied.push_back(destination->path);
        } else if (!fs::exists(fs::symlink_status(target, error))) {
            // Nothing has changed yet: the files that are still staged would land over what replaced this one.
            log("the file %s of %s is neither staged nor in place: a later landing or another writer has replaced it, "
                "so nothing more of its transaction lands",
                printable(name).c_str(), printable(record.folder.native()).c_str());
            return Landed::Replaced;
        }
    }
    for (const std::string& name : record.removals) {
        if (!mayRemove(record.folder, name, checks)) refuse(name);
    }
    if (firstRefused) {
        if (refused) *refused = std::move(*firstRefused);
        return Landed::Stays;
    }
    // The files that go make way for the folders that take their names, and the folders that they empty for the files.
    std::set<fs::path> received;
    if (!removeFiles(record, received, checks) ||
        !std::ranges::all_of(emptied, [&](const fs::path& folder) { return removeEmptied(folder, received); })) {
        return Landed::Stays;
    }
    // Every folder, and its name in the one above, is on the disk before the first file leaves staging: a cut can then
    // not take away a folder that holds a file that has landed.
    for (const fs::path& folder : folders) {
        if (!makeFoldersDurably(folder, record.folder)) {
            log("the folder %s cannot be made, so no file of %s has moved", printable(folder.native()).c_str(),
                printable(record.folder.native()).c_str());
            return Landed::Stays;
        }
    }
    const bool moved = std::ranges::all_of(moves, [&](const auto& move) {
        if (stopped()) return false;
        received.insert(normalFolder(move.second.parent_path()));
        return moveInto(move.first, move.second);
    });
    // The files are in place whatever the disk says of their names now, so a folder that cannot be synced is only said.
    for (const fs::path& folder : received) {
        if (!syncFolder(folder))
            log("the names of the files landed in %s could not be written to the disk",
                printable(folder.native()).c_str());
    }
    return moved ? Landed::Whole : Landed::Stays;
}

}  // namespace engine
