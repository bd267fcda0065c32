#include "engine/network/DownloadBound.h"

#include <sys/statvfs.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/foundation/Log.h"

namespace engine::network {
namespace {

/// The disk is asked again after this many bytes: often enough that other writers cannot take much meanwhile, seldom
/// enough to cost nothing beside the writes.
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

DownloadBound::FreeSpace DownloadBound::freeSpaceOf(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {};
    return [file]() -> std::optional<std::uint64_t> {
        struct statvfs disk {};
        if (statvfs(file.c_str(), &disk) != 0) return std::nullopt;
        return std::uint64_t{disk.f_bavail} * disk.f_frsize;
    };
}

DownloadBound::DownloadBound(Limits limits, FreeSpace freeSpace) : _limits(limits), _freeSpace(std::move(freeSpace)) {}

bool DownloadBound::admits(std::size_t count, std::uint64_t announced) {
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

bool DownloadBound::leavesReserve(std::size_t count) {
    if (!_freeSpace) return true;
    if (!_free || _written - _writtenWhenAsked >= kAskEvery) {
        _free = _freeSpace();
        _writtenWhenAsked = _written;
    }
    if (!_free) return true;
    const std::uint64_t since = _written - _writtenWhenAsked + count;
    return *_free >= since && *_free - since >= _limits.reserve;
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
