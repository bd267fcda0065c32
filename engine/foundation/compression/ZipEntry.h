#pragma once

#include <minizip/unzip.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/Data.h"

namespace engine {

using ZipHandle = std::unique_ptr<void, decltype(&unzClose)>;

/// One entry of an archive that minizip has open. The operations answer minizip's codes.
struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t packedSize = 0;
    uLong checksum = 0;

    /// Fills the record from the archive's current entry.
    int describe(unzFile archive);
    /// Hands the opened entry over piece by piece and closes it. Fails when `consume` answers false, and when the
    /// length or the checksum is not the announced one.
    int read(unzFile archive, const std::function<bool(ByteSpan)>& consume) const;
};

}  // namespace engine
