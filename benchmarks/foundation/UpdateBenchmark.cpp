#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/support/Targets.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/AppFolders.h"
#include "tests/support/KillPoints.h"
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

/// An archive of files of one byte, a hundred in each folder, as a game's many small assets are, and an empty folder
/// to unpack it into.
struct SmallFiles {
    explicit SmallFiles(int count) : count(count) {
        AppFolders::setCurrent(AppFolders::below(folder.path(), folder.path() / "bundle"));
        std::map<std::string, std::string> files;
        for (int index = 0; index < count; ++index)
            files.emplace("part" + std::to_string(index % (count / 100)) + "/file" + std::to_string(index), "x");
        replaceFile(archive, asBytes(test::zipBytes(files)));
    }
    bool unpack() const {
        std::error_code ignored;
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        return extractZip(archive, out / "").result == UnzipResult::Success;
    }

    const int count;
    const test::TemporaryFolder folder;
    const fs::path archive = folder.path() / "small.zip";
    const fs::path out = folder.path() / "documents" / "small";
};

/// The entries that an unpack of 10,000 lands each second, on the disk.
void unpackSmallFiles(benchmark::State& state) {
    const SmallFiles files(10000);
    for (auto _ : state) {
        if (!files.unpack()) state.SkipWithError("the unpack failed");
    }
    state.counters["entriesPerSecond"] =
        benchmark::Counter(static_cast<double>(files.count * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(unpackSmallFiles)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The calls that such an unpack makes for each entry, counted in a child that the benchmark traces: those that look at
/// a file or a link, and all those that act on files. Each call that is counted stops the child, so fewer files are
/// counted than timed, in folders as full.
void countUnpackCalls(benchmark::State& state) {
    const SmallFiles files(2000);
    const std::vector<std::vector<long>> groups{test::KillPoints::looks(), test::KillPoints::fileCalls()};
    for (auto _ : state) {
        const auto counted = test::KillPoints::countCalls(
            [&] {
                if (!files.unpack()) _exit(1);
            },
            groups);
        if (!counted) return state.SkipWithError("the unpack could not be traced, or failed");
        state.counters["looksPerEntry"] = static_cast<double>((*counted)[0]) / files.count;
        state.counters["fileCallsPerEntry"] = static_cast<double>((*counted)[1]) / files.count;
    }
}
BENCHMARK(countUnpackCalls)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    return bench::run(argc, argv,
                      {{"an update of 10,000 small files against the same unpack without syncs", "unpackUpdate/durable",
                        "unpackUpdate/unsynced", 3}},
                      {{"stat and readlink calls for each entry of an unpack of 2,000 one-byte files, 100 in a folder",
                        "countUnpackCalls", "looksPerEntry", 40},
                       {"calls on files for each entry of that unpack", "countUnpackCalls", "fileCallsPerEntry", 57}});
}
