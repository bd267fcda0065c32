/*
 * Opens a zip archive from a buffer or a path, lists its members once, and then serves them by
 * name or as a walk in archive order. Both create functions fill an `Archive` and pass it to
 * `indexed`, which gives out a `ZipFile` only if `readDirectory` accepts the archive. A read
 * selects the member by name, which applies the filter and may move the walk, then jumps to the
 * stored position and unpacks through `ZipEntry`. Reads and walks share the minizip handle and the
 * current index without a lock.
 */
#include "engine/foundation/compression/ZipFile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/foundation/compression/ZipEntry.h"
#include "engine/foundation/compression/ZipUtils.h"

namespace engine {
namespace {

/// An archive in memory, as a file that minizip can read.
struct MemoryFile {
    ByteSpan bytes;
    std::uint64_t position = 0;

    static MemoryFile& of(voidpf stream) { return *static_cast<MemoryFile*>(stream); }

    static uLong read(voidpf, voidpf stream, void* buffer, uLong size) {
        MemoryFile& file = of(stream);
        // `seek` keeps `position` within the bytes, so the subtraction cannot wrap. With 10 bytes
        // and the position at 8, a read of 4 copies 2 and reports 2, which tells minizip that the
        // end is reached.
        const std::size_t count = std::min<std::uint64_t>(size, file.bytes.size() - file.position);
        std::copy_n(file.bytes.data() + file.position, count, static_cast<std::uint8_t*>(buffer));
        file.position += count;
        return count;
    }

    static long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        MemoryFile& file = of(stream);
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) offset += file.position;
        if (origin == ZLIB_FILEFUNC_SEEK_END) offset += file.bytes.size();
        // The end itself is a valid position, where a read gives 0 bytes.
        if (offset > file.bytes.size()) return -1;
        file.position = offset;
        return 0;
    }

    // minizip keeps `this` as the stream of each callback, so the object must stay at its address
    // until the handle is closed.
    unzFile open() {
        zlib_filefunc64_def functions{};
        functions.opaque = this;
        functions.zopen64_file = [](voidpf opaque, const void*, int) { return opaque; };
        functions.zread_file = read;
        functions.zseek64_file = seek;
        functions.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T { return of(stream).position; };
        functions.zclose_file = functions.zerror_file = [](voidpf, voidpf) { return 0; };
        return unzOpen2_64("", &functions);
    }
};

// A member with its place in the archive's directory, so that a read jumps there instead of
// searching by name.
struct Member : ZipEntry {
    unz64_file_pos position;
};

}  // namespace

struct ZipFile::Archive {
    std::uint64_t size = 0;
    std::string name;  ///< For the log.
    ArchiveBytes bytes;
    MemoryFile memory;
    // Declared after `memory` and so destroyed before it: the handle closes while the object
    // behind its callbacks still exists.
    ZipHandle handle{nullptr, unzClose};
    std::vector<Member> members;
    std::unordered_map<std::string_view, std::size_t> indexByName;  ///< The last member of each name.
    std::string filter;
    // The walk's index into `members`; `members.size()` means that the walk has ended.
    std::size_t current = 0;

    /// Refuses an archive whose members announce more than its bytes can inflate to: they would share those bytes, as
    /// no archiver makes them, to multiply what a small file unpacks to.
    bool readDirectory() {
        unz_global_info64 directory;
        if (!handle || unzGetGlobalInfo64(handle.get(), &directory) != UNZ_OK) return false;
        std::uint64_t total = 0;
        for (std::uint64_t index = 0; index < directory.number_entry; ++index) {
            Member member;
            if ((index == 0 ? unzGoToFirstFile(handle.get()) : unzGoToNextFile(handle.get())) != UNZ_OK ||
                member.describe(handle.get()) != UNZ_OK || unzGetFilePos64(handle.get(), &member.position) != UNZ_OK) {
                return false;
            }
            // `total` passed the ratio check in the round before, and the cap keeps one huge
            // announced size from wrapping the sum back to a small one. An archive of 1000 bytes
            // may announce 1,033,031 bytes in all; one more is refused.
            total += std::min(member.size, std::numeric_limits<std::uint64_t>::max() / 2);
            if (!ZipUtils::isWithinRatio(total, size)) return false;
            // An empty name is left out because "" marks the end of a walk, but its size has been
            // counted above.
            if (!member.name.empty()) members.push_back(std::move(member));
        }
        // The keys are views into the members' names, so the index is built once the vector has
        // stopped growing: a reallocation would move short names. Later changes to `members` would
        // break it in the same way.
        for (std::size_t index = 0; index < members.size(); ++index) {
            indexByName[members[index].name] = index;
        }
        return true;
    }

    /// Makes the named member the current one.
    const Member* select(const std::string& name) {
        const auto found = indexByName.find(name);
        if (found == indexByName.end() || !name.starts_with(filter)) return nullptr;
        // A walk stays where it is when it reads a name that occurs again later, so that it skips nothing.
        if (current >= members.size() || members[current].name != name) current = found->second;
        // With members a, b, a and the walk at the first a, reading "a" gives the content of the
        // third while the walk stays at the first, so b comes next.
        return &members[found->second];
    }

    bool read(const Member& member, const std::function<bool(ByteSpan)>& consume) {
        return unzGoToFilePos64(handle.get(), &member.position) == UNZ_OK &&
               member.open(handle.get(), bytes, name) == UNZ_OK && member.read(handle.get(), consume) == UNZ_OK;
    }

    std::string moveTo(std::size_t index) {
        // The clamp lets a walk be asked again past its end: the index stays at the end and the
        // answer stays "".
        current = std::min(index, members.size());
        return current < members.size() ? members[current].name : std::string();
    }
};

ZipFile::ZipFile(std::unique_ptr<Archive> archive) : _archive(std::move(archive)) {}
// Defined here, where `Archive` is complete, as `unique_ptr` needs that to delete it.
ZipFile::~ZipFile() = default;

std::unique_ptr<ZipFile> ZipFile::createWithBuffer(ByteSpan bytes, std::string name) {
    if (bytes.empty()) return nullptr;
    auto archive = std::make_unique<Archive>();
    archive->size = bytes.size();
    archive->name = std::move(name);
    archive->bytes = bytesOf(bytes);
    archive->memory.bytes = bytes;
    // Opening already reads the directory, so `memory.bytes` must be set before. The archive is on
    // the heap, so the pointer that minizip keeps stays valid when the `unique_ptr` is moved.
    archive->handle.reset(archive->memory.open());
    return indexed(std::move(archive));
}

std::unique_ptr<ZipFile> ZipFile::createWithFile(const std::string& path) {
    auto archive = std::make_unique<Archive>();
    std::error_code ignored;
    archive->size = std::filesystem::file_size(path, ignored);
    archive->name = path;
    archive->bytes = bytesOfFile(path);
    archive->handle.reset(unzOpen64(path.c_str()));
    return indexed(std::move(archive));
}

std::unique_ptr<ZipFile> ZipFile::indexed(std::unique_ptr<Archive> archive) {
    // The directory is read before the archive is moved from. A refused archive is freed on
    // return, which closes its handle. `make_unique` cannot reach the private constructor.
    return std::unique_ptr<ZipFile>(archive->readDirectory() ? new ZipFile(std::move(archive)) : nullptr);
}

void ZipFile::setFilter(std::string prefix) {
    _archive->filter = std::move(prefix);
}

std::optional<Data> ZipFile::getFileData(const std::string& name) {
    const Member* member = _archive->select(name);
    Data content;
    // The size comes from the archive, so it is checked before memory is taken for it.
    if (!member || !ZipUtils::isPlausibleSize(member->size, member->packedSize) || !content.resize(member->size)) {
        return std::nullopt;
    }
    std::uint8_t* next = content.getBytes();
    const auto append = [&next](ByteSpan piece) {
        next = std::copy(piece.begin(), piece.end(), next);
        return true;
    };
    if (!_archive->read(*member, append)) return std::nullopt;
    return content;
}

bool ZipFile::readMember(const std::string& name, const std::function<bool(ByteSpan)>& consume) {
    // No buffer for the whole member is made here, so the size limit of `getFileData` does not
    // apply. Pieces may have reached `consume` before the result turns out false.
    const Member* member = _archive->select(name);
    return member && _archive->read(*member, consume);
}

std::string ZipFile::getFirstFilename() {
    return _archive->moveTo(0);
}

std::string ZipFile::getNextFilename() {
    return _archive->moveTo(_archive->current + 1);
}

}  // namespace engine
