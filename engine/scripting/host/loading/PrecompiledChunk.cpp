#include "engine/scripting/host/loading/PrecompiledChunk.h"

#include <lua.hpp>

#include <array>
#include <cstdint>

#include "engine/foundation/ByteReader.h"

namespace engine {
namespace {

/// Lua refuses a chunk whose nesting goes past its limit on C calls.
constexpr int kMaxNesting = LUAI_MAXCCALLS;
constexpr std::size_t kIntSize = sizeof(int);
constexpr std::size_t kSizeSize = sizeof(std::size_t);
constexpr std::size_t kInstructionSize = 4;
constexpr std::size_t kNumberSize = sizeof(lua_Number);
constexpr std::uint8_t kLittleEndian = std::endian::native == std::endian::little;
/// A function's source length, two line numbers, four bytes and six counts.
constexpr std::size_t kSmallestFunction = kSizeSize + 2 * kIntSize + 4 + 6 * kIntSize;

/// The header of this build's chunks: signature, version, format, byte order and the sizes of its types.
constexpr std::array<std::uint8_t, 12> kHeader{
    0x1B, 'L', 'u', 'a', 0x51, 0, kLittleEndian, kIntSize, kSizeSize, kInstructionSize, kNumberSize, 0};

class ChunkWalk {
public:
    explicit ChunkWalk(ByteSpan chunk) : _reader(chunk, std::endian::native) {}

    bool run() { return function(0); }

private:
    /// A count of items, each of which takes at least `itemSize` bytes of the chunk.
    bool count(std::size_t itemSize, int& items) {
        items = _reader.read<int>();
        return items >= 0 && _reader.require(items, itemSize);
    }

    bool text() { return _reader.skip(_reader.read<std::size_t>()); }

    bool function(int depth) {
        int items = 0;
        if (depth > kMaxNesting || !text() || !_reader.skip(2 * kIntSize + 4) || !count(kInstructionSize, items) ||
            !_reader.skip(items * kInstructionSize) || !count(1, items)) {
            return false;
        }
        for (int index = 0; index < items; ++index) {
            if (!constant()) return false;
        }
        if (!count(kSmallestFunction, items)) return false;
        for (int index = 0; index < items; ++index) {
            if (!function(depth + 1)) return false;
        }
        if (!count(kIntSize, items) || !_reader.skip(items * kIntSize) || !count(kSizeSize + 2 * kIntSize, items)) {
            return false;
        }
        for (int index = 0; index < items; ++index) {
            if (!text() || !_reader.skip(2 * kIntSize)) return false;
        }
        if (!count(kSizeSize, items)) return false;
        for (int index = 0; index < items; ++index) {
            if (!text()) return false;
        }
        return _reader.ok();
    }

    bool constant() {
        switch (_reader.read<std::uint8_t>()) {
            case LUA_TNIL: return _reader.ok();
            case LUA_TBOOLEAN: return _reader.skip(1);
            case LUA_TNUMBER: return _reader.skip(kNumberSize);
            case LUA_TSTRING: return text();
            default: return false;
        }
    }

    ByteReader _reader;
};

}  // namespace

bool holdsWhatItAnnounces(ByteSpan chunk) {
    ByteReader header(chunk);
    const ByteSpan found = header.readBytes(kHeader.size());
    if (!std::equal(found.begin(), found.end(), kHeader.begin(), kHeader.end())) return true;
    return ChunkWalk(chunk.subspan(kHeader.size())).run();
}

}  // namespace engine
