#pragma once

#include <minizip/unzip.h>

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/foundation/Data.h"

namespace engine {

using ZipHandle = std::unique_ptr<void, decltype(&unzClose)>;

/// Reads an archive's bytes from an offset, as minizip counts them, into `bytes`; answers how many there were.
using ArchiveBytes = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> bytes)>;

ArchiveBytes bytesOf(ByteSpan archive);
ArchiveBytes bytesOfFile(std::string path);

/// One entry of an archive that minizip has open. The operations answer minizip's codes.
struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    uLong checksum = 0;
    uLong method = 0;  ///< How its bytes are packed: stored (0) and deflated are read.

    /// Fills the record from the archive's current entry.
    int describe(unzFile archive);
    /// Opens the archive's current entry, which is this one, once its local header agrees with the archive's
    /// directory: on its name here, and on its sizes, checksum and method in minizip. A disagreement, which lets two
    /// readers see two different files, is logged as a refusal of the archive named `archiveName`, as is a method
    /// that is not read.
    int open(unzFile archive, const ArchiveBytes& bytes, const std::string& archiveName) const;
    /// Hands the opened entry over piece by piece and closes it. Fails when `consume` answers false, and when the
    /// length or the checksum is not the announced one.
    int read(unzFile archive, const std::function<bool(ByteSpan)>& consume) const;
};

}  // namespace engine
