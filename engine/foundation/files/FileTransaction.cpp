#include "engine/foundation/files/FileTransaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/foundation/UserDefault.h"
#include "engine/foundation/Value.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/FolderChecks.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/foundation/files/RecordLanding.h"
#include "engine/foundation/files/RecordOrder.h"
#include "engine/foundation/files/RecordSeal.h"
#include "engine/foundation/files/ReservedNames.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

/// Different for each transaction of each process, and for processes of the same number at other times. It starts
/// with the number of the process.
std::string uniqueName() {
    static std::atomic<unsigned> counter = 0;
    static const unsigned long long kRun = std::random_device()() ^ static_cast<unsigned long long>(getpid()) << 32;
    return std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + std::to_string(kRun);
}

Value settingsValue(const FileTransaction::Settings& settings) {
    ValueMap values;
    for (const auto& [key, value] : settings)
        values.emplace(key, Value(value));
    return Value(std::move(values));
}

FileTransaction::Settings settingsOf(const Value& value) {
    FileTransaction::Settings settings;
    if (value.getType() != Value::Type::MAP) return settings;
    for (const auto& [key, setting] : value.asValueMap())
        settings.emplace(key, setting.asString());
    return settings;
}

Value textsValue(const std::vector<std::string>& texts) {
    ValueVector values;
    for (const std::string& text : texts)
        values.emplace_back(text);
    return Value(std::move(values));
}

std::vector<std::string> textsOf(const Value& value) {
    std::vector<std::string> texts;
    if (value.getType() != Value::Type::VECTOR) return texts;
    for (const Value& text : value.asValueVector()) {
        if (text.getType() == Value::Type::STRING) texts.push_back(text.asString());
    }
    return texts;
}

/// The records name their folders from their own, so that the folders of a game moved whole, as a restore may move
/// them, keep their records, seals and all.
bool writeRecord(const fs::path& path, const Record& record) {
    const std::string text = serializePropertyList({
        {"folder", Value(record.folder.lexically_relative(path.parent_path()).string())},
        {"staging", Value(record.staging.lexically_relative(path.parent_path()).string())},
        {"committed", Value(record.committed)},
        {"sequence", Value(record.sequence)},
        {"files", textsValue(record.files)},
        {"folders", textsValue(record.folders)},
        {"removals", textsValue(record.removals)},
        {"settings", settingsValue(record.settings)},
        {"carried", settingsValue(record.carried)},
        {"refused", Value(record.refused)},
    });
    const std::string bytes = text.empty() ? text : RecordSeal::sealed(path, text);
    return !bytes.empty() && replaceFile(path, asBytes(bytes), AtomicFileWriter::kOwnerOnly);
}

constexpr std::string_view kStagingPrefix = ReservedNames::kStagingPrefix;

/// The staging folder of the record at `path`, named after it: a record names its own and no other.
fs::path stagingOf(const fs::path& folder, const fs::path& record) {
    return folder / (std::string(kStagingPrefix) + record.stem().string());
}

/// The record at `path` as a transaction of this installation wrote it there, or nothing.
std::optional<Record> readRecord(const fs::path& path) {
    const std::optional<Data> bytes = readFile(path);
    const std::optional<std::string> text = bytes ? RecordSeal::opened(path, asText(*bytes)) : std::nullopt;
    if (!text) return std::nullopt;
    const Value value = parsePropertyList(Data(asBytes(*text)));
    if (value.getType() != Value::Type::MAP) return std::nullopt;
    const ValueMap& fields = value.asValueMap();
    const std::string folder = valueAt(fields, "folder").asString();
    if (folder.empty()) return std::nullopt;
    Record record{.folder = normalFolder(path.parent_path() / folder),
                  .staging = normalFolder(path.parent_path() / valueAt(fields, "staging").asString()),
                  .committed = valueAt(fields, "committed").asBool(),
                  .sequence = valueAt(fields, "sequence").asInt(),
                  .files = textsOf(valueAt(fields, "files")),
                  .folders = textsOf(valueAt(fields, "folders")),
                  .removals = textsOf(valueAt(fields, "removals")),
                  .settings = settingsOf(valueAt(fields, "settings")),
                  .carried = settingsOf(valueAt(fields, "carried")),
                  .refused = valueAt(fields, "refused").asString()};
    // A record names its own staging folder, a folder inside its folder; anything else is not one that this code wrote.
    std::error_code error;
    if (record.staging != stagingOf(record.folder, path) || fs::is_symlink(record.staging, error)) {
        return std::nullopt;
    }
    return record;
}

/// A transaction holds the lock of a file beside its record for as long as it is under way. The system lets the lock go
/// when the process ends, however it ends, so a record whose lock can be taken is not under way, whoever now has the
/// number of the process that wrote it.
fs::path lockOf(const fs::path& record) {
    return fs::path(record).replace_extension(".lock");
}

/// The descriptor that holds the lock at `path`, or -1. Making the file waits for the lock, which another process only
/// holds for a moment, to remove a lock without a record; otherwise the lock is not waited for.
int takeLock(const fs::path& path, bool make) {
    for (;;) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | (make ? O_CREAT : 0), 0600);
        if (descriptor < 0) return -1;
        if (flock(descriptor, make ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            const bool interrupted = errno == EINTR;
            close(descriptor);
            if (make && interrupted) continue;
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (fstat(descriptor, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            return descriptor;
        }
        // The file was removed by another between the open and the lock, which then guards nothing.
        close(descriptor);
        if (!make) return -1;
    }
}

void releaseLock(const fs::path& path, int descriptor) {
    if (descriptor < 0) return;
    unlink(path.c_str());
    close(descriptor);
}

void removeDurably(const fs::path& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    syncFolderOf(path);
}

/// How many staged files are written to the disk at once. A file system commits syncs that wait together in one go, so
/// an update of many small files waits for a few commits rather than for one a file.
constexpr std::size_t kConcurrentSyncs = 16;
/// How many staged files are open at a time. They are opened and closed on the calling thread, a batch at a time, so
/// that no descriptor number is given to another file while a sync of it may still be under way.
constexpr std::size_t kSyncBatch = 256;

/// Writes the open files to the disk, several at once, and closes them.
bool syncAndClose(std::vector<int>& descriptors) {
    std::atomic<std::size_t> next = 0;
    std::atomic<bool> failed = false;
    const auto syncSome = [&] {
        for (std::size_t at; !failed && (at = next++) < descriptors.size();) {
            if (fsync(descriptors[at]) != 0) failed = true;
        }
    };
    {
        std::vector<std::jthread> helpers;
        // The calling thread takes its share, so that a system that gives no more threads only makes this slower.
        try {
            for (std::size_t thread = 1; thread < std::min(kConcurrentSyncs, descriptors.size()); ++thread)
                helpers.emplace_back(syncSome);
        } catch (const std::system_error&) {
        }
        syncSome();
    }
    for (const int descriptor : descriptors)
        close(descriptor);
    descriptors.clear();
    return !failed;
}

/// Writes to the disk what a committed record promises: each staged file, with the permission bits and owner of the
/// one it replaces, then each folder that holds them, once, and the staging folder's own name. A file whose owner could
/// not be kept fails the whole, and the old files stay, as they do after a stop, which is looked for between batches.
bool syncStaged(const fs::path& folder, const fs::path& staging, const std::vector<std::string>& files,
                const std::vector<std::string>& removals, const std::stop_token& stop) {
    std::set<fs::path> folders{staging, folder};
    std::vector<int> batch;
    bool synced = true;
    // What stands at a file's place may have changed since it was staged.
    FolderChecks checks = checksOfNames();
    for (const std::string& name : files) {
        const fs::path path = staging / name;
        if (batch.empty() && stop.stop_requested()) return false;
        const std::optional<WriteDestination> destination = landingOf(folder, name, removals, checks);
        const int descriptor = destination ? open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (descriptor < 0) {
            synced = false;
            break;
        }
        batch.push_back(descriptor);
        if (!destination->keepAttributes(descriptor)) {
            synced = false;
            break;
        }
        addFoldersBelow(folders, path.parent_path(), staging);
        if (batch.size() == kSyncBatch && !syncAndClose(batch)) return false;
    }
    synced = syncAndClose(batch) && synced;
    return synced && std::ranges::all_of(folders, [](const fs::path& each) { return syncFolder(each); });
}

void storeSettings(const FileTransaction::Settings& settings) {
    if (settings.empty()) return;
    UserDefault& store = *UserDefault::getInstance();
    for (const auto& [key, value] : settings)
        store.setStringForKey(key, value);
    store.flush();
}

/// Holds the folder of records against every other holder, in this process or another, so that records are committed
/// and landed one at a time: from the commit of a record to the end of its landing, and through a start's landings.
/// The system lets the lock go when the process ends, however it ends.
class OrderLock {
public:
    explicit OrderLock(const fs::path& folder) : _descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (_descriptor >= 0 && flock(_descriptor, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~OrderLock() {
        if (_descriptor >= 0) close(_descriptor);
    }
    OrderLock(const OrderLock&) = delete;
    OrderLock& operator=(const OrderLock&) = delete;

private:
    int _descriptor;
};

/// A record in the folder of records, as this installation wrote it.
struct Found {
    fs::path path;
    Record record;
    int lock = -1;          ///< Held while the start finishes it.
    bool underWay = false;  ///< Another process has its transaction under way.
};

/// Whether the file at `path` in the folder of records may be a record, rather than the key, the order, a draft or a
/// lock.
bool mayBeRecord(const fs::path& path) {
    const std::string name = path.filename();
    return name != RecordSeal::kKeyName && name != RecordOrder::kName && !isDraftName(name) &&
           path.extension() != ".lock";
}

/// The records that this installation wrote, committed or not, in the order of their commits; those not committed come
/// first. Any other file is left for a start to judge.
std::vector<Found> recordsIn(const fs::path& folder) {
    std::vector<Found> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::optional<Record> record = mayBeRecord(entry->path()) ? readRecord(entry->path()) : std::nullopt;
        if (record) found.push_back({.path = entry->path(), .record = std::move(*record)});
    }
    std::ranges::stable_sort(found, {}, [](const Found& each) { return each.record.sequence; });
    return found;
}

bool isOfFolder(const Record& record, const fs::path& storage) {
    return record.committed && resolvedPath(record.folder) == storage;
}

/// The folder of `found` as the records name it, and its order.
std::string folderNamed(const Found& found) {
    return found.record.folder.lexically_relative(found.path.parent_path()).string();
}

/// The folder of the order's note that is `folder`, however either spells it.
std::optional<std::string> noteOf(const RecordOrder& order, const fs::path& records, const fs::path& folder) {
    const fs::path storage = resolvedPath(normalFolder(folder));
    for (const auto& [named, names] : order.unsettled()) {
        if (resolvedPath(normalFolder(records / named)) == storage) return named;
    }
    return std::nullopt;
}

/// Takes the names that `record`, landed whole, wrote or removed out of those left unsettled in its folder: what stands
/// under them now is its own.
void settleLanded(const Record& record, const fs::path& records, RecordOrder& order) {
    const std::optional<std::string> named = noteOf(order, records, record.folder);
    if (!named) return;
    std::set<std::string> landed;
    for (const auto& names : {&record.files, &record.removals}) {
        for (const std::string& name : *names)
            landed.insert(pathOfName(name));
    }
    std::vector<std::string> settled;
    std::ranges::copy_if(order.unsettled().at(*named), std::back_inserter(settled),
                         [&](const std::string& name) { return landed.contains(pathOfName(name)); });
    if (!settled.empty()) order.note(*named, settled, true);
}

/// The numbers of the committed records in the folder of records but `leaving`; nothing when a file there that may be
/// a record cannot be read, as it may be one that waits.
std::optional<std::vector<int>> committedBesides(const fs::path& leaving) {
    std::vector<int> sequences;
    std::error_code error;
    for (fs::directory_iterator entry(leaving.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path() == leaving || !mayBeRecord(entry->path())) continue;
        const std::optional<Record> record = readRecord(entry->path());
        std::error_code ignored;
        if (!record && fs::symlink_status(entry->path(), ignored).type() != fs::file_type::not_found) {
            return std::nullopt;
        }
        if (record && record->committed) sequences.push_back(record->sequence);
    }
    if (error) return std::nullopt;
    return sequences;
}

/// Has `order` pass the committed record `found`, which has landed or is let go, on the disk: a copy of it put back in
/// the folder of records then does nothing.
void pass(const Found& found, RecordOrder& order) {
    const std::optional<std::vector<int>> waiting = committedBesides(found.path);
    order.pass(folderNamed(found), found.record.sequence,
               waiting ? std::optional<std::span<const int>>(*waiting) : std::nullopt, found.path);
}

/// Removes the committed record `found`, which has landed or is let go, with its staging folder, once `order` has
/// passed it. Should the order not be written, it goes all the same, with the line, as it would otherwise land again
/// over what lands after it.
void removePassed(const Found& found, RecordOrder& order) {
    pass(found, order);
    removeDurably(found.record.staging);
    removeDurably(found.path);
}

/// Removes `found`, and its staging folder, where the order says that it has passed: it has landed or been let go
/// before. The last record that the order passed may be one that a kill left before it went; any other was put back
/// since, as a restored copy of the folder of records puts it back, and a line says so. True if so.
bool letGoIfPassed(const Found& found, const RecordOrder& order) {
    if (!found.record.committed || !order.hasPassed(folderNamed(found), found.record.sequence)) return false;
    if (!order.isLast(found.path)) {
        log("the record %s of files for %s has landed or been let go before, as the order of the records says, so "
            "nothing of it is done and it is removed",
            printable(found.path.native()).c_str(), printable(found.record.folder.native()).c_str());
    }
    removeDurably(found.record.staging);
    removeDurably(found.path);
    return true;
}

/// Rewrites the record `found`, which has landed whole, to hold its settings alone, for a start to store in their
/// order: nothing of it lands again over what lands after it. Its staging folder goes once the record no longer names a
/// file, so that a record that does is never left without it; should the record not be rewritten, both stay, and it
/// lands again, where its files are.
void keepSettingsOnly(const Found& found) {
    const Record stored{.folder = found.record.folder,
                        .staging = found.record.staging,
                        .committed = true,
                        .sequence = found.record.sequence,
                        .settings = found.record.settings};
    if (writeRecord(found.path, stored)) removeDurably(found.record.staging);
}

/// Lands `found`, unless its staging folder is gone. A record that names files keeps its staging folder until the
/// order has passed it, or until it holds its settings alone, so one that is left without it has landed before and
/// been put back since, as a restored copy of the folder of records puts it back: nothing of it is done again, neither
/// its removals, which would take what landed after it, nor its settings.
Landed landOnce(const Found& found, std::string* refused = nullptr) {
    const Record& record = found.record;
    std::error_code ignored;
    if ((record.files.empty() && record.removals.empty()) ||
        fs::symlink_status(record.staging, ignored).type() != fs::file_type::not_found) {
        return land(record, refused);
    }
    log("the files that %s records have landed before, as its staging folder is gone, so nothing of it is done again "
        "and it is removed",
        printable(found.path.native()).c_str());
    return Landed::Replaced;
}

/// Lands the committed records of `storage` that wait in the folder of records, in the order of their commits, as they
/// must be in place before anything that lands there later. The settings of each go on in `next`, the record committed
/// after them, under its own, as it may land before a start could store them, and their records are added to `carried`
/// for the caller to remove once `next` is on the disk; without one they stay in their own record, which then lists no
/// file, for a start to store. `next` is numbered after every record there and every one that `order` has passed. A
/// record that the order has passed is let go. False, with a line, when one of them could not land: it stays, and those
/// after it wait with it for the next start; the settings of those before it then stay in their own records too, as a
/// start stores them before its own.
bool landInOrder(const fs::path& records, const fs::path& storage, RecordOrder& order, Record* next,
                 std::vector<Found>* carried = nullptr, const fs::path& own = {}) {
    FileTransaction::Settings settings;
    std::vector<Found> carrying;
    bool landed = true;
    if (next) next->sequence = order.next();
    for (const Found& earlier : recordsIn(records)) {
        if (next) next->sequence = std::max(next->sequence, earlier.record.sequence + 1);
        if (earlier.path == own || !isOfFolder(earlier.record, storage) || !staysInside(earlier.record) ||
            letGoIfPassed(earlier, order) || !landed) {
            continue;
        }
        const Landed landing = landOnce(earlier);
        if (landing == Landed::Stays) {
            log("the files that %s records have not all landed, so what lands in %s after them waits for a start",
                printable(earlier.path.native()).c_str(), printable(earlier.record.folder.native()).c_str());
            landed = false;
            continue;
        }
        if (landing == Landed::Whole) settleLanded(earlier.record, records, order);
        if (landing == Landed::Whole && !earlier.record.settings.empty()) {
            // Removed only once the record that carries its settings is on the disk, or a kill between would lose them.
            carrying.push_back(earlier);
            continue;
        }
        removePassed(earlier, order);
    }
    if (next && landed) {
        for (const Found& each : carrying) {
            for (const auto& [key, value] : each.record.settings)
                settings.insert_or_assign(key, value);
        }
        next->carried = settings;
        for (const auto& [key, value] : next->settings)
            settings.insert_or_assign(key, value);
        next->settings = std::move(settings);
        if (carried) *carried = std::move(carrying);
        return true;
    }
    for (const Found& each : carrying)
        keepSettingsOnly(each);
    return landed;
}

/// The names of `record` that may have changed in its folder: every one, once a file of it has left staging or a
/// removal of it has nothing left to take; none while all is as it was before it began.
std::vector<std::string> touchedBy(const Record& record) {
    std::error_code ignored;
    const auto gone = [&](const fs::path& path) {
        return fs::symlink_status(path, ignored).type() == fs::file_type::not_found;
    };
    const bool begun =
        std::ranges::any_of(record.files, [&](const std::string& name) { return gone(record.staging / name); }) ||
        std::ranges::any_of(record.removals, [&](const std::string& name) { return gone(record.folder / name); });
    if (!begun) return {};
    std::vector<std::string> names = record.files;
    names.insert(names.end(), record.removals.begin(), record.removals.end());
    return names;
}

/// Whether the record that this start could not land stays for the next, which keeps from it what was `refused` its
/// place. A record that two starts in a row find they cannot land, because the same name of it is refused, cannot be
/// told from one that never lands, and holds back every later landing of its folder: the second gives it up, with a
/// line, and removes it before its staging folder, so that a cut between leaves no record of files that seem landed.
/// Its settings are not stored, so the next update of its folder lands it all again; those that earlier records which
/// landed carried into it are, before it goes. `order` passes it as it passes one that landed, so that a copy of it put
/// back with its staging folder does nothing, and the numbers go on after it. Where some of it may have landed before,
/// a file moved or a removal made, its names are noted for that folder in `order` first, on the disk, for the next
/// update of the folder to settle; a record whose names cannot be noted stays.
bool staysAfter(const Found& found, const std::string& refused, RecordOrder& order) {
    const Record& record = found.record;
    if (refused.empty() || refused != record.refused) {
        if (refused != record.refused) {
            Record marked = record;
            marked.refused = refused;
            writeRecord(found.path, marked);
        }
        if (refused.empty()) {
            log("the files that %s records could not all be put in place; the next start tries again",
                printable(found.path.native()).c_str());
        } else {
            log("the files that %s records could not all be put in place, as %s was refused its place; the next start "
                "tries again, and gives them up if it is refused again",
                printable(found.path.native()).c_str(), printable(refused).c_str());
        }
        return true;
    }
    const std::vector<std::string> touched = touchedBy(record);
    if (!touched.empty() && !order.note(folderNamed(found), touched)) {
        log("the files that %s records are not given up, though %s was refused its place again: the names of them "
            "that had landed could not be noted for the next update; the next start tries again",
            printable(found.path.native()).c_str(), printable(refused).c_str());
        return true;
    }
    log("the files that %s records are given up: %s of %s was refused its place at this start as at the one before, so "
        "nothing more of them lands and what they would set is not stored%s",
        printable(found.path.native()).c_str(), printable(refused).c_str(), printable(record.folder.native()).c_str(),
        touched.empty() ? "" : "; the next update of the folder settles the names of them that had landed");
    storeSettings(record.carried);
    pass(found, order);
    removeDurably(found.path);
    removeDurably(record.staging);
    return false;
}

/// Finishes or discards what the record describes, unless an earlier record of its folder stays: it stays then too.
/// One that `order` has passed is let go. True when it stays for the next start.
bool finish(const Found& found, std::set<fs::path>& waiting, RecordOrder& order) {
    const Record& record = found.record;
    if (letGoIfPassed(found, order)) return false;
    if (record.committed) {
        const fs::path storage = resolvedPath(record.folder);
        if (waiting.contains(storage)) {
            log("the files that %s records wait for an earlier record of %s; the next start tries again",
                printable(found.path.native()).c_str(), printable(record.folder.native()).c_str());
            return true;
        }
        std::string refused;
        const Landed landing = landOnce(found, &refused);
        if (landing == Landed::Stays) {
            if (!staysAfter(found, refused, order)) return false;
            waiting.insert(storage);
            return true;
        }
        if (landing == Landed::Whole) {
            storeSettings(record.settings);
            settleLanded(record, found.path.parent_path(), order);
        }
        removePassed(found, order);
        return false;
    }
    removeDurably(record.staging);
    removeDurably(found.path);
    return false;
}

}  // namespace

FileTransaction::FileTransaction(const fs::path& folder, Settings settings)
    : _folder(normalFolder(folder)), _settings(std::move(settings)) {
    const std::string name = uniqueName();
    _record = recordFolder() / (name + ".plist");
    const fs::path staging = stagingOf(_folder, _record);
    std::error_code error;
    if (!makeFoldersDurably(_record.parent_path())) {
        log("files cannot land in %s: the folder of records %s cannot be made", printable(_folder.native()).c_str(),
            printable(_record.parent_path().native()).c_str());
        return;
    }
    if (!fs::is_directory(_folder, error)) {
        log("files cannot land in %s: it is not a folder", printable(_folder.native()).c_str());
        return;
    }
    // The lock comes before the record, and the record before the staging folder, so that a start after a kill finds
    // the staging folder to discard, and another start meanwhile leaves it.
    if ((_lock = takeLock(lockOf(_record), true)) < 0) {
        log("files cannot land in %s: the lock %s cannot be taken", printable(_folder.native()).c_str(),
            printable(lockOf(_record).native()).c_str());
        return;
    }
    if (!writeRecord(_record, {.folder = _folder, .staging = staging})) {
        log("files cannot land in %s: the record %s cannot be written", printable(_folder.native()).c_str(),
            printable(_record.native()).c_str());
        releaseLock(lockOf(_record), std::exchange(_lock, -1));
    } else if (fs::create_directory(staging, error)) {
        _staging = staging;
    } else {
        log("files cannot land in %s: the folder %s cannot be made (%s)", printable(_folder.native()).c_str(),
            printable(staging.native()).c_str(), error.message().c_str());
        removeDurably(_record);
        releaseLock(lockOf(_record), std::exchange(_lock, -1));
    }
}

FileTransaction::~FileTransaction() {
    if (!_committed) discard();
    releaseLock(lockOf(_record), _lock);
}

bool FileTransaction::accepts(std::string_view name) const {
    return targetIn(_folder, name, _checks).has_value();
}

bool FileTransaction::holdsFolder(std::string_view name) const {
    std::error_code error;
    const fs::path path = _folder / name;
    return fs::is_directory(fs::symlink_status(path, error)) && whyFolderStays(_folder, path, _removals);
}

std::optional<FoldedLandings> FileTransaction::findFoldedTogether(std::span<const Landing> landings) const {
    if (!isOpen()) return std::nullopt;
    return engine::findFoldedTogether(landings, _staging);
}

std::optional<fs::path> FileTransaction::stage(std::string_view name) {
    const std::string landing = pathOfName(name);
    const auto staged = _paths.find(landing);
    if (!isOpen() || _committed || (staged != _paths.end() && staged->second) ||
        !landingOf(_folder, name, _removals, _checks)) {
        return std::nullopt;
    }
    const fs::path path = _staging / name;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) {
        log("%s cannot be staged: another staged file stands at its place or needs a folder there, under this name or "
            "one that %s takes for it",
            printable((_folder / name).native()).c_str(), printable(_folder.native()).c_str());
        return std::nullopt;
    }
    fs::create_directories(path.parent_path(), error);
    std::error_code ignored;
    if (error || !fs::is_directory(path.parent_path(), ignored)) {
        log("%s cannot be staged: the folder %s cannot be made (%s)", printable((_folder / name).native()).c_str(),
            printable(path.parent_path().native()).c_str(), error.message().c_str());
        return std::nullopt;
    }
    if (staged != _paths.end()) {
        std::erase_if(_removals, [&](const std::string& removal) { return pathOfName(removal) == landing; });
    }
    _files.emplace_back(name);
    _paths.insert_or_assign(landing, true);
    return path;
}

bool FileTransaction::stageFolder(std::string_view name) {
    if (!isOpen() || _committed || !accepts(name)) return false;
    _folders.emplace_back(name);
    return true;
}

bool FileTransaction::stageRemoval(std::string_view name) {
    if (!isOpen() || _committed || !accepts(name)) return false;
    const auto [path, added] = _paths.emplace(pathOfName(name), false);
    if (!added && path->second) return false;
    _removals.emplace_back(name);
    return true;
}

void FileTransaction::dropRemovalsOfStagedFiles() {
    if (_removals.empty()) return;
    std::unordered_map<std::string, std::string_view> stagedByFold;
    for (const auto& [path, isFile] : _paths) {
        if (isFile) stagedByFold.emplace(foldedName(path), path);
    }
    std::erase_if(_removals, [&](const std::string& removal) {
        const std::string path = pathOfName(removal);
        const auto alike = stagedByFold.find(foldedName(path));
        if (alike == stagedByFold.end() || alike->second == path) return false;
        const Landing pair[] = {{path}, {std::string(alike->second)}};
        return findFoldedTogether(pair).has_value();
    });
}

bool FileTransaction::commit(const std::stop_token& stop) {
    if (!isOpen() || _committed) return false;
    dropRemovalsOfStagedFiles();
    Record record{.folder = _folder,
                  .staging = _staging,
                  .committed = true,
                  .files = _files,
                  .folders = _folders,
                  .removals = _removals,
                  .settings = _settings};
    const auto unwritten = [&] {
        log("the files staged for %s could not be written to the disk, so the old ones stay",
            printable(_folder.native()).c_str());
        return false;
    };
    const auto stopped = [&] {
        log("the files staged for %s do not land: the work was stopped, so the old ones stay",
            printable(_folder.native()).c_str());
        return false;
    };
    if (!syncStaged(_folder, _staging, _files, _removals, stop)) return stop.stop_requested() ? stopped() : unwritten();
    const OrderLock order(_record.parent_path());
    RecordOrder progress = RecordOrder::in(_record.parent_path());
    std::vector<Found> carried;
    const bool earlierLanded =
        landInOrder(_record.parent_path(), resolvedPath(_folder), progress, &record, &carried, _record);
    if (!writeRecord(_record, record)) return unwritten();
    _committed = true;
    _settings = record.settings;
    for (const Found& each : carried)
        removePassed(each, progress);
    if (!earlierLanded || land(record) != Landed::Whole) return false;
    settleLanded(record, _record.parent_path(), progress);
    // With settings, the record stays until they are stored, and its staging folder with it.
    if (record.settings.empty()) removePassed({.path = _record, .record = record}, progress);
    return true;
}

void FileTransaction::stopLandings() {
    ++leavings;
}

bool FileTransaction::landWaiting(const fs::path& folder) {
    const fs::path records = recordFolder();
    const OrderLock order(records);
    RecordOrder progress = RecordOrder::in(records);
    return landInOrder(records, resolvedPath(normalFolder(folder)), progress, nullptr);
}

void FileTransaction::settle(const fs::path& record) {
    const OrderLock order(record.parent_path());
    std::optional<Record> settled = readRecord(record);
    if (!settled) return removeDurably(record);  // Gone already, with the settings of a later record of its folder.
    RecordOrder progress = RecordOrder::in(record.parent_path());
    removePassed({.path = record, .record = std::move(*settled)}, progress);
}

void FileTransaction::discard() {
    if (!isOpen()) return;
    removeDurably(_staging);
    removeDurably(_record);
}

std::vector<std::string> FileTransaction::unsettledIn(const fs::path& folder) {
    const fs::path records = recordFolder();
    const OrderLock order(records);
    const RecordOrder progress = RecordOrder::in(records);
    const std::optional<std::string> named = noteOf(progress, records, folder);
    if (!named) return {};
    const std::set<std::string>& names = progress.unsettled().at(*named);
    return {names.begin(), names.end()};
}

fs::path FileTransaction::recordFolder() {
    return AppFolders::current().support / ReservedNames::kRecordFolder;
}

void FileTransaction::finishInterrupted() {
    const fs::path folder = recordFolder();
    const OrderLock order(folder);
    std::vector<Found> found;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const fs::path& path = entry->path();
        if (path.extension() == ".lock") {
            // The lock of a transaction that was killed before its record was written.
            if (!fs::exists(fs::path(path).replace_extension(".plist"), error))
                releaseLock(path, takeLock(path, false));
            continue;
        }
        if (!mayBeRecord(path)) continue;
        const bool locked = fs::exists(lockOf(path), error);
        const int lock = locked ? takeLock(lockOf(path), false) : -1;
        std::optional<Record> record = readRecord(path);
        if (locked && lock < 0) {
            // Another process has it under way; the records of its folder committed after it wait for it.
            if (record) found.push_back({.path = path, .record = std::move(*record), .underWay = true});
        } else if (!record || !staysInside(*record)) {
            log(record ? "the record %s of files that were landing names a file outside its folder or its staging "
                         "folder, so nothing of it is done and it is removed"
                       : "the record %s of files that were landing is damaged or was not written by this "
                         "installation, so nothing of it is done and it is removed",
                printable(path.native()).c_str());
            // The staging folder of a record that this installation wrote is its own.
            if (record) removeDurably(record->staging);
            removeDurably(path);
            releaseLock(lockOf(path), lock);
        } else {
            found.push_back({.path = path, .record = std::move(*record), .lock = lock});
        }
    }
    std::ranges::stable_sort(found, {}, [](const Found& each) { return each.record.sequence; });
    RecordOrder progress = RecordOrder::in(folder);
    std::set<fs::path> waiting;
    for (const Found& each : found) {
        if (each.underWay) {
            if (each.record.committed) waiting.insert(resolvedPath(each.record.folder));
        } else if (!finish(each, waiting, progress)) {
            releaseLock(lockOf(each.path), each.lock);
        } else if (each.lock >= 0) {
            close(each.lock);
        }
    }
}

bool FileTransaction::isAbandonedStaging(const fs::path& folder) {
    const std::string name = folder.filename();
    if (!ReservedNames::isStagingName(name)) return false;
    const std::string transaction = name.substr(kStagingPrefix.size());
    std::error_code ignored;
    return fs::symlink_status(recordFolder() / (transaction + ".plist"), ignored).type() == fs::file_type::not_found;
}

}  // namespace engine
