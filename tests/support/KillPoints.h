#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::test {

/// Kills a piece of work at a chosen system call, as a power failure or the system's out-of-memory killer would, or has
/// its renames fail from one on, as a failing disk would. The
/// work runs in a child process, traced; the `point`th call of the child, counting from 1, among those that change
/// files (opening one to write, writing, syncing, linking, renaming, removing, making folders, changing modes) is not
/// made: the child is killed as it enters it. The order of the calls is that of the work, not of a clock, so every
/// point from 1 up to the count of calls is reached, and each is a place where a kill really can fall. The thread
/// sanitizer lets a child start threads only when the process that forked it had no other thread.
class KillPoints {
public:
    enum class Outcome {
        Killed,    ///< The child was killed at the point.
        Finished,  ///< It ended by itself with status 0 before the point, which lay beyond its last call.
        Failed,    ///< It ended otherwise, or could not be traced.
    };

    /// Runs `work` in a child until the point, where it is killed, or to its end; point 0 is never reached. In the
    /// child the syncs return at once: a kill leaves what the system holds of the files, written to the disk or not.
    static Outcome run(const std::function<void()>& work, int point);
    /// How a disk fails the renames of `failRenames`.
    enum class Renames {
        Once,       ///< The one at the point.
        FromThenOn  ///< That one and every one after it.
    };
    /// Runs `work` in a child to its end, on a disk whose renames from the `point`th fail as `renames` says: with EIO,
    /// and not made. `failed` counts them. It is never killed.
    static Outcome failRenames(const std::function<void()>& work, int point, Renames renames, int& failed);
    /// Runs `work` in a child to its end, syncs and all, and counts the calls that it makes, in every thread, of each
    /// group of `groups`, a list of call numbers such as `SYS_newfstatat`. Nothing where it could not be traced or did
    /// not end with status 0. Only the calls counted stop the child, so the rest run at full speed.
    static std::optional<std::vector<long>> countCalls(const std::function<void()>& work,
                                                       std::span<const std::vector<long>> groups);
    /// The calls that look at a file by its name or descriptor, or at where a link leads: the stat and readlink calls.
    static std::vector<long> looks();
    /// Every call that acts on a file, a folder or a name, or on an open file: the looks, opening, reading, writing,
    /// seeking, syncing, closing, checking rights, listing, renaming, removing and making.
    static std::vector<long> fileCalls();
    /// Whether this system lets a process trace its children.
    static bool isAvailable();
    /// Whether `failRenames` can fail a call on this system: on x86-64 only.
    static bool canFailRenames();
    /// Why the work cannot start threads in a child here, or nothing: under the thread sanitizer, which allows it only
    /// where this process has no other thread, the threads that this process has.
    static std::string whyNoThreads();
};

}  // namespace engine::test
