/*
 * Inflates zlib and gzip streams and CCZ containers, and gives an empty `Data` when a check or
 * zlib fails. A bare stream does not tell its unpacked size, so `inflateMemoryWithHint` starts
 * from a guess and grows the output. A CCZ container does, so `inflateCCZBuffer` checks the
 * header, deciphers the body if the signature asks for it, and unpacks it in one call.
 */
#include "engine/foundation/compression/ZipUtils.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/compression/Xxtea.h"

namespace engine::ZipUtils {
namespace {

constexpr std::size_t kDefaultSizeHint = 256 * 1024;
// Adding 32 makes zlib tell a zlib header from a gzip header by itself.
constexpr int kZlibOrGzipWindow = MAX_WBITS + 32;

constexpr std::size_t kCCZHeaderSize = 16;
constexpr std::string_view kPlainSignature = "CCZ!";
constexpr std::string_view kEncipheredSignature = "CCZp";

const auto& keyStream() {
    static const auto stream = [] {
        std::array<std::uint32_t, 1024> words{};
        xxtea::encrypt(words, {});
        return words;
    }();
    return stream;
}

/// The first 512 little-endian words are enciphered, and after those every 64th.
Data deciphered(ByteSpan body) {
    Data plain(body);
    // Counts the masks used, not the words passed: word 512 takes mask 512, word 576 takes mask
    // 513, and word 33280 starts again at mask 0. Bytes after the last whole word stay as they
    // are.
    std::size_t used = 0;
    for (std::size_t word = 0; word < plain.getSize() / 4; word += word < 512 ? 1 : 64) {
        const std::uint32_t mask = keyStream()[used++ % keyStream().size()];
        for (int byte = 0; byte < 4; ++byte) {
            // Shifting takes the mask's low byte first on any host, whatever its byte order.
            plain.getBytes()[4 * word + byte] ^= static_cast<std::uint8_t>(mask >> 8 * byte);
        }
    }
    return plain;
}

/// The body is the unpacked length and a zlib stream.
Data inflateCCZBody(ByteSpan body) {
    ByteReader reader(body, std::endian::big);
    const auto expectedSize = reader.read<std::uint32_t>();
    const ByteSpan packed = reader.readRest();
    Data plain;
    if (expectedSize == 0 || !isPlausibleSize(expectedSize, packed.size()) || !plain.resize(expectedSize)) return {};
    uLongf size = expectedSize;
    // `size` goes in as the room and comes back as the bytes written, so a stream that ends early
    // is caught by the comparison.
    if (uncompress(plain.getBytes(), &size, packed.data(), packed.size()) != Z_OK || size != expectedSize) return {};
    return plain;
}

}  // namespace

bool isGZipBuffer(ByteSpan bytes) {
    return asText(bytes).starts_with("\x1F\x8B");
}

bool isCCZBuffer(ByteSpan bytes) {
    return bytes.size() >= kCCZHeaderSize &&
           (asText(bytes).starts_with(kPlainSignature) || asText(bytes).starts_with(kEncipheredSignature));
}

Data inflateMemoryWithHint(ByteSpan packed, std::size_t sizeHint) {
    z_stream stream{};
    // The limit also keeps the input's length within `uInt` for the cast below.
    if (packed.size() > kMaxUnpackedSize || inflateInit2(&stream, kZlibOrGzipWindow) != Z_OK) return {};
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> ender(&stream, inflateEnd);
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());

    Data plain;
    // The default hint of 262,144 bytes needs at least 254 packed bytes to be plausible. A stream
    // of 100 bytes starts with 101 instead, then 202, then 404. The added 1 gives even empty input
    // some room.
    std::size_t capacity = sizeHint > 0 && isPlausibleSize(sizeHint, packed.size()) ? sizeHint : packed.size() + 1;
    while (plain.resize(capacity)) {
        // Set anew in each round, as resizing may move the buffer; `total_out` is how much of it
        // is already filled.
        stream.next_out = plain.getBytes() + stream.total_out;
        stream.avail_out = static_cast<uInt>(capacity - stream.total_out);
        const int status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            plain.truncate(stream.total_out);
            return plain;
        }
        // Stopping with room to spare means that the input ran out.
        if (status != Z_OK || stream.avail_out > 0 || capacity >= kMaxUnpackedSize) break;
        // The cap makes the last attempt exactly the limit, after which the check above ends the
        // loop.
        capacity = std::min(2 * capacity, kMaxUnpackedSize);
    }
    return {};
}

Data inflateMemory(ByteSpan packed) {
    return inflateMemoryWithHint(packed, kDefaultSizeHint);
}

Data inflateCCZBuffer(ByteSpan container) {
    if (!isCCZBuffer(container)) return {};
    ByteReader reader(container, std::endian::big);
    const bool enciphered = reader.readString(4) == kEncipheredSignature;
    const auto compression = reader.read<std::uint16_t>();
    const auto version = reader.read<std::uint16_t>();
    reader.skip(4);
    if (compression != 0 || version > (enciphered ? 0 : 2)) return {};
    // The unpacked length is enciphered along with the stream, so deciphering comes before the
    // length is read.
    return enciphered ? inflateCCZBody(deciphered(reader.readRest())) : inflateCCZBody(reader.readRest());
}

}  // namespace engine::ZipUtils
