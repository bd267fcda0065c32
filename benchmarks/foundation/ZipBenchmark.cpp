/*
 * Times reading one member by name from a zip held in memory, with 10 members and with 10,000, to
 * show how the lookup grows with the archive. The archive is written with minizip to a temporary
 * file and read back before the timed loop, which then jumps between members.
 */
#include <minizip/zip.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/compression/ZipFile.h"
#include "engine/foundation/files/FileAccess.h"

namespace engine {
namespace {

/// An archive with a script of about 2 KB under each name.
Data archiveOf(const std::vector<std::string>& names) {
    std::string script;
    for (int line = 0; line < 80; ++line) {
        script += "local value" + std::to_string(line) + " = " + std::to_string(line * 7919) + "\n";
    }
    // The process ID keeps two runs at the same time from writing to one file.
    const auto path = std::filesystem::temp_directory_path() / ("lantern-" + std::to_string(getpid()) + ".zip");
    zipFile writer = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const std::string& name : names) {
        zipOpenNewFileInZip(writer, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED);
        zipWriteInFileInZip(writer, script.data(), script.size());
        zipCloseFileInZip(writer);
    }
    // Closing writes the central directory, so the file is a complete zip only after this call.
    zipClose(writer, nullptr);
    Data bytes = readFile(path).value();
    std::filesystem::remove(path);
    return bytes;
}

void readZipMember(benchmark::State& state) {
    std::vector<std::string> names;
    for (int index = 0; index < state.range(0); ++index) {
        names.push_back("scripts/module" + std::to_string(index) + ".lua");
    }
    const Data bytes = archiveOf(names);
    const auto archive = ZipFile::createWithBuffer(bytes);

    constexpr std::size_t kStride = 7919;  // Visits every member, far from archive order.
    std::size_t next = 0;
    for (auto _ : state) {
        // The stride shares no factor with 10 or 10,000, so a member comes up again only after all
        // the others: with 10 names the index runs 9, 8, 7 and so on down to 0. A count that is a
        // multiple of 7919 would stay at 0.
        next = (next + kStride) % names.size();
        benchmark::DoNotOptimize(archive->getFileData(names[next]).value());
    }
}
BENCHMARK(readZipMember)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(
        argc, argv, {{"a member of a zip of 10,000 against one of 10", "readZipMember/10000", "readZipMember/10", 2}});
}
