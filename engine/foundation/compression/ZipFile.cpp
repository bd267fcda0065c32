#include "engine/foundation/compression/ZipFile.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/foundation/ByteReader.h"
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
        const std::size_t count = std::min<std::uint64_t>(size, file.bytes.size() - file.position);
        std::copy_n(file.bytes.data() + file.position, count, static_cast<std::uint8_t*>(buffer));
        file.position += count;
        return count;
    }

    static long seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
        MemoryFile& file = of(stream);
        if (origin == ZLIB_FILEFUNC_SEEK_CUR) offset += file.position;
        if (origin == ZLIB_FILEFUNC_SEEK_END) offset += file.bytes.size();
        if (offset > file.bytes.size()) return -1;
        file.position = offset;
        return 0;
    }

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

struct Member {
    std::string name;
    unz64_file_pos position;
    std::uint64_t size;
    std::uint64_t packedSize;
    uLong checksum;
};

/// The size from the 64-bit extension where the entry defers to it; minizip 1.1 overlooks that on 64-bit machines.
std::uint64_t unpackedSize(const unz_file_info64& info, ByteSpan extraFields) {
    constexpr std::uint16_t kZip64Field = 1;
    if (info.uncompressed_size != UINT32_MAX) return info.uncompressed_size;
    for (ByteReader fields(extraFields); !fields.atEnd();) {
        const auto kind = fields.read<std::uint16_t>();
        const ByteSpan content = fields.readBytes(fields.read<std::uint16_t>());
        if (kind == kZip64Field) return ByteReader(content).read<std::uint64_t>();
    }
    return info.uncompressed_size;
}

}  // namespace

struct ZipFile::Archive {
    MemoryFile memory;
    std::unique_ptr<void, decltype(&unzClose)> handle{nullptr, unzClose};
    std::vector<Member> members;
    std::unordered_map<std::string_view, std::size_t> indexByName;  ///< The last member of each name.
    std::string filter;
    std::size_t current = 0;

    bool readDirectory() {
        unz_global_info64 directory;
        if (!handle || unzGetGlobalInfo64(handle.get(), &directory) != UNZ_OK) return false;
        std::vector<char> name(UINT16_MAX + 1);
        std::vector<std::uint8_t> extra(UINT16_MAX);
        for (std::uint64_t index = 0; index < directory.number_entry; ++index) {
            unz_file_info64 info;
            unz64_file_pos position;
            if ((index == 0 ? unzGoToFirstFile(handle.get()) : unzGoToNextFile(handle.get())) != UNZ_OK ||
                unzGetCurrentFileInfo64(handle.get(), &info, name.data(), name.size(), extra.data(), extra.size(),
                                        nullptr, 0) != UNZ_OK ||
                unzGetFilePos64(handle.get(), &position) != UNZ_OK) {
                return false;
            }
            if (name[0] == '\0') continue;
            const std::uint64_t size = unpackedSize(info, ByteSpan(extra).first(info.size_file_extra));
            members.push_back({name.data(), position, size, info.compressed_size, info.crc});
        }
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
        return &members[found->second];
    }

    bool read(const Member& member, const std::function<bool(ByteSpan)>& consume) {
        if (unzGoToFilePos64(handle.get(), &member.position) != UNZ_OK || unzOpenCurrentFile(handle.get()) != UNZ_OK) {
            return false;
        }
        std::array<std::uint8_t, 32 * 1024> piece;
        std::uint64_t delivered = 0;
        uLong checksum = 0;  // minizip skips its own check for 64-bit entries and for methods it cannot unpack.
        int count = 0;
        while ((count = unzReadCurrentFile(handle.get(), piece.data(), piece.size())) > 0) {
            delivered += count;
            checksum = crc32(checksum, piece.data(), count);
            if (delivered > member.size || !consume(ByteSpan(piece.data(), count))) break;
        }
        unzCloseCurrentFile(handle.get());
        return count == 0 && delivered == member.size && checksum == member.checksum;
    }

    std::string moveTo(std::size_t index) {
        current = std::min(index, members.size());
        return current < members.size() ? members[current].name : std::string();
    }
};

ZipFile::ZipFile(std::unique_ptr<Archive> archive) : _archive(std::move(archive)) {}
ZipFile::~ZipFile() = default;

std::unique_ptr<ZipFile> ZipFile::createWithBuffer(ByteSpan bytes) {
    if (bytes.empty()) return nullptr;
    auto archive = std::make_unique<Archive>();
    archive->memory.bytes = bytes;
    archive->handle.reset(archive->memory.open());
    return indexed(std::move(archive));
}

std::unique_ptr<ZipFile> ZipFile::createWithFile(const std::string& path) {
    auto archive = std::make_unique<Archive>();
    archive->handle.reset(unzOpen64(path.c_str()));
    return indexed(std::move(archive));
}

std::unique_ptr<ZipFile> ZipFile::indexed(std::unique_ptr<Archive> archive) {
    return std::unique_ptr<ZipFile>(archive->readDirectory() ? new ZipFile(std::move(archive)) : nullptr);
}

void ZipFile::setFilter(std::string prefix) {
    _archive->filter = std::move(prefix);
}

std::optional<Data> ZipFile::getFileData(const std::string& name) {
    const Member* member = _archive->select(name);
    Data content;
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
