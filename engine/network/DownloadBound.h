#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine::network {

/// Keeps a body that goes to a file within what its server announced, within a ceiling of its own, and short of
/// leaving the file's disk with less than a reserve free, so that a server whose body never ends cannot take the space
/// that the game's saves need. The ceiling and the reserve are the settings `LANTERN_DOWNLOAD_LIMIT` and
/// `LANTERN_DOWNLOAD_RESERVE`, in bytes. The reserve holds for all the downloads to one disk together, however many run
/// side by side.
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

    /// What a disk has free, as a statfs call tells it.
    struct Free {
        std::uint64_t bytes = 0;  ///< What an ordinary process may still write.
        std::uint64_t block = 0;  ///< The unit in which the disk gives out space.
    };

    /// The count that the downloads to one disk keep together: each adds the bytes it is about to write before it
    /// writes them, so that what one has admitted and not yet written stands against what the others may write.
    class Disk {
    public:
        using Ask = std::function<std::optional<Free>()>;

        /// Whether `count` bytes more leave `reserve` free; if so, answers what they count for until `settle`: the
        /// bytes and, at worst, a block that they begin. `fresh` asks the disk again, as a new download does; `ask` is
        /// the asking download's own way to the disk, through its file.
        std::optional<std::uint64_t> reserve(std::uint64_t count, std::uint64_t reserve, bool fresh, const Ask& ask);
        /// What `reserve` answered has been written, or never will be.
        void settle(std::uint64_t charge);

    private:
        bool fits(std::uint64_t charge, std::uint64_t reserve) const;
        std::uint64_t chargeOf(std::uint64_t count) const { return count + (_free ? _free->block : 0); }
        void askAgain(const Ask& ask);

        std::mutex _mutex;
        /// What the disk had free when last asked.
        std::optional<Free> _free;
        /// Bytes that may have reached the disk since it was last asked: those admitted since, and those admitted
        /// before and not yet written then.
        std::uint64_t _taken = 0;
        /// Of those, the ones admitted since the disk was last asked.
        std::uint64_t _admittedSinceAsked = 0;
        /// Bytes admitted and not yet written.
        std::uint64_t _unwritten = 0;
    };

    /// The disk that holds a file, shared by every download to it, and the way to ask it through that file.
    struct FreeSpace {
        std::shared_ptr<Disk> disk;
        Disk::Ask ask;
    };

    /// The disk of `file` when it is a regular file; nothing for a device or a pipe, whose writes take no space.
    static FreeSpace freeSpaceOf(const std::filesystem::path& file);

    explicit DownloadBound(Limits limits = Limits::fromSettings(), FreeSpace freeSpace = {});
    ~DownloadBound();
    DownloadBound(const DownloadBound&) = delete;
    DownloadBound& operator=(const DownloadBound&) = delete;

    /// Whether `count` more bytes may be written; `announced` is the body's length as its head gives it, 0 for none.
    /// Once it has answered false it always does. The bytes it admits stand against the disk for every download to it
    /// until `settle`, the next call, or the bound's end.
    bool admits(std::size_t count, std::uint64_t announced);
    /// The bytes last admitted have been written, or never will be.
    void settle();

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
    /// What the disk counts of this download's latest admission.
    std::uint64_t _unsettled = 0;
    bool _fresh = true;
    Passed _passed = Passed::Nothing;
};

}  // namespace engine::network
