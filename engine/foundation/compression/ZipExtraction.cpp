#include "engine/foundation/compression/ZipExtraction.h"

#include <minizip/unzip.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/foundation/files/FileAccess.h"

namespace engine {
namespace {

using Archive = std::unique_ptr<void, decltype(&unzClose)>;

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

UnzipOutcome extractFile(unzFile archive, const std::string& path, const std::stop_token& stop) {
    if (const int error = unzOpenCurrentFile(archive)) return {UnzipResult::EntryNotOpened, error};
    std::ofstream file(path, std::ios::binary);
    if (!file) return {UnzipResult::FileNotCreated};

    std::array<char, 8192> buffer;
    while (const int size = unzReadCurrentFile(archive, buffer.data(), buffer.size())) {
        if (size < 0) return {UnzipResult::EntryUnreadable, size};
        if (!file.write(buffer.data(), size)) return {UnzipResult::FileNotWritten, file.rdstate()};
        if (stop.stop_requested()) return {UnzipResult::Stopped};
    }
    file.close();
    if (!file) return {UnzipResult::FileNotWritten, file.rdstate()};
    return {};
}

/// The library compares checksums on closing an entry, but only when the entry had its announced length.
UnzipOutcome finishEntry(unzFile archive, const unz_file_info64& info) {
    if (unztell64(archive) != info.uncompressed_size) return {UnzipResult::EntryUnreadable, UNZ_BADZIPFILE};
    if (const int error = unzCloseCurrentFile(archive)) return {UnzipResult::EntryUnreadable, error};
    return {};
}

UnzipOutcome extractEntry(unzFile archive, const std::string& destination, const UnzipProgress& onFile,
                          const std::stop_token& stop) {
    unz_file_info64 info;
    std::string name(512, '\0');
    if (const int error = unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), nullptr, 0, nullptr, 0)) {
        return {UnzipResult::EntryInfoUnreadable, error};
    }
    if (info.size_filename >= name.size()) return {UnzipResult::EntryInfoUnreadable, UNZ_PARAMERROR};
    name.resize(info.size_filename);
    if (!isContainedName(name)) return {UnzipResult::FileNotCreated};

    const size_t slash = name.rfind('/');
    if (slash != name.npos && !ensureDirectory(destination + name.substr(0, slash))) {
        return {UnzipResult::DirectoryNotCreated};
    }
    if (name.ends_with('/')) return {};

    UnzipOutcome outcome = extractFile(archive, destination + name, stop);
    if (outcome.result == UnzipResult::Success) outcome = finishEntry(archive, info);
    if (outcome.result == UnzipResult::Success && onFile) onFile(info.compressed_size, info.uncompressed_size);
    return outcome;
}

}  // namespace

UnzipOutcome extractZip(const std::string& zipPath, const std::string& destination, const UnzipProgress& onFile,
                        std::stop_token stop) {
    if (!ensureDirectory(destination)) return {UnzipResult::DirectoryNotCreated};
    const Archive archive(unzOpen64(zipPath.c_str()), unzClose);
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
