/*
 * Recognises PVR, PKM, DDS and KTX files and decodes them to bitmaps. Each decoder reads the
 * header's fields by offset, maps the file's own format code to a PixelFormat through a table, and
 * describes the levels in a MipmapChain. MipmapChain::read() then does the rest, including the
 * checks of size and of how much data there is. An unknown code becomes NONE, and fields beyond
 * the end read as zero, so the headers are parsed without a check at each step.
 */
#include "engine/renderer/images/codecs/TextureContainers.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/foundation/ByteReader.h"
#include "engine/renderer/images/codecs/MipmapChain.h"

namespace engine {
namespace {

using enum PixelFormat;

// The file's code comes first and is what formatFor() searches by.
template <class Code>
using FormatRow = std::pair<Code, PixelFormat>;

constexpr FormatRow<std::uint8_t> kPvr2Formats[] = {
    {0x10, RGBA4444}, {0x11, RGB5A1},  {0x12, RGBA8888}, {0x13, RGB565},   {0x15, RGB888}, {0x16, I8},
    {0x17, AI88},     {0x18, PVRTC2A}, {0x19, PVRTC4A},  {0x1A, BGRA8888}, {0x1B, A8},
};

/// The codes of plain formats hold the channels' letters in their low half and the channels' bits in the high one.
constexpr FormatRow<std::uint64_t> kPvr3Formats[] = {
    {0, PVRTC2},
    {1, PVRTC2A},
    {2, PVRTC4},
    {3, PVRTC4A},
    {6, ETC},
    {0x08080808'61726762, BGRA8888},
    {0x08080808'61626772, RGBA8888},
    {0x04040404'61626772, RGBA4444},
    {0x01050505'61626772, RGB5A1},
    {0x00050605'00626772, RGB565},
    {0x00080808'00626772, RGB888},
    {0x00000008'00000061, A8},
    {0x00000008'0000006C, I8},
    {0x00000808'0000616C, AI88},
};

constexpr FormatRow<std::string_view> kDdsFormats[] = {{"DXT1", S3TC_DXT1}, {"DXT3", S3TC_DXT3}, {"DXT5", S3TC_DXT5}};

constexpr FormatRow<std::uint32_t> kKtxFormats[] = {
    {0x8C92, ATC_RGB}, {0x8C93, ATC_EXPLICIT_ALPHA}, {0x87EE, ATC_INTERPOLATED_ALPHA}};

template <class Code, std::size_t Count>
PixelFormat formatFor(Code code, const FormatRow<Code> (&table)[Count]) {
    const auto row = std::ranges::find(table, code, &FormatRow<Code>::first);
    return row == std::end(table) ? NONE : row->second;
}

/// Reads a header's fields by their offsets. Those that lie beyond the file are zero or empty.
class Header {
public:
    // Keeps a view of the file, not a copy, so the bytes must outlive it and the spans it hands
    // out.
    explicit Header(ByteSpan file, std::endian order = std::endian::little) : _file(file), _order(order) {}

    template <class T = std::uint32_t>
    T numberAt(std::uint64_t offset) const {
        return at(offset).read<T>();
    }
    std::string_view textAt(std::uint64_t offset, std::size_t length) const { return at(offset).readString(length); }
    ByteSpan bytesFrom(std::uint64_t offset) const { return at(offset).readRest(); }

private:
    // Each field gets a fresh reader, so fields can be read in any order and one beyond the end
    // does not spoil the next. The 64-bit offset lets callers add a 32-bit size from the file to a
    // header size without wrapping.
    ByteReader at(std::uint64_t offset) const {
        ByteReader reader(_file, _order);
        reader.seek(offset);
        return reader;
    }

    ByteSpan _file;
    std::endian _order;
};

constexpr std::uint64_t kPvrHeaderSize = 52;
constexpr std::uint64_t kPkmHeaderSize = 16;
constexpr std::uint64_t kDdsHeaderSize = 128;
constexpr std::uint64_t kKtxHeaderSize = 64;

// Version 2 has its mark near the end of the header, whereas version 3 starts with it.
bool isPvr2(const Header& header) {
    return header.textAt(44, 4) == "PVR!";
}

bool isPvr3(const Header& header) {
    return header.textAt(0, 4) == "PVR\x03";
}

/// There are as many levels as the stored data length has room for.
MipmapChain pvr2Chain(const Header& header) {
    const ByteSpan rest = header.bytesFrom(kPvrHeaderSize);
    // Asks for the maximum and lets findLevels() stop where the data ends: a 64x64 RGBA8888 file
    // with a data length of 20480 gives 16384 + 4096, which is two levels. The length is capped to
    // what the file holds, as first() must not be asked for more.
    return {.format = formatFor(header.numberAt<std::uint8_t>(16), kPvr2Formats),
            .width = header.numberAt(8),
            .height = header.numberAt(4),
            .levelCount = MipmapChain::kMaxLevels,
            .bytes = rest.first(std::min<std::size_t>(header.numberAt(20), rest.size()))};
}

// The metadata lies between the header and the first level. If its size points past the end, no
// bytes are left and read() returns nothing.
MipmapChain pvr3Chain(const Header& header) {
    const std::uint32_t metadataSize = header.numberAt(48);
    return {.format = formatFor(header.numberAt<std::uint64_t>(8), kPvr3Formats),
            .width = header.numberAt(28),
            .height = header.numberAt(24),
            .levelCount = header.numberAt(44),
            .bytes = header.bytesFrom(kPvrHeaderSize + metadataSize)};
}

// Needs a big-endian header. It takes the actual size rather than the one padded to blocks,
// because storedSize() does that rounding itself.
MipmapChain pkmChain(const Header& header) {
    return {.format = ETC,
            .width = header.numberAt<std::uint16_t>(12),
            .height = header.numberAt<std::uint16_t>(14),
            .bytes = header.bytesFrom(kPkmHeaderSize)};
}

}  // namespace

bool isPvr(ByteSpan file) {
    const Header header(file);
    return file.size() >= kPvrHeaderSize && (isPvr2(header) || isPvr3(header));
}

bool etc1_pkm_is_valid(ByteSpan file) {
    const Header header(file, std::endian::big);
    // The encoded side is the actual one rounded up to a multiple of 4, so they differ by 0 to 3:
    // 52 for 50 passes, 56 for 50 does not. The subtraction is done in int, so an encoded side
    // that is too small comes out negative and fails.
    const auto isPaddedToBlocks = [&header](std::uint64_t encodedAt, std::uint64_t actualAt) {
        const int padding = header.numberAt<std::uint16_t>(encodedAt) - header.numberAt<std::uint16_t>(actualAt);
        return padding >= 0 && padding < 4;
    };
    return file.size() >= kPkmHeaderSize && header.textAt(0, 6) == "PKM 10" && header.numberAt<std::uint16_t>(6) == 0 &&
           isPaddedToBlocks(8, 12) && isPaddedToBlocks(10, 14);
}

std::optional<Bitmap> decodePvr(ByteSpan file, bool version2IsPremultiplied, std::string& refusal) {
    const Header header(file);
    // A version 2 file that cannot be read falls through to the version 3 test below, which looks
    // at other bytes.
    if (std::optional<Bitmap> bitmap = isPvr2(header) ? pvr2Chain(header).read(refusal) : std::nullopt) {
        bitmap->premultiplied = version2IsPremultiplied;
        return bitmap;
    }
    // Version 3 counts as premultiplied whatever its flags say.
    return isPvr3(header) ? pvr3Chain(header).read(refusal) : std::nullopt;
}

std::optional<Bitmap> decodePkm(ByteSpan file, std::string& refusal) {
    if (!etc1_pkm_is_valid(file)) return std::nullopt;
    std::optional<Bitmap> bitmap = pkmChain(Header(file, std::endian::big)).read(refusal);
    if (bitmap) bitmap->levels.clear();  // The format has no mipmaps.
    return bitmap;
}

std::optional<Bitmap> decodeDds(ByteSpan file, std::string& refusal) {
    const Header header(file);
    const std::string_view fourCC = header.textAt(84, 4);
    // This code means that a further header follows the usual one and names the format in its
    // first field, so the number is read from there for the message.
    if (fourCC == "DX10") {
        refusal = "its DX10 header (DXGI format " + std::to_string(header.numberAt(kDdsHeaderSize)) + ") is not read";
        return std::nullopt;
    }
    // read() gives no reason for a format it does not know, so the check is made here, where one
    // can be given.
    if (formatFor(fourCC, kDdsFormats) == NONE) {
        refusal = "its pixel format is not DXT1, DXT3 or DXT5";
        return std::nullopt;
    }
    const MipmapChain chain{.format = formatFor(fourCC, kDdsFormats),
                            .width = header.numberAt(16),
                            .height = header.numberAt(12),
                            .levelCount = header.numberAt(28),
                            .bytes = header.bytesFrom(kDdsHeaderSize)};
    std::optional<Bitmap> bitmap = chain.read(refusal);
    // Takes effect only if the caller passed an empty refusal; a reason set by read(), such as the
    // size, is kept.
    if (!bitmap && refusal.empty()) refusal = "its data is cut short";
    return bitmap;
}

// Key and value data of a stated size stand between the header and the levels. Each level is
// preceded by a 32-bit number, which levelPrefix skips unread, as level sizes are computed from
// the format. A level count of 0 is read as 1.
std::optional<Bitmap> decodeKtx(ByteSpan file, std::string& refusal) {
    const Header header(file);
    const std::uint32_t keyValueSize = header.numberAt(60);
    const MipmapChain chain{.format = formatFor(header.numberAt(28), kKtxFormats),
                            .width = header.numberAt(36),
                            .height = header.numberAt(40),
                            .levelCount = header.numberAt(56),
                            .levelPrefix = sizeof(std::uint32_t),
                            .bytes = header.bytesFrom(kKtxHeaderSize + keyValueSize)};
    return chain.read(refusal);
}

}  // namespace engine
