#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/AppFolders.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ZipBytes.h"

namespace {

std::atomic<bool> syncing = true;

}  // namespace

/// The disk's own cost is left out of the baseline: the same unpack, with every sync answered at once.
extern "C" int fsync(int descriptor) {
    static const auto realSync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return syncing ? realSync(descriptor) : 0;
}

namespace engine {
namespace {

namespace fs = std::filesystem;

/// An update of 10,000 scripts of about 1.5 KB in 100 folders, over the same files of the last version.
void unpackUpdate(benchmark::State& state, bool synced) {
    const test::TemporaryFolder folder;
    AppFolders::setCurrent(AppFolders::below(folder.path(), folder.path() / "bundle"));
    std::map<std::string, std::string> files;
    for (int index = 0; index < 10000; ++index) {
        std::string script;
        for (int line = 0; line < 60; ++line)
            script += "local value" + std::to_string(line) + " = " + std::to_string(index * 7919 + line) + "\n";
        files.emplace("scripts/part" + std::to_string(index % 100) + "/module" + std::to_string(index) + ".lua",
                      std::move(script));
    }
    const fs::path archive = folder.path() / "update.zip";
    replaceFile(archive, asBytes(test::zipBytes(files)));
    const fs::path out = folder.path() / "documents" / "update";
    fs::create_directories(out);

    syncing = synced;
    if (extractZip(archive, out / "").result != UnzipResult::Success) state.SkipWithError("the unpack failed");
    for (auto _ : state) {
        if (extractZip(archive, out / "").result != UnzipResult::Success) state.SkipWithError("the unpack failed");
    }
    syncing = true;
}
BENCHMARK_CAPTURE(unpackUpdate, durable, true)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(unpackUpdate, unsynced, false)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"an update of 10,000 small files against the same unpack without syncs", "unpackUpdate/durable",
                        "unpackUpdate/unsynced", 3}});
}
