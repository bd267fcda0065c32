#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine::network {

/// Keeps a body that goes to a file within what its server announced, within a ceiling of its own, and short of
/// leaving the file's disk with less than a reserve free, so that a server whose body never ends cannot take the space
/// that the game's saves need. The ceiling and the reserve are the settings `LANTERN_DOWNLOAD_LIMIT` and
/// `LANTERN_DOWNLOAD_RESERVE`, in bytes.
class DownloadBound {
public:
    enum class Passed { Nothing, Announced, Ceiling, Reserve };

    struct Limits {
        /// Well above any update package, and below what a phone's disk holds.
        static constexpr std::uint64_t kDefaultCeiling = std::uint64_t{4} << 30;
        static constexpr std::uint64_t kDefaultReserve = std::uint64_t{64} << 20;

        std::uint64_t ceiling = kDefaultCeiling;
        std::uint64_t reserve = kDefaultReserve;
        /// Who sets the ceiling, as a refusal names it.
        std::string_view ceilingSource = "LANTERN_DOWNLOAD_LIMIT allows";

        /// The defaults for a setting that is missing or not a number.
        static Limits fromSettings();
    };

    /// The bytes that an ordinary process may still write, or nothing where that cannot be told.
    using FreeSpace = std::function<std::optional<std::uint64_t>()>;

    /// The free space of the disk that holds `file` when it is a regular file; nothing for a device or a pipe, whose
    /// writes take no space.
    static FreeSpace freeSpaceOf(const std::filesystem::path& file);

    explicit DownloadBound(Limits limits = Limits::fromSettings(), FreeSpace freeSpace = {});

    /// Whether `count` more bytes may be written; `announced` is the body's length as its head gives it, 0 for none.
    /// Once it has answered false it always does.
    bool admits(std::size_t count, std::uint64_t announced);

    Passed passed() const { return _passed; }
    /// Why the body was stopped, as in "its body passed the 4294967296 bytes that LANTERN_DOWNLOAD_LIMIT allows";
    /// empty while it was not.
    std::string describe() const;

private:
    bool leavesReserve(std::size_t count);

    Limits _limits;
    FreeSpace _freeSpace;
    std::uint64_t _written = 0;
    std::uint64_t _announced = 0;
    /// What the disk had free when last asked, and how much had been written then.
    std::optional<std::uint64_t> _free;
    std::uint64_t _writtenWhenAsked = 0;
    Passed _passed = Passed::Nothing;
};

}  // namespace engine::network
