#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/files/FolderChecks.h"
#include "engine/foundation/files/NameFolding.h"

namespace engine {

/// New files for a folder that land together, and old ones that go with them, so that a game started after a kill finds
/// the old set or the new one and never a mixture. They are written aside, into a staging folder inside the folder, and
/// a record of them reaches the disk before the first is moved into place. A kill before the record leaves the old
/// files and a staging folder to discard; one after it leaves the record, from which `finishInterrupted` completes the
/// move. Settings that describe the files, such as the version that they make up, go into the record and are stored in
/// the user defaults with them.
class FileTransaction {
public:
    using Settings = std::map<std::string, std::string>;

    explicit FileTransaction(const std::filesystem::path& folder, Settings settings = {});
    /// Discards what is staged, unless it has been committed.
    ~FileTransaction();
    FileTransaction(const FileTransaction&) = delete;
    FileTransaction& operator=(const FileTransaction&) = delete;

    /// False when the staging folder or the record could not be made.
    bool isOpen() const { return !_staging.empty(); }
    const std::filesystem::path& folder() const { return _folder; }
    /// Whether `name` stays inside the folder, by itself and through any link there.
    bool accepts(std::string_view name) const;
    /// Whether `name` is a folder that a file cannot take the place of: one that the removals staged so far do not
    /// empty, every file, link and folder in it.
    bool holdsFolder(std::string_view name) const;
    /// The first two of `landings` that the folder takes for one, though they differ byte for byte: see
    /// `findFoldedTogether`. Asked in the staging folder, before anything is staged.
    std::optional<FoldedLandings> findFoldedTogether(std::span<const Landing> landings) const;
    /// Where to write the new file `name`, a path below the staging folder; its folders exist. The caller need not sync
    /// it: the commit writes every staged file to the disk. Nothing, with a line, for a name that the folder does not
    /// accept or that `holdsFolder`; nothing for one whose path has a file staged already however it is spelt (`./a` is
    /// `a`), or by another name that the folder takes for it: which of two files landed there would depend on the
    /// order of the writes. A folder whose files are all staged to go, before this, goes with them and its folders, and
    /// the file takes its place.
    std::optional<std::filesystem::path> stage(std::string_view name);
    /// A folder that is to exist once the files land.
    bool stageFolder(std::string_view name);
    /// A file that is to be gone once the files land, before they do: one on the way of a staged file gives way to the
    /// folder that it needs, and a file staged later under its name, however spelt, takes its place. A link there goes
    /// itself, and a folder, a device or a pipe stays. False for a name that the folder does not accept or whose path
    /// is staged, however either is spelt.
    bool stageRemoval(std::string_view name);

    /// Puts every staged file in place. Without settings, nothing is left to do afterwards. With settings, the record
    /// stays until `settle`, and its staging folder with it: the caller stores them, and a start that finds the record
    /// stores them in its place. A stop before the record is on the disk leaves the old files, and false; once it is,
    /// the files land whole, unless the process leaves meanwhile (`stopLandings`).
    bool commit(const std::stop_token& stop = {});
    /// The names of `folder` that a record given up at a start may have left neither as they were before it nor as it
    /// would have them, as some of it had landed: the next update of the folder stages a file or a removal for each of
    /// them. Each is settled once a transaction of the folder that writes or removes it lands whole.
    static std::vector<std::string> unsettledIn(const std::filesystem::path& folder);
    const std::filesystem::path& record() const { return _record; }
    /// What the caller stores before it settles the record: these settings, and once committed those of the earlier
    /// records of its folder that landed before it, which went on in its record.
    const Settings& settings() const { return _settings; }
    /// Removes the record of a committed transaction whose settings are stored, and its staging folder, once the order
    /// of the records has passed it (`RecordOrder`).
    static void settle(const std::filesystem::path& record);
    /// Has every landing under way in the process stop between two files and leave the rest to the next start, as the
    /// process is about to leave and no one would see the files in between: it need not wait for thousands of them to
    /// move. Landings begun later are not stopped.
    static void stopLandings();
    /// Lands the transactions of `folder` that were committed and have not all landed yet, in the order of their
    /// commits, as a transaction committed later lands only after them. False when one of them still cannot land.
    static bool landWaiting(const std::filesystem::path& folder);

    /// Completes every transaction that a kill interrupted after its record reached the disk, and discards every other
    /// that no running process has under way. One that lands nothing, as a place of it is refused, stays for the next
    /// start, which gives it up, settings and all, when it finds the same place refused. The start calls this before
    /// any script runs.
    static void finishInterrupted();
    /// Whether `folder` is a staging folder that no record names: a damaged record, or a cut before the first record of
    /// a game reached the disk, leaves one behind. A transaction under way writes its record before its staging folder
    /// and removes it after, so its own is always named. The start removes these once the records are finished.
    static bool isAbandonedStaging(const std::filesystem::path& folder);
    /// Where the records are kept.
    static std::filesystem::path recordFolder();

private:
    /// A file that goes under a name that the folder takes for a staged file's is the file that this one replaces, as
    /// under its own name: its removal goes, or a start that lands the record again would remove the file that landed.
    void dropRemovalsOfStagedFiles();
    void discard();

    std::filesystem::path _folder;
    Settings _settings;
    std::filesystem::path _staging;
    std::filesystem::path _record;
    std::vector<std::string> _files;
    std::vector<std::string> _folders;
    std::vector<std::string> _removals;
    /// The path of each staged name, however it was spelt: true for a file, false for a removal.
    std::map<std::string, bool> _paths;
    /// The folders that the names staged so far have on their way; the commit looks at them again.
    mutable FolderChecks _checks{recordFolder()};
    int _lock = -1;
    bool _committed = false;
};

}  // namespace engine
