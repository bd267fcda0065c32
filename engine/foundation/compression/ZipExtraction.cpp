#include "engine/foundation/compression/ZipExtraction.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/foundation/compression/ZipEntry.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine {
namespace {

constexpr std::size_t kMaxNameLength = 511;

bool ensureDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

/// The library cannot open an archive without entries, which is nothing but an end record full of zeros.
bool isEmptyArchive(const std::string& path) {
    constexpr std::array<char, 20> kEndRecord{'P', 'K', 5, 6};
    std::array<char, kEndRecord.size()> start{};
    return std::ifstream(path, std::ios::binary).read(start.data(), start.size()) && start == kEndRecord;
}

UnzipOutcome extractFile(unzFile archive, const ZipEntry& entry, const std::string& path, const std::stop_token& stop) {
    if (const int error = unzOpenCurrentFile(archive)) return {UnzipResult::EntryNotOpened, error};
    std::ofstream file(path, std::ios::binary);
    if (!file) return {UnzipResult::FileNotCreated};

    const int error =
        entry.read(archive, [&](ByteSpan piece) { return file << asText(piece) && !stop.stop_requested(); });
    file.close();
    if (stop.stop_requested()) return {UnzipResult::Stopped};
    if (!file) return {UnzipResult::FileNotWritten, file.rdstate()};
    return {error ? UnzipResult::EntryUnreadable : UnzipResult::Success, error};
}

UnzipOutcome extractEntry(unzFile archive, const std::string& destination, const UnzipProgress& onFile,
                          const std::stop_token& stop) {
    ZipEntry entry;
    if (const int error = entry.describe(archive)) return {UnzipResult::EntryInfoUnreadable, error};
    const std::string& name = entry.name;
    if (name.size() > kMaxNameLength) return {UnzipResult::EntryInfoUnreadable, UNZ_PARAMERROR};
    if (!isContainedName(name)) return {UnzipResult::FileNotCreated};

    const size_t slash = name.rfind('/');
    if (slash != name.npos && !ensureDirectory(destination + name.substr(0, slash))) {
        return {UnzipResult::DirectoryNotCreated};
    }
    if (name.ends_with('/')) return {};

    const UnzipOutcome outcome = extractFile(archive, entry, destination + name, stop);
    if (outcome.result == UnzipResult::Success && onFile) onFile(entry.packedSize, entry.size);
    return outcome;
}

}  // namespace

UnzipOutcome extractZip(const std::string& zipPath, const std::string& destination, const UnzipProgress& onFile,
                        std::stop_token stop) {
    if (!ensureDirectory(destination)) return {UnzipResult::DirectoryNotCreated};
    const ZipHandle archive(unzOpen64(zipPath.c_str()), unzClose);
    if (!archive) return {isEmptyArchive(zipPath) ? UnzipResult::Success : UnzipResult::ArchiveNotOpened};

    unz_global_info64 info;
    if (const int error = unzGetGlobalInfo64(archive.get(), &info)) return {UnzipResult::ArchiveInfoUnreadable, error};

    for (ZPOS64_T index = 0; index < info.number_entry; ++index) {
        if (const int error = index ? unzGoToNextFile(archive.get()) : UNZ_OK) {
            return {UnzipResult::NextEntryUnreachable, error};
        }
        const UnzipOutcome outcome = extractEntry(archive.get(), destination, onFile, stop);
        if (outcome.result != UnzipResult::Success) return outcome;
    }
    return {};
}

}  // namespace engine
