#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The names that the client gives what it keeps for itself among a game's files. A start removes, finishes or reads
/// what they name, and an update moves or removes it, so a name from outside, an archive's entry or a manifest's
/// asset, may hold none of them as a component. Only the forms that the client writes count: other dotfiles, such as
/// `.gitkeep` or `.draftnotes`, are the game's own.
struct ReservedNames {
    /// A file that an `AtomicFileWriter` is writing: ".draft-PROCESS-COUNT".
    static constexpr std::string_view kDraftPrefix = ".draft-";
    /// The files of a `FileTransaction` before they land: ".staging-PROCESS-COUNT-RUN".
    static constexpr std::string_view kStagingPrefix = ".staging-";
    /// The records of transactions, in the support folder.
    static constexpr std::string_view kRecordFolder = ".file-transactions";
    /// Where a package arrives in its storage: ".package-" and the SHA-256 of its URL in lower-case hexadecimal.
    static constexpr std::string_view kPackagePrefix = ".package-";
    /// The file-by-file updater's own folder in its storage.
    static constexpr std::string_view kUpdateFolder = ".update";

    /// Whether `name` is one that `FileTransaction` gives a staging folder.
    static bool isStagingName(std::string_view name);
    /// Whether one component of a path is one of these names, in a form that the client writes, in any case or Unicode
    /// form: a storage that folds names would take it for the client's own.
    static bool isReserved(std::string_view component);
    /// The first component of `path`, split at "/", that is reserved.
    static std::optional<std::string> reservedIn(std::string_view path);
};

}  // namespace engine
