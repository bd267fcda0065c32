#include "engine/foundation/compression/ZipExtraction.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <ios>
#include <limits>
#include <optional>

#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipEntry.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/FileTransaction.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxNameLength = 511;
/// Scripts get a stream's state bits for a failed write.
constexpr int kWriteFailed = static_cast<int>(std::ios::badbit);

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

/// What the entries announce in all, up to the first that cannot be described; the walk leaves the first one current.
/// No entry inflates beyond its announced size.
std::uint64_t announcedSize(unzFile archive, ZPOS64_T entries) {
    std::uint64_t total = 0;
    for (ZPOS64_T index = 0; index < entries; ++index) {
        ZipEntry entry;
        if ((index ? unzGoToNextFile(archive) : UNZ_OK) != UNZ_OK || entry.describe(archive) != UNZ_OK) break;
        constexpr std::uint64_t kMost = std::numeric_limits<std::uint64_t>::max();
        total = entry.size > kMost - total ? kMost : total + entry.size;
    }
    unzGoToFirstFile(archive);
    return total;
}

/// Refuses, before anything is written, an archive that would fill the disk, or that announces more than its bytes can
/// inflate to: its members would then share bytes, as no archiver makes them, to multiply what a small file unpacks to.
UnzipOutcome checkSizes(unzFile archive, ZPOS64_T entries, const std::string& zipPath, const fs::path& folder) {
    const std::uint64_t total = announcedSize(archive, entries);
    std::error_code error;
    const std::uintmax_t archiveSize = fs::file_size(zipPath, error);
    if (error || !ZipUtils::isWithinRatio(total, archiveSize))
        return {UnzipResult::ArchiveInfoUnreadable, UNZ_BADZIPFILE};
    const fs::space_info space = fs::space(folder, error);
    if (!error && total > space.available) return {UnzipResult::FileNotWritten, kWriteFailed};
    return {};
}

/// The member is written to its staged path, which nothing reads before the transaction commits, and the commit writes
/// it to the disk: a kill, a full disk or a damaged member leaves the files that were there.
UnzipOutcome extractFile(unzFile archive, const std::string& zipPath, const ZipEntry& entry, const fs::path& path,
                         const std::stop_token& stop) {
    if (const int error = entry.open(archive, bytesOfFile(zipPath), zipPath))
        return {UnzipResult::EntryNotOpened, error};
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return {UnzipResult::FileNotCreated};

    const int error = entry.read(archive, [&](ByteSpan piece) {
        file.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
        return file.good() && !stop.stop_requested();
    });
    if (stop.stop_requested()) return {UnzipResult::Stopped};
    if (!file) return {UnzipResult::FileNotWritten, kWriteFailed};
    if (error) return {UnzipResult::EntryUnreadable, error};
    file.close();
    if (!file) return {UnzipResult::FileNotWritten, kWriteFailed};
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
    if (const int error = entry.describe(archive)) return {UnzipResult::EntryInfoUnreadable, error};
    const std::string& name = entry.name;
    if (name.size() > kMaxNameLength) return {UnzipResult::EntryInfoUnreadable, UNZ_PARAMERROR};
    if (name.find('\0') != name.npos) {
        log("the archive %s is not unpacked: the name of its entry %s holds a zero byte", zipPath.c_str(),
            name.c_str());
        return {UnzipResult::FileNotCreated};
    }
    if (!isContainedName(name) || !isContainedName(prefix + name)) {
        log("the archive %s is not unpacked: its entry %s leads out of the folder", zipPath.c_str(), name.c_str());
        return {UnzipResult::FileNotCreated};
    }
    if (!transaction.accepts(prefix + name)) {
        log("the archive %s is not unpacked: its entry %s would be written through a link that leads out of %s",
            zipPath.c_str(), name.c_str(), transaction.folder().c_str());
        return {UnzipResult::FileNotCreated};
    }
    if (name.find('/') != name.npos && !canHoldFile((transaction.folder() / (prefix + name)).parent_path())) {
        return {UnzipResult::DirectoryNotCreated};
    }
    if (name.ends_with('/')) {
        return transaction.stageFolder(prefix + name) ? UnzipOutcome{} : UnzipOutcome{UnzipResult::DirectoryNotCreated};
    }

    // Found now rather than once the first files have landed.
    if (transaction.holdsFolder(prefix + name)) return {UnzipResult::FileNotWritten, kWriteFailed};
    const std::optional<fs::path> staged = transaction.stage(prefix + name);
    if (!staged) return {UnzipResult::FileNotCreated};
    const UnzipOutcome outcome = extractFile(archive, zipPath, entry, *staged, stop);
    if (outcome.result == UnzipResult::Success && onFile) onFile(entry.packedSize, entry.size);
    return outcome;
}

}  // namespace

UnzipOutcome stageZip(const std::string& zipPath, FileTransaction& transaction, const std::string& prefix,
                      const UnzipProgress& onFile, std::stop_token stop) {
    if (!transaction.isOpen()) return {UnzipResult::DirectoryNotCreated};
    const ZipHandle archive(unzOpen64(zipPath.c_str()), unzClose);
    if (!archive) return {isEmptyArchive(zipPath) ? UnzipResult::Success : UnzipResult::ArchiveNotOpened};

    unz_global_info64 info;
    if (const int error = unzGetGlobalInfo64(archive.get(), &info)) return {UnzipResult::ArchiveInfoUnreadable, error};
    if (const UnzipOutcome refused = checkSizes(archive.get(), info.number_entry, zipPath, transaction.folder());
        refused.result != UnzipResult::Success) {
        return refused;
    }

    for (ZPOS64_T index = 0; index < info.number_entry; ++index) {
        if (const int error = index ? unzGoToNextFile(archive.get()) : UNZ_OK) {
            return {UnzipResult::NextEntryUnreachable, error};
        }
        const UnzipOutcome outcome = stageEntry(archive.get(), zipPath, transaction, prefix, onFile, stop);
        if (outcome.result != UnzipResult::Success) return outcome;
    }
    return {};
}

UnzipOutcome extractZip(const std::string& zipPath, const std::string& destination, const UnzipProgress& onFile,
                        std::stop_token stop) {
    // A folder made here holds the files once they land, so its name is on the disk before theirs.
    if (!makeFoldersDurably(destination)) return {UnzipResult::DirectoryNotCreated};
    const Destination target(destination);
    FileTransaction transaction(target.folder);
    const UnzipOutcome outcome = stageZip(zipPath, transaction, target.prefix, onFile, stop);
    if (outcome.result == UnzipResult::Success && !transaction.commit())
        return {UnzipResult::FileNotWritten, kWriteFailed};
    return outcome;
}

}  // namespace engine
