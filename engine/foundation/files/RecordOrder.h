#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace engine {

/// How far the records of files that land together have come in their order, kept beside them in the folder of records
/// and sealed as they are (`RecordSeal`): it tells a record that has landed, or that was let go, from one that waits,
/// once the record is gone and comes back, as it does when an old copy of the folder of records is restored over a
/// storage that has moved on. It holds a number at or below which every record has passed, and, for each folder whose
/// records landed while an earlier record of another folder still waited, the number of the last of them; so the
/// numbers that records are given go on from it and never start again. It also holds, for each folder in which a
/// record that may have landed in part was given up, the names of that record: what stands there under them may be
/// neither the version stored before it nor its own, until an update of the folder settles them. It is written whole
/// to the disk, as a draft put in its place, before the record that it passes or gives up is removed.
class RecordOrder {
public:
    /// The name of the order in the folder of records.
    static constexpr std::string_view kName = "order";

    /// The order kept in the folder of records `records`. Without one, as an earlier build leaves the folder, no record
    /// has passed; one that is damaged, no file, or not sealed with this installation's key counts as none, with a
    /// line.
    static RecordOrder in(const std::filesystem::path& records);

    /// Whether the record numbered `sequence` of the folder that records name `folder` has landed or been let go.
    bool hasPassed(const std::string& folder, int sequence) const;
    /// A number after that of every record that has passed.
    int next() const;
    /// Whether the file `record` in the folder of records is the last record passed, which a kill may have left before
    /// it went: of its name, and the same file rather than a copy of it put back since.
    bool isLast(const std::filesystem::path& record) const;
    /// Takes the record numbered `sequence` of `folder`, the file `record` in the folder of records, for passed, and
    /// writes the order to the disk. `waiting` holds the numbers of the committed records that stay, or is nothing
    /// where not all of them could be read: the number below which all have passed then stays where it is. False, with
    /// a line, when the order could not be written.
    bool pass(const std::string& folder, int sequence, std::optional<std::span<const int>> waiting,
              const std::filesystem::path& record);

    /// The names left unsettled in each folder, as the records name the folder.
    const std::map<std::string, std::set<std::string>>& unsettled() const { return _unsettled; }
    /// Adds `names` to those left unsettled in `folder`, or, with `settled`, takes them out, and writes the order to
    /// the disk. False, with a line, when it could not be written.
    bool note(const std::string& folder, std::span<const std::string> names, bool settled = false);

private:
    explicit RecordOrder(std::filesystem::path records) : _records(std::move(records)) {}
    bool write() const;

    std::filesystem::path _records;
    int _passed = 0;
    std::map<std::string, int> _folders;
    std::map<std::string, std::set<std::string>> _unsettled;
    std::string _last;
    std::string _lastFile;  ///< Which file it was on its disk: its number there and the time it last changed.
};

}  // namespace engine
