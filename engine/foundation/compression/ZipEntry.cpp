/*
 * Describes, opens and unpacks the entry that is current in a minizip handle, checking it against
 * the archive's directory on the way. `describe` comes first, because `open` and `read` compare
 * what they meet with the name, method, size and checksum it recorded. `open` also needs the
 * archive's raw bytes, which the two `ArchiveBytes` makers supply from memory or from a file.
 * After a successful `open`, `read` streams the contents and closes the entry.
 */
#include "engine/foundation/compression/ZipEntry.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/Log.h"

namespace engine {
namespace {

/// The size from the 64-bit extension where the entry defers to it; minizip 1.1 overlooks that on 64-bit machines.
std::uint64_t unpackedSize(const unz_file_info64& info, ByteSpan extraFields) {
    constexpr std::uint16_t kZip64Field = 1;
    if (info.uncompressed_size != UINT32_MAX) return info.uncompressed_size;
    // Each extra field is a 16-bit kind, a 16-bit length and that many bytes. The 64-bit field
    // starts with the unpacked size when the entry defers it.
    for (ByteReader fields(extraFields); !fields.atEnd();) {
        const auto kind = fields.read<std::uint16_t>();
        const ByteSpan content = fields.readBytes(fields.read<std::uint16_t>());
        if (kind == kZip64Field) return ByteReader(content).read<std::uint64_t>();
    }
    return info.uncompressed_size;
}

/// Whether the opened entry's local header, where the name lies just before the extra field and the data, gives it
/// this name.
bool hasLocalName(unzFile archive, std::string_view name, const ArchiveBytes& bytes) {
    const int extra = unzGetLocalExtrafield(archive, nullptr, 0);
    const ZPOS64_T data = unzGetCurrentFileZStreamPos64(archive);
    // Keeps the unsigned subtraction below from wrapping. With data at 100, 20 extra bytes and a
    // 5-byte name, the name is read from 75.
    if (extra < 0 || data < name.size() + extra) return false;
    std::vector<std::uint8_t> found(name.size());
    return bytes(data - extra - name.size(), found) == found.size() && asText(found) == name;
}

}  // namespace

// The callable keeps only a view, so the archive's bytes must outlive it.
ArchiveBytes bytesOf(ByteSpan archive) {
    return [archive](std::uint64_t offset, std::span<std::uint8_t> bytes) -> std::size_t {
        if (offset >= archive.size()) return 0;
        const ByteSpan read = archive.subspan(offset, std::min<std::uint64_t>(bytes.size(), archive.size() - offset));
        std::ranges::copy(read, bytes.begin());
        return read.size();
    };
}

ArchiveBytes bytesOfFile(std::string path) {
    return [path = std::move(path)](std::uint64_t offset, std::span<std::uint8_t> bytes) -> std::size_t {
        // A fresh stream for each call leaves minizip's own file position alone; a failed open or
        // seek ends in a count of 0.
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<std::size_t>(file.gcount());
    };
}

int ZipEntry::describe(unzFile archive) {
    unz_file_info64 info;
    // The first call only learns the lengths of the name and the extra fields, so that the second
    // can fill buffers of the right size.
    if (const int error = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0)) return error;
    name.resize(info.size_filename);
    std::vector<std::uint8_t> extra(info.size_file_extra);
    const int error =
        unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), extra.data(), extra.size(), nullptr, 0);
    size = unpackedSize(info, extra);
    packedSize = info.compressed_size;
    checksum = info.crc;
    method = info.compression_method;
    return error;
}

int ZipEntry::open(unzFile archive, const ArchiveBytes& bytes, const std::string& archiveName) const {
    // minizip would take another method for a damaged header, or hand over bzip2's bytes as they are packed.
    if (method != 0 && method != Z_DEFLATED) {
        log("the archive %s is refused: its entry %s is packed by method %lu, which is not read here",
            printable(archiveName).c_str(), printable(name).c_str(), method);
        return UNZ_BADZIPFILE;
    }
    const int error = unzOpenCurrentFile(archive);
    if (error == UNZ_BADZIPFILE) {
        log("the archive %s is refused: the local header of its entry %s does not match the archive's directory",
            printable(archiveName).c_str(), printable(name).c_str());
    }
    if (error) return error;
    // Asked only once the entry is open, as minizip gives the local extra field and the data
    // position of an open entry. On a mismatch the entry is closed here, since the caller gets an
    // error and will not read it.
    if (hasLocalName(archive, name, bytes)) return UNZ_OK;
    unzCloseCurrentFile(archive);
    log("the archive %s is refused: the local header of its entry %s gives it another name",
        printable(archiveName).c_str(), printable(name).c_str());
    return UNZ_BADZIPFILE;
}

int ZipEntry::read(unzFile archive, const std::function<bool(ByteSpan)>& consume) const {
    std::array<std::uint8_t, 32 * 1024> piece;
    std::uint64_t delivered = 0;
    uLong found = 0;  // minizip skips its own check for 64-bit entries and for methods it cannot unpack.
    int count = 0;
    while ((count = unzReadCurrentFile(archive, piece.data(), piece.size())) > 0) {
        delivered += count;
        found = crc32(found, piece.data(), count);
        // The length is tested first, so a piece that passes the announced size never reaches
        // `consume`: with a size of 10, a piece of 12 bytes is dropped.
        if (delivered > size || !consume(ByteSpan(piece.data(), count))) break;
    }
    unzCloseCurrentFile(archive);
    // A negative count is minizip's error, a positive one means the loop broke off early, and 0
    // means the data ended, which still leaves the length and checksum to compare.
    if (count < 0) return count;
    if (count > 0 || delivered != size) return UNZ_BADZIPFILE;
    return found == checksum ? UNZ_OK : UNZ_CRCERROR;
}

}  // namespace engine
