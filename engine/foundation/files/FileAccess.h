#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/foundation/Data.h"

namespace engine {

/// The whole of a regular file; no search paths apply.
std::optional<Data> readFile(const std::filesystem::path& path);

/// Writes a new file beside `path` and puts it in place on `commit`, so that readers, and a process that is killed,
/// find the old content or the new and never a mixture. Without a commit the old file stays. Once `commit` has
/// returned true the new content survives a power cut too.
class AtomicFileWriter {
public:
    /// The new file gets `permissions` less the process's umask.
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
    void abandon();

    std::filesystem::path _path;
    std::filesystem::path _draft;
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
/// `std::rename`, with both folders written to the disk before it returns.
bool renameDurably(const std::filesystem::path& from, const std::filesystem::path& to);

/// Whether a file's name is that of an `AtomicFileWriter`'s draft.
bool isDraftName(std::string_view name);
/// Removes the drafts anywhere below `folder` that processes no longer running have left behind.
void removeAbandonedDrafts(const std::filesystem::path& folder);

/// Whether a name from an archive, a server or a peer stays below any folder that it is appended to: it is not empty
/// or absolute and has no zero byte and no ".." component. A backslash counts as a separator.
bool isContainedName(std::string_view name);

/// `folder / name`, provided that the name is contained and no symbolic link leads it out of the folder.
std::optional<std::filesystem::path> pathInside(const std::filesystem::path& folder, std::string_view name);

}  // namespace engine
