#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/foundation/Data.h"

namespace engine {

/// The whole of a regular file; no search paths apply.
std::optional<Data> readFile(const std::filesystem::path& path);

/// What a write to a path meets there, once the links on the way are followed: every writer of the engine, and every
/// move of a new file into place, goes by it.
struct WriteDestination {
    enum class Kind {
        NewFile,  ///< Nothing is there yet.
        File,     ///< A regular file, which a new one replaces with its permission bits and owner.
        InPlace,  ///< A character device or a named pipe, which is written as it stands and never replaced.
    };

    /// Where the bytes go: for a new file or one that is replaced, the path at the end of the links, which the new file
    /// is made beside; for one written in place, the path itself.
    std::filesystem::path path;
    Kind kind = Kind::NewFile;
    mode_t mode = 0;  ///< The permission bits of a `File`.
    uid_t owner = 0;
    gid_t group = 0;

    /// Gives the new file open at `descriptor` the owner and group of the file that it replaces. False, with a line,
    /// where the process may not give them: the file is then not replaced, as it would pass to this process's user.
    bool keepOwner(int descriptor) const;
    /// The owner and group, and then the permission bits, which a write by the process may have narrowed. False, with a
    /// line, where any of them could not be given.
    bool keepAttributes(int descriptor) const;
};

/// Follows the links at `path`, however many there are in a row, to where a write lands; a dangling one leads to the
/// file that it names. Nothing, with a line that says why, for a path where no file can be written: a folder, a
/// socket, a block device, links that lead round in a loop, a file that the process may not write, or a path that
/// cannot be looked at. Nothing without a line for the empty path.
std::optional<WriteDestination> destinationOf(const std::filesystem::path& path);

/// Whether the process may make a file in `folder`, the working directory where it is empty. False, with a line that
/// names `path`, the file to be made there, and the cause, where it may not or the folder is missing.
bool mayMakeFileIn(const std::filesystem::path& folder, const std::filesystem::path& path);

/// A file open to be added to rather than replaced, as a download that may be resumed is. The links at its path are
/// followed once and the file is opened once, and it stays open until it is finished: a named pipe's reader then sees
/// one writer from the first byte to the last, and what is checked is what is written.
class AppendingFile {
public:
    enum class Kinds {
        Any,        ///< A device or a pipe is written in place, as `destinationOf` finds it.
        FilesOnly,  ///< For a file that is kept to be read again: a device or a pipe is refused before it is opened.
    };

    /// The file at `path`, as `destinationOf` finds it, made as a new file is where nothing is there. Nothing, with a
    /// line that says why, where it cannot be opened: a named pipe that no process reads is not waited for, as nothing
    /// may ever come to read it. A regular file is written only in a folder where a new file can be made, as a file
    /// that is replaced is.
    static std::optional<AppendingFile> open(const std::filesystem::path& path, Kinds kinds = Kinds::Any);
    AppendingFile(AppendingFile&& other) noexcept;
    AppendingFile& operator=(AppendingFile&&) = delete;
    ~AppendingFile();

    /// What a regular file holds; a device or a pipe holds nothing.
    std::uintmax_t size() const;
    bool cutBack(std::uintmax_t size);
    /// After one failure, with its line, all later writes and the finish fail too.
    bool write(ByteSpan bytes);
    /// Closes the file, a regular one with its bytes and its name on the disk. False, with a line, where that failed.
    bool finish();

private:
    AppendingFile(WriteDestination destination, int descriptor);
    void fail(const char* what);

    WriteDestination _destination;
    int _descriptor = -1;
    bool _failed = false;
};

/// Writes a new file beside the file at `path` and puts it in place on `commit`, so that readers, and a process that
/// is killed, find the old content or the new and never a mixture. Without a commit the old file stays. Once `commit`
/// has returned true the new content survives a power cut too. A link is written at the file that it leads to, and a
/// device or a pipe in place, as `destinationOf` finds them. A file whose owner or group the new one could not keep is
/// left as it is: written in place, it could be left half written. Each failure, from the first look at the path to
/// the commit, logs one line that names the path and the cause.
class AtomicFileWriter {
public:
    /// A new file gets `permissions` less the process's umask; one that replaces another gets the other's once it is
    /// whole, as a write takes set-user and set-group bits away, and no more than both until then.
    explicit AtomicFileWriter(std::filesystem::path path, std::filesystem::perms permissions = kOrdinary);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    /// False when the draft could not be made, or after a failed write.
    bool isOpen() const { return _descriptor >= 0; }
    /// After one failure all later writes and the commit fail too.
    bool write(ByteSpan bytes);
    bool commit();

    static constexpr std::filesystem::perms kOrdinary{0666};
    static constexpr std::filesystem::perms kOwnerOnly{0600};

private:
    /// Says what failed, with the cause in `errno`, and abandons the draft.
    void fail(const char* what);
    void abandon();

    WriteDestination _destination;
    std::filesystem::path _draft;  ///< Empty for a file written in place.
    int _descriptor = -1;
};

bool replaceFile(const std::filesystem::path& path, ByteSpan content,
                 std::filesystem::perms permissions = AtomicFileWriter::kOrdinary);

/// Writes what the system holds of a folder's names to the disk, so that a file created, renamed or removed in it is
/// found after a power cut. A path without a folder means the working directory.
bool syncFolder(const std::filesystem::path& folder);
bool syncFolderOf(const std::filesystem::path& path);
/// A file's bytes and its name.
bool syncFile(const std::filesystem::path& path);
/// Makes `folder` and the folders above it that are missing, from the top down, each one's name on the disk before the
/// next is made in it. Nothing is made at or above `top`, where one is given. True when `folder` is a folder.
bool makeFoldersDurably(const std::filesystem::path& folder, const std::filesystem::path& top = {});
/// `std::rename`, with both folders written to the disk before it returns.
bool renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

/// Absolute and normal, without a separator at the end: the form in which two names of the same folder are equal. An
/// empty path means the working directory.
std::filesystem::path normalFolder(const std::filesystem::path& folder);
/// Where `path` leads through its links, also one that leads to what is not made yet, which
/// `std::filesystem::weakly_canonical` leaves as it is; `path` made normal where that cannot be told.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

/// Whether a file's name is that of an `AtomicFileWriter`'s draft.
bool isDraftName(std::string_view name);
/// A name for a draft, different for each one that the process makes, which `isDraftName` knows: a start removes a
/// draft whose writer is gone.
std::string nextDraftName();
/// Removes the drafts anywhere below `folder` that processes no longer running have left behind, and in the same walk
/// each folder below it that `isAbandoned` names, whole.
void removeAbandonedDrafts(const std::filesystem::path& folder,
                           const std::function<bool(const std::filesystem::path&)>& isAbandoned = {});

/// Whether a name from an archive, a server or a peer stays below any folder that it is appended to: it is not empty
/// or absolute and has no zero byte and no ".." component. A backslash counts as a separator.
bool isContainedName(std::string_view name);
/// The path below a folder that a contained name stands for, however it is spelt: a "." step, a repeated "/" and a "/"
/// at the end change nothing, so `./a`, `a/` and `a//b` are `a`, `a` and `a/b`.
std::string pathOfName(std::string_view name);

/// `folder / name`, provided that the name is contained and no symbolic link leads it out of the folder.
std::optional<std::filesystem::path> pathInside(const std::filesystem::path& folder, std::string_view name);

}  // namespace engine
