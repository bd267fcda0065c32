#pragma once

#include <string>
#include <vector>

#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileTransaction.h"

namespace engine::test {

/// A name from outside that takes one of the client's own, and the name it takes.
struct ReservedEntry {
    std::string name;
    std::string takes;

    /// How the line of an archive that is refused for it ends.
    std::string refusal() const {
        return " is not unpacked: its entry " + name + " takes the name " + takes +
               ", which the client keeps for its own files";
    }
};

/// The client's own names as entries of an archive or assets of a manifest would hold them: a draft whose writer is
/// gone, a transaction's staging folder, its records and the updater's folder, at the top and further down, and in
/// another case, which a storage that folds names takes for the same.
inline const std::vector<ReservedEntry> kReservedEntries = {
    {".draft-999999-1", ".draft-999999-1"},
    {"sub/.draft-999999-1", ".draft-999999-1"},
    {".staging-1-2-3/f", ".staging-1-2-3"},
    {"sub/.staging-1-2-3/f", ".staging-1-2-3"},
    {".file-transactions/9-9-9.plist", ".file-transactions"},
    {"./.update/manifest.json", ".update"},
    {".package-" + std::string(64, 'a') + "/f", ".package-" + std::string(64, 'a')},
    {".File-Transactions/9-9-9.plist", ".File-Transactions"},
    {"sub/.Staging-1-2-3/f", ".Staging-1-2-3"},
    {".DRAFT-999999-1", ".DRAFT-999999-1"},
    {".Update/manifest.json", ".Update"},
};

/// Dotfiles of a game's own, which only look like the client's names, and land as any other file.
inline const std::vector<std::string> kOrdinaryDotfiles = {
    ".gitkeep", ".draftnotes", ".draft-1", ".staging-1-2", "sub/.staging", ".package-notes", ".updates",
};

/// What the client does as it starts, before any script runs: it finishes or discards what earlier runs left.
inline void startAgain() {
    FileTransaction::finishInterrupted();
    AppFolders::current().removeAbandonedDrafts(FileTransaction::isAbandonedStaging);
}

}  // namespace engine::test
