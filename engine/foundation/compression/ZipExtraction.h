#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <stop_token>
#include <string>

namespace engine {

class FileTransaction;

/// Scripts compare against these numbers.
enum class UnzipResult : std::uint8_t {
    Success = 1,
    DirectoryNotCreated,
    ArchiveNotOpened,
    ArchiveInfoUnreadable,
    EntryInfoUnreadable,
    EntryNotOpened,
    FileNotCreated,  ///< Also for an entry that would lead out of the destination, or takes one of `ReservedNames`.
    EntryUnreadable,
    FileNotWritten,
    NextEntryUnreachable,
    Stopped,
};

struct UnzipOutcome {
    UnzipResult result = UnzipResult::Success;
    int code = 0;  ///< The zip library's error or the output stream's state, where there is one.
};

using UnzipProgress = std::function<void(std::uint64_t compressedSize, std::uint64_t uncompressedSize)>;

/// Unpacks an archive on the calling thread, replacing files that exist, and reports after each file. Entry names are
/// appended to `destination` as it stands, so it should end in "/". The archive's files land together once all are
/// whole, through a `FileTransaction`: a failure, a stop or a kill leaves the files that were there, and no name leads
/// out of the destination, by ".." or through a link. An archive that would fill the disk, whose members share their
/// bytes, or with an entry that takes one of the client's own names (`ReservedNames`), is refused before anything is
/// written.
UnzipOutcome extractZip(const std::string& zipPath, const std::string& destination, const UnzipProgress& onFile = {},
                        std::stop_token stop = {});

/// The same into a transaction that the caller commits, each name after `prefix`. `taken` holds the paths, spelt as
/// the folder's own (`a/b`), of other files that land with the archive's: an archive with an entry at one of them,
/// below one, or where one needs a folder, is refused before anything of it is written.
UnzipOutcome stageZip(const std::string& zipPath, FileTransaction& transaction, const std::string& prefix = {},
                      const UnzipProgress& onFile = {}, std::stop_token stop = {},
                      const std::set<std::string>& taken = {});

}  // namespace engine
