#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/foundation/Data.h"

namespace engine {

/// A zip archive open for reading, with an index of its members. It belongs to one thread at a time.
class ZipFile {
public:
    /// Null when the bytes are not a sound archive. They must outlive the result. The name is the archive's in the log.
    static std::unique_ptr<ZipFile> createWithBuffer(ByteSpan bytes, std::string name = "in memory");
    static std::unique_ptr<ZipFile> createWithFile(const std::string& path);
    ~ZipFile();

    /// Only members whose names start with the prefix can be read from now on.
    void setFilter(std::string prefix);

    /// Nothing when the member is missing, reads short or fails its checksum.
    std::optional<Data> getFileData(const std::string& name);
    /// Hands a member over piece by piece. False when it is missing or damaged, or when `consume` answers false.
    bool readMember(const std::string& name, const std::function<bool(ByteSpan)>& consume);

    /// Walk all members in archive order, going on from the one last named or read; "" at the end.
    std::string getFirstFilename();
    std::string getNextFilename();

private:
    struct Archive;
    explicit ZipFile(std::unique_ptr<Archive> archive);
    static std::unique_ptr<ZipFile> indexed(std::unique_ptr<Archive> archive);

    std::unique_ptr<Archive> _archive;
};

}  // namespace engine
