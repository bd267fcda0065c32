#include "engine/foundation/compression/ZipEntry.h"

#include <array>
#include <vector>

#include "engine/foundation/ByteReader.h"

namespace engine {
namespace {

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

int ZipEntry::describe(unzFile archive) {
    unz_file_info64 info;
    if (const int error = unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0)) return error;
    name.resize(info.size_filename);
    std::vector<std::uint8_t> extra(info.size_file_extra);
    const int error =
        unzGetCurrentFileInfo64(archive, &info, name.data(), name.size(), extra.data(), extra.size(), nullptr, 0);
    size = unpackedSize(info, extra);
    packedSize = info.compressed_size;
    checksum = info.crc;
    return error;
}

int ZipEntry::read(unzFile archive, const std::function<bool(ByteSpan)>& consume) const {
    std::array<std::uint8_t, 32 * 1024> piece;
    std::uint64_t delivered = 0;
    uLong found = 0;  // minizip skips its own check for 64-bit entries and for methods it cannot unpack.
    int count = 0;
    while ((count = unzReadCurrentFile(archive, piece.data(), piece.size())) > 0) {
        delivered += count;
        found = crc32(found, piece.data(), count);
        if (delivered > size || !consume(ByteSpan(piece.data(), count))) break;
    }
    unzCloseCurrentFile(archive);
    if (count < 0) return count;
    if (count > 0 || delivered != size) return UNZ_BADZIPFILE;
    return found == checksum ? UNZ_OK : UNZ_CRCERROR;
}

}  // namespace engine
