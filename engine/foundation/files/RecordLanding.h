#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/FolderChecks.h"

namespace engine {

// The landing of the records of `FileTransaction`: where each file of a record lands, and putting the record in place.

/// What a record holds. Once it says `committed`, every staged file is whole on the disk.
struct Record {
    std::filesystem::path folder;
    std::filesystem::path staging;
    bool committed = false;
    /// The place of a committed record among those that the folder of records held as it was committed: the records
    /// of one folder land in this order.
    int sequence = 0;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<std::string> removals;
    FileTransaction::Settings settings;
    /// Those of `settings` that earlier records of its folder, which landed before it, carried into it: stored also
    /// when it is given up, as their files have landed.
    FileTransaction::Settings carried;
    /// The file, folder or removal of it that the last start to try it found refused its place, before anything of it
    /// moved; empty when that start found none. A start that finds the same one refused again gives the record up.
    std::string refused;
};

/// How far a landing came.
enum class Landed {
    Whole,    ///< Every file is in place.
    Stays,    ///< Some could not be put in place yet; the record stays for the next start.
    Replaced  ///< A file that had landed is gone: what came after it has replaced it, so nothing more of it lands.
};

FolderChecks checksOfNames();
std::optional<std::filesystem::path> targetIn(const std::filesystem::path& folder, std::string_view name,
                                              FolderChecks& checks);
bool staysInside(const Record& record);
std::optional<std::string> whyFolderStays(const std::filesystem::path& folder, const std::filesystem::path& path,
                                          const std::vector<std::string>& removals);
std::optional<WriteDestination> landingOf(const std::filesystem::path& folder, std::string_view name,
                                          const std::vector<std::string>& removals, FolderChecks& checks);
void addFoldersBelow(std::set<std::filesystem::path>& folders, std::filesystem::path folder,
                     const std::filesystem::path& top);
Landed land(const Record& record, std::string* refused = nullptr);

extern std::atomic<unsigned> leavings;

}  // namespace engine
