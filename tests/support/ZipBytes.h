#pragma once

#include <minizip/zip.h>

#include <sys/stat.h>
#include <zlib.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/files/FileAccess.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// A member of a made archive. A mode, Unix's, is recorded as the zip program records it: a link (S_IFLNK) is stored,
/// its target as its bytes.
struct ZipMember {
    std::string name;
    std::string bytes;
    unsigned mode = 0;
};

/// An archive of the members in the order given, a name given twice stored twice.
inline std::string zipBytesOf(const std::vector<ZipMember>& members) {
    constexpr int kMadeOnUnix = 3 << 8 | 30;
    const TemporaryFolder folder;
    const std::string path = folder.path() / "made.zip";
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes, mode] : members) {
        zip_fileinfo info{};
        info.external_fa = static_cast<uLong>(mode) << 16;
        const bool link = (mode & S_IFMT) == S_IFLNK;
        zipOpenNewFileInZip4(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, link ? 0 : Z_DEFLATED,
                             link ? 0 : 1, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                             mode ? kMadeOnUnix : 0, 0);
        zipWriteInFileInZip(archive, bytes.data(), bytes.size());
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return std::string(asText(readFile(path).value()));
}

/// An archive of the given names and contents.
inline std::string zipBytes(const std::map<std::string, std::string>& files) {
    std::vector<ZipMember> members;
    for (const auto& [name, bytes] : files)
        members.push_back({name, bytes});
    return zipBytesOf(members);
}

/// Packed as gzip or, with `zlibHeader`, as HTTP's "deflate".
inline std::string packedBytes(std::string_view text, bool zlibHeader = false) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, zlibHeader ? 15 : 16 + 15, 9, Z_DEFAULT_STRATEGY);
    std::string bytes(deflateBound(&stream, text.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(bytes.data());
    stream.avail_out = static_cast<uInt>(bytes.size());
    deflate(&stream, Z_FINISH);
    bytes.resize(stream.total_out);
    deflateEnd(&stream);
    return bytes;
}

/// An archive of `count` members, up to 10,000, whose entries all point at one deflated run of `size` zeros, as no
/// archiver makes them.
inline std::string overlappingZipBytes(int count, std::size_t size) {
    const std::string zeros(size, '\0');
    std::string packed(compressBound(size), '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);  // Raw, as zip has it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = size;
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = packed.size();
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    const auto checksum = static_cast<std::uint32_t>(crc32(0, asBytes(zeros).data(), size));

    std::string bytes;
    const auto put = [&bytes](std::uint64_t value, int width) {
        for (int byte = 0; byte < width; ++byte)
            bytes += static_cast<char>(value >> (8 * byte));
    };
    const auto entryName = [](int index) { return "m" + std::to_string(10000 + index % 10000).substr(1); };
    // The sizes and checksum common to both records, and the name's length, from version to name length.
    const auto describe = [&] {
        for (const auto& [value, width] : {std::pair<std::uint64_t, int>{20, 2},
                                           {0, 2},
                                           {Z_DEFLATED, 2},
                                           {0, 4},
                                           {checksum, 4},
                                           {packed.size(), 4},
                                           {size, 4},
                                           {5, 2}}) {
            put(value, width);
        }
    };
    put(0x04034B50, 4);
    describe();
    put(0, 2);
    bytes += entryName(0) + packed;
    const std::size_t directory = bytes.size();
    for (int index = 0; index < count; ++index) {
        put(0x02014B50, 4);
        put(20, 2);
        describe();
        for (const int width : {2, 2, 2, 2, 4, 4})
            put(0, width);  // Extra, comment, disk, attributes, offset 0.
        bytes += entryName(index);
    }
    const std::size_t end = bytes.size();
    put(0x06054B50, 4);
    put(0, 4);
    put(count, 2);
    put(count, 2);
    put(end - directory, 4);
    put(directory, 4);
    put(0, 2);
    return bytes;
}

}  // namespace engine::test
