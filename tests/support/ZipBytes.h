#pragma once

#include <minizip/zip.h>

#include <map>
#include <string>

#include "engine/foundation/files/FileAccess.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// An archive of the given names and contents.
inline std::string zipBytes(const std::map<std::string, std::string>& files) {
    const TemporaryFolder folder;
    const std::string path = folder.path() / "made.zip";
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, bytes] : files) {
        zipOpenNewFileInZip(archive, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1);
        zipWriteInFileInZip(archive, bytes.data(), bytes.size());
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return std::string(asText(readFile(path).value()));
}

}  // namespace engine::test
