#pragma once

#include "engine/foundation/Data.h"

/// Unpacking of buffers. Damaged or truncated input, or a result beyond `kMaxUnpackedSize`, gives an empty `Data`.
namespace engine::ZipUtils {

constexpr std::size_t kMaxUnpackedSize = std::size_t{1} << 30;

/// Whether `packedSize` bytes of deflate, the best of the methods read here, can make `unpackedSize` bytes. Also true
/// of the total of a whole archive against its size, since each member's bytes lie apart.
constexpr bool isWithinRatio(std::uint64_t unpackedSize, std::uint64_t packedSize) {
    constexpr std::uint64_t kBestRatio = 1032;
    return unpackedSize / kBestRatio <= packedSize;
}

/// Whether a stored size is within that limit and within what deflate can make of `packedSize` bytes.
constexpr bool isPlausibleSize(std::uint64_t unpackedSize, std::uint64_t packedSize) {
    return unpackedSize <= kMaxUnpackedSize && isWithinRatio(unpackedSize, packedSize);
}

bool isGZipBuffer(ByteSpan bytes);
bool isCCZBuffer(ByteSpan bytes);

/// Inflates a zlib or gzip stream; with an exact hint nothing is reallocated.
Data inflateMemoryWithHint(ByteSpan packed, std::size_t sizeHint);
Data inflateMemory(ByteSpan packed);
/// Unpacks the engine's own container, plain or enciphered.
Data inflateCCZBuffer(ByteSpan container);

}  // namespace engine::ZipUtils
