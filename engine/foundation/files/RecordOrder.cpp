#include "engine/foundation/files/RecordOrder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/foundation/Log.h"
#include "engine/foundation/Value.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/foundation/files/RecordSeal.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

/// Which file stands at `path`: its number on its disk and when it last changed, which a copy of it, or a file that
/// takes its number once it is gone, does not share. Empty where nothing is there.
std::string fileAt(const fs::path& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return {};
    return std::to_string(status.st_ino) + "-" + std::to_string(status.st_ctim.tv_sec) + "." +
           std::to_string(status.st_ctim.tv_nsec);
}

}  // namespace

RecordOrder RecordOrder::in(const fs::path& records) {
    RecordOrder order(records);
    const fs::path path = records / kName;
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type == fs::file_type::not_found) return order;
    const std::optional<Data> bytes = type == fs::file_type::regular ? readFile(path) : std::nullopt;
    const std::optional<std::string> text = bytes ? RecordSeal::opened(path, asText(*bytes)) : std::nullopt;
    const Value value = text ? parsePropertyList(asBytes(*text)) : Value();
    if (value.getType() != Value::Type::MAP) {
        log("the order of the records in %s is damaged or was not written by this installation, so the records there "
            "are taken as they stand",
            printable(records.native()).c_str());
        return order;
    }
    const ValueMap& fields = value.asValueMap();
    order._passed = valueAt(fields, "passed").asInt();
    order._last = valueAt(fields, "last").asString();
    order._lastFile = valueAt(fields, "lastFile").asString();
    const Value& folders = valueAt(fields, "folders");
    if (folders.getType() == Value::Type::MAP) {
        for (const auto& [folder, sequence] : folders.asValueMap())
            order._folders.emplace(folder, sequence.asInt());
    }
    const Value& unsettled = valueAt(fields, "unsettled");
    if (unsettled.getType() == Value::Type::MAP) {
        for (const auto& [folder, names] : unsettled.asValueMap()) {
            if (names.getType() != Value::Type::VECTOR) continue;
            for (const Value& name : names.asValueVector()) {
                if (name.getType() == Value::Type::STRING) order._unsettled[folder].insert(name.asString());
            }
        }
    }
    return order;
}

bool RecordOrder::hasPassed(const std::string& folder, int sequence) const {
    // Numbers start at 1: a record without one is of a build that numbered none, and has not passed.
    const auto landed = _folders.find(folder);
    return sequence > 0 && (sequence <= _passed || (landed != _folders.end() && sequence <= landed->second));
}

bool RecordOrder::isLast(const fs::path& record) const {
    // An order of a build that kept the name alone takes the name for the file.
    return record.filename() == _last && (_lastFile.empty() || fileAt(record) == _lastFile);
}

int RecordOrder::next() const {
    int highest = _passed;
    for (const auto& [folder, sequence] : _folders)
        highest = std::max(highest, sequence);
    return highest + 1;
}

bool RecordOrder::pass(const std::string& folder, int sequence, std::optional<std::span<const int>> waiting,
                       const fs::path& record) {
    _last = record.filename();
    _lastFile = fileAt(record);
    const int highest = std::max(next() - 1, sequence);
    int& landed = _folders[folder];
    landed = std::max(landed, sequence);
    // Every record numbered below the first that waits has passed: those of each folder land in their order, and a
    // record goes only once it has landed or been let go.
    if (waiting) {
        const int below = waiting->empty() ? highest : *std::ranges::min_element(*waiting) - 1;
        _passed = std::max(_passed, std::min(below, highest));
    }
    std::erase_if(_folders, [&](const auto& each) { return each.second <= _passed; });
    if (write()) return true;
    log("the order of the records in %s could not be written to the disk, so a record of %s that has landed would land "
        "again were it put back",
        printable(_records.native()).c_str(), printable(folder).c_str());
    return false;
}

bool RecordOrder::note(const std::string& folder, std::span<const std::string> names, bool settled) {
    std::set<std::string>& held = _unsettled[folder];
    for (const std::string& name : names) {
        if (settled) {
            held.erase(name);
        } else {
            held.insert(name);
        }
    }
    if (held.empty()) _unsettled.erase(folder);
    if (write()) return true;
    log("the order of the records in %s could not be written to the disk, so what a record given up in %s may have "
        "landed is not %s",
        printable(_records.native()).c_str(), printable(folder).c_str(), settled ? "taken for settled" : "noted");
    return false;
}

/// Written beside its place and renamed over it, never through a link there.
bool RecordOrder::write() const {
    ValueMap folders;
    for (const auto& [folder, sequence] : _folders)
        folders.emplace(folder, Value(sequence));
    ValueMap unsettled;
    for (const auto& [folder, names] : _unsettled) {
        ValueVector each;
        for (const std::string& name : names)
            each.emplace_back(name);
        unsettled.emplace(folder, Value(std::move(each)));
    }
    const fs::path path = _records / kName;
    const std::string bytes =
        RecordSeal::sealed(path, serializePropertyList({{"passed", Value(_passed)},
                                                        {"folders", Value(std::move(folders))},
                                                        {"unsettled", Value(std::move(unsettled))},
                                                        {"last", Value(_last)},
                                                        {"lastFile", Value(_lastFile)}}));
    if (bytes.empty()) return false;
    const fs::path draft = _records / nextDraftName();
    const int descriptor = open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) return false;
    const bool written =
        ::write(descriptor, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && fsync(descriptor) == 0;
    close(descriptor);
    std::error_code error;
    // Nothing but the client's own files belongs in the folder of records; a folder there takes the order's place.
    if (written && fs::is_directory(fs::symlink_status(path, error))) fs::remove_all(path, error);
    if (!written || std::rename(draft.c_str(), path.c_str()) != 0) {
        unlink(draft.c_str());
        return false;
    }
    return syncFolder(_records);
}

}  // namespace engine
