#include "engine/network/DownloadBound.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/foundation/Log.h"

namespace engine::network {
namespace {

/// The disk is asked again after the downloads to it have admitted this many bytes: often enough that other writers
/// cannot take much meanwhile, seldom enough to cost nothing beside the writes.
constexpr std::uint64_t kAskEvery = 1 << 20;

/// A setting that is not a number of bytes is said once for each value it is given, as every download reads it.
std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error == std::errc() && stop == end) return value;

    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    if (reported.insert(std::string(name) + "=" + text).second) {
        log("Download: %s is skipped: \"%s\" is not a number of bytes, so %llu is kept", name, text,
            static_cast<unsigned long long>(fallback));
    }
    return fallback;
}

}  // namespace

DownloadBound::Limits DownloadBound::Limits::fromSettings() {
    return {.ceiling = setting("LANTERN_DOWNLOAD_LIMIT", kDefaultCeiling),
            .reserve = setting("LANTERN_DOWNLOAD_RESERVE", kDefaultReserve)};
}

std::optional<std::uint64_t> DownloadBound::Disk::reserve(std::uint64_t count, std::uint64_t reserve, bool fresh,
                                                          const Ask& ask) {
    const std::lock_guard lock(_mutex);
    const bool asked = fresh || !_free || _admittedSinceAsked >= kAskEvery;
    if (asked) askAgain(ask);
    // Space that others have given back since shows only when the disk is asked again: it is, before a refusal.
    if (!asked && !fits(chargeOf(count), reserve)) askAgain(ask);
    const std::uint64_t charge = chargeOf(count);
    if (!fits(charge, reserve)) return std::nullopt;
    _taken += charge;
    _admittedSinceAsked += charge;
    _unwritten += charge;
    return charge;
}

void DownloadBound::Disk::settle(std::uint64_t charge) {
    const std::lock_guard lock(_mutex);
    _unwritten -= std::min(charge, _unwritten);
}

bool DownloadBound::Disk::fits(std::uint64_t charge, std::uint64_t reserve) const {
    if (!_free) return true;
    return _free->bytes >= _taken + charge && _free->bytes - _taken - charge >= reserve;
}

// What was admitted and is not yet written may still be missing from the answer, so it stays counted.
void DownloadBound::Disk::askAgain(const Ask& ask) {
    _free = ask();
    _taken = _unwritten;
    _admittedSinceAsked = 0;
}

DownloadBound::FreeSpace DownloadBound::freeSpaceOf(const std::filesystem::path& file) {
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};

    static std::mutex mutex;
    static std::map<dev_t, std::weak_ptr<Disk>> disks;
    std::shared_ptr<Disk> disk;
    {
        const std::lock_guard lock(mutex);
        std::erase_if(disks, [](const auto& known) { return known.second.expired(); });
        std::weak_ptr<Disk>& known = disks[status.st_dev];
        disk = known.lock();
        if (!disk) known = disk = std::make_shared<Disk>();
    }
    return {std::move(disk), [file]() -> std::optional<Free> {
                struct statvfs space {};
                if (statvfs(file.c_str(), &space) != 0) return std::nullopt;
                return Free{.bytes = std::uint64_t{space.f_bavail} * space.f_frsize, .block = space.f_frsize};
            }};
}

DownloadBound::DownloadBound(Limits limits, FreeSpace freeSpace) : _limits(limits), _freeSpace(std::move(freeSpace)) {}

DownloadBound::~DownloadBound() {
    settle();
}

bool DownloadBound::admits(std::size_t count, std::uint64_t announced) {
    settle();
    if (_passed != Passed::Nothing) return false;
    _announced = announced;
    if (announced > 0 && _written + count > announced) {
        _passed = Passed::Announced;
    } else if (_written + count > _limits.ceiling) {
        _passed = Passed::Ceiling;
    } else if (!leavesReserve(count)) {
        _passed = Passed::Reserve;
    } else {
        _written += count;
    }
    return _passed == Passed::Nothing;
}

void DownloadBound::settle() {
    if (_unsettled > 0) _freeSpace.disk->settle(std::exchange(_unsettled, 0));
}

bool DownloadBound::leavesReserve(std::size_t count) {
    if (!_freeSpace.disk || !_freeSpace.ask) return true;
    // A new download asks the disk afresh, as other writers may have filled it since anyone last asked.
    const std::optional<std::uint64_t> charge =
        _freeSpace.disk->reserve(count, _limits.reserve, std::exchange(_fresh, false), _freeSpace.ask);
    _unsettled = charge.value_or(0);
    return charge.has_value();
}

std::string DownloadBound::describe() const {
    switch (_passed) {
        case Passed::Nothing: return {};
        case Passed::Announced:
            return "its body is longer than the " + std::to_string(_announced) + " bytes that its head announced";
        case Passed::Ceiling:
            return "its body passed the " + std::to_string(_limits.ceiling) + " bytes that " +
                   std::string(_limits.ceilingSource);
        case Passed::Reserve:
            return "the disk would keep less than the " + std::to_string(_limits.reserve) +
                   " bytes free that LANTERN_DOWNLOAD_RESERVE sets";
    }
    return {};
}

}  // namespace engine::network
