#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/FileTransaction.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ZipBytes.h"

namespace {

/// What reaches the disk, and the renames among it, in the order they were asked for.
struct DiskCalls {
    std::mutex mutex;
    std::multiset<std::filesystem::path> synced;
    std::vector<std::string> calls;           ///< "sync PATH" and "rename FROM TO".
    std::set<std::filesystem::path> failing;  ///< Folders and files whose sync fails, as a disk's would.
    std::filesystem::path mounted;            ///< A folder that stands for another file system, where it is set.
    /// Called with the target of each rename before it is made, where it is set.
    std::function<void(const std::filesystem::path&)> beforeRename;
};

/// Never destroyed: the settings store's own destructor, which runs at exit, still writes to the disk.
DiskCalls& disk() {
    static auto* calls = new DiskCalls;
    return *calls;
}

}  // namespace

/// Every write to the disk that the engine asks for is recorded by the path of what was written, before the C
/// library's own function does it.
extern "C" int fsync(int descriptor) {
    static const auto realSync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    if (const ssize_t length = readlink(link.c_str(), path.data(), path.size() - 1); length > 0) {
        const std::string_view synced(path.data(), length);
        const std::lock_guard lock(disk().mutex);
        disk().synced.emplace(synced);
        disk().calls.push_back("sync " + std::string(synced));
        if (disk().failing.contains(synced)) {
            errno = EIO;
            return -1;
        }
    }
    return realSync(descriptor);
}

extern "C" int mkdir(const char* path, mode_t mode) {
    static const auto realMkdir = reinterpret_cast<int (*)(const char*, mode_t)>(dlsym(RTLD_NEXT, "mkdir"));
    {
        const std::lock_guard lock(disk().mutex);
        disk().calls.push_back("mkdir " + std::filesystem::path(path).lexically_normal().string());
    }
    return realMkdir(path, mode);
}

/// A rename into or out of the mounted folder fails as one between two file systems does.
extern "C" int rename(const char* from, const char* to) {
    static const auto realRename = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    {
        const std::lock_guard lock(disk().mutex);
        const std::filesystem::path source = std::filesystem::path(from).lexically_normal();
        const std::filesystem::path target = std::filesystem::path(to).lexically_normal();
        disk().calls.push_back("rename " + source.string() + " " + target.string());
        if (disk().beforeRename) disk().beforeRename(target);
        const auto isMounted = [](const std::filesystem::path& path) {
            return !disk().mounted.empty() && path.parent_path() == disk().mounted;
        };
        if (isMounted(source) != isMounted(target)) {
            errno = EXDEV;
            return -1;
        }
    }
    return realRename(from, to);
}

namespace engine {
namespace {

class DurabilityTest : public test::FileFixture {
protected:
    const std::filesystem::path out = std::filesystem::canonical(root) / "out";

    /// Whether the folder, and so the names in it, has been written to the disk since the last `forget`.
    static bool wasSynced(const std::filesystem::path& folder) {
        const std::lock_guard lock(disk().mutex);
        return disk().synced.contains(std::filesystem::canonical(folder));
    }
    static void forget() {
        const std::lock_guard lock(disk().mutex);
        disk().synced.clear();
        disk().calls.clear();
    }
    static std::vector<std::string> calls() {
        const std::lock_guard lock(disk().mutex);
        return disk().calls;
    }
    /// Where in `calls()` the first call that `matches` is; past the end when there is none.
    template <class Match>
    static std::size_t firstCall(Match matches) {
        const std::vector<std::string> made = calls();
        return std::ranges::find_if(made, matches) - made.begin();
    }
    static std::size_t firstCall(const std::string& call) {
        return firstCall([&](const std::string& made) { return made == call; });
    }
    static void failSyncsOf(const std::filesystem::path& path) {
        const std::lock_guard lock(disk().mutex);
        disk().failing.insert(path);
    }
    void TearDown() override {
        const std::lock_guard lock(disk().mutex);
        disk().failing.clear();
        disk().mounted.clear();
        disk().beforeRename = nullptr;
    }
    /// Runs a write and answers whether it succeeded with `folder` on the disk.
    template <class Write>
    static bool isDurable(const std::filesystem::path& folder, Write write) {
        forget();
        return write() && wasSynced(folder);
    }
};

TEST_F(DurabilityTest, EveryAtomicWriteHasItsFolderOnTheDiskWhenItReturns) {
    std::filesystem::create_directories(out / "inner");
    const std::string archive = put("update.zip", test::zipBytes({{"inner/x", "1"}, {"y", "2"}}));
    UserDefault& settings = *UserDefault::getInstance();

    EXPECT_TRUE(isDurable(out, [&] { return replaceFile(out / "a", asBytes("a")); }));
    EXPECT_TRUE(isDurable(out, [&] { return files.writeToFile({{"k", Value(1)}}, out / "b.plist"); }));
    // Through a link, the new name is in the folder of the file that it leads to.
    std::filesystem::create_directory(root / "elsewhere");
    std::filesystem::create_symlink(root / "elsewhere/linked", out / "link");
    EXPECT_TRUE(isDurable(root / "elsewhere", [&] { return replaceFile(out / "link", asBytes("l")); }));
    EXPECT_TRUE(isDurable(out, [&] { return files.renameFile(out.string() + "/", "a", "c"); }));
    EXPECT_TRUE(isDurable(root / "preferences", [&] {
        settings.setIntegerForKey("k", 2);
        settings.flush();
        return true;
    }));
    EXPECT_TRUE(isDurable(out, [&] { return extractZip(archive, out / "").result == UnzipResult::Success; }));
    EXPECT_TRUE(wasSynced(out / "inner"));
    // Folders that an unpack makes hold their names in the folders above them.
    EXPECT_TRUE(isDurable(out, [&] {
        return extractZip(put("deep.zip", test::zipBytes({{"new/deep/z", "3"}})), out / "").result ==
               UnzipResult::Success;
    }));
    EXPECT_TRUE(wasSynced(out / "new") && wasSynced(out / "new/deep"));
    EXPECT_TRUE(isDurable(out, [&] { return syncFile(out / "y"); }));
    EXPECT_FALSE(syncFile(out / "missing"));
}

TEST_F(DurabilityTest, ALandingThatTheProcessLeavesInTheMiddleOfIsFinishedByTheNextStart) {
    constexpr int kFiles = 20;
    const auto set = [&](const std::string& version) {
        std::map<std::string, std::string> files;
        for (int index = 0; index < kFiles; ++index)
            files.emplace("set/" + std::to_string(index), version);
        return put("v" + version + ".zip", test::zipBytes(files));
    };
    const auto held = [&] {
        std::set<std::string> versions;
        for (int index = 0; index < kFiles; ++index)
            versions.emplace(asText(readFile(out / "set" / std::to_string(index)).value_or(Data())));
        return versions;
    };
    std::filesystem::create_directories(out);
    ASSERT_EQ(extractZip(set("0"), out / "").result, UnzipResult::Success);
    std::vector<std::string> lines;
    {
        FileTransaction transaction(out, {{"version", "1"}});
        ASSERT_EQ(stageZip(set("1"), transaction).result, UnzipResult::Success);
        int moved = 0;
        const auto onRename = [&](std::function<void(const std::filesystem::path&)> call) {
            const std::lock_guard lock(disk().mutex);
            disk().beforeRename = std::move(call);
        };
        onRename([&](const std::filesystem::path& target) {
            if (target.parent_path() == out / "set" && ++moved == kFiles / 2) FileTransaction::stopLandings();
        });
        test::LogCapture log;
        EXPECT_FALSE(transaction.commit());
        onRename(nullptr);
        lines = log.take();
    }
    EXPECT_EQ(held(), (std::set<std::string>{"0", "1"}));
    EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("stops before all its files are in place")));

    FileTransaction::finishInterrupted();
    EXPECT_EQ(held(), std::set<std::string>{"1"});
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1) << "only the set is left";
    // Only the landings under way as the process was about to leave stop.
    EXPECT_EQ(extractZip(set("2"), out / "").result, UnzipResult::Success);
    EXPECT_EQ(held(), std::set<std::string>{"2"});
}

TEST_F(DurabilityTest, TheGamesFoldersHaveTheirNamesOnTheDiskOnceMade) {
    // A game's first save makes the folder it lands in.
    const auto saved = [](const char* key) {
        UserDefault::getInstance()->setIntegerForKey(key, 1);
        UserDefault::getInstance()->flush();
        return true;
    };
    EXPECT_TRUE(isDurable(root, [&] { return saved("first"); }));
    EXPECT_TRUE(isDurable(root, [&] { return !files.getWritablePath().empty(); }));
    EXPECT_TRUE(isDurable(root, [&] { return !files.getSupportPath().empty(); }));
    // Folders further down that a write needs too, and only those.
    AppFolders::setCurrent(AppFolders::below(root / "new/game", bundle));
    UserDefault::destroyInstance();
    EXPECT_TRUE(isDurable(root, [&] { return saved("deeper"); }));
    EXPECT_TRUE(wasSynced(root / "new") && wasSynced(root / "new/game"));
    EXPECT_FALSE(isDurable(root, [&] { return saved("again"); }));
}

TEST_F(DurabilityTest, TheFoldersMadeForTheFirstRecordAreOnTheDiskBeforeIt) {
    std::filesystem::create_directories(out);
    const std::filesystem::path records = FileTransaction::recordFolder();
    ASSERT_FALSE(std::filesystem::exists(records.parent_path()));
    forget();
    const FileTransaction transaction(out);
    ASSERT_TRUE(transaction.isOpen());
    const std::size_t record =
        firstCall([&](const std::string& call) { return call.starts_with("sync " + records.string() + "/"); });
    EXPECT_LT(record, calls().size());
    // Each level made holds its name in the one above it.
    EXPECT_LT(firstCall("sync " + records.parent_path().parent_path().string()), record);
    EXPECT_LT(firstCall("sync " + records.parent_path().string()), record);
}

TEST_F(DurabilityTest, TheFoldersThatAnUpdateBringsAreOnTheDiskBeforeAnyFileMovesIntoPlace) {
    std::filesystem::create_directories(out);
    const std::filesystem::path update = out / "update";
    const std::string archive = put("update.zip", test::zipBytes({{"top", "2"}, {"fresh/deep/new", "2"}}));
    forget();
    ASSERT_EQ(extractZip(archive, update / "").result, UnzipResult::Success);
    const std::string staged = " " + (update / ".staging-").string();
    const std::size_t firstMove = firstCall([&](const std::string& call) {
        return call.starts_with("rename" + staged) && call.find(staged, staged.size()) == std::string::npos;
    });
    ASSERT_LT(firstMove, calls().size());
    const std::vector<std::string> made = calls();
    for (const std::filesystem::path& folder : {update, update / "fresh", update / "fresh/deep"}) {
        const auto madeAt = std::ranges::find(made, "mkdir " + folder.string());
        const auto namedAt = std::find(madeAt, made.end(), "sync " + folder.parent_path().string());
        EXPECT_LT(namedAt - made.begin(), firstMove) << folder;
    }
    EXPECT_EQ(contentOf(update / "fresh/deep/new"), "2");
}

// A folder of another file system takes a file as a copy, made a piece at a time beside its place and written to that
// disk before it takes the place, and the files after it land only then.
TEST_F(DurabilityTest, AFileThatLandsOnAnotherFileSystemIsCopiedToItsDiskBeforeItTakesItsPlace) {
    namespace fs = std::filesystem;
    fs::create_directories(out / "mount");
    ASSERT_TRUE(replaceFile(out / "mount/big", asBytes("1")));
    fs::permissions(out / "mount/big", fs::perms(0640));
    std::string big(3 << 20, 'b');
    big += "end";
    {
        const std::lock_guard lock(disk().mutex);
        disk().mounted = out / "mount";
    }
    forget();
    FileTransaction transaction(out);
    for (const auto& [name, content] : {std::pair<std::string, std::string>{"mount/big", big}, {"last", "2"}}) {
        const std::optional<fs::path> staged = transaction.stage(name);
        ASSERT_TRUE(staged && replaceFile(*staged, asBytes(content)));
    }
    ASSERT_TRUE(transaction.commit());
    EXPECT_EQ(contentOf(out / "mount/big"), big);
    EXPECT_EQ(fs::status(out / "mount/big").permissions(), fs::perms(0640));
    EXPECT_EQ(contentOf(out / "last"), "2");
    for (const fs::path& folder : {out, out / "mount"}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            EXPECT_THAT(entry.path().filename().string(), testing::AnyOf("mount", "big", "last"));
        }
    }
    const std::string placed = " " + (out / "mount/big").string();
    const std::size_t placedAt = firstCall([&](const std::string& call) {
        return call.starts_with("rename " + (out / "mount").string()) && call.ends_with(placed);
    });
    ASSERT_LT(placedAt, calls().size());
    const std::string draft = calls()[placedAt].substr(7, calls()[placedAt].size() - 7 - placed.size());
    EXPECT_LT(firstCall("sync " + draft), placedAt);
    EXPECT_GT(firstCall("sync " + (out / "mount").string()), placedAt);
    EXPECT_LT(firstCall([&](const std::string& call) { return call.ends_with(placed); }),
              firstCall([&](const std::string& call) { return call.ends_with(" " + (out / "last").string()); }));
}

TEST_F(DurabilityTest, ATransactionSyncsNothingAboveItsFolderHoweverItIsNamed) {
    std::filesystem::create_directories(out / "dir");
    { const FileTransaction first(out); }  // The folder of records is there from now on.
    const std::string archive = put("update.zip", test::zipBytes({{"dir/x", "2"}, {"new/y", "2"}, {"z", "2"}}));
    for (const std::string& folder : {out.string() + "/", out.string() + "/./", out.string() + "/dir/.."}) {
        forget();
        FileTransaction update(folder);
        ASSERT_EQ(stageZip(archive, update).result, UnzipResult::Success) << folder;
        ASSERT_TRUE(update.commit()) << folder;
        EXPECT_EQ(update.folder(), out);
        for (const std::string& call : calls()) {
            if (!call.starts_with("sync ")) continue;
            const std::filesystem::path synced = call.substr(5);
            const auto inside = [&](const std::filesystem::path& top) {
                return !synced.lexically_relative(top).empty() &&
                       !synced.lexically_relative(top).native().starts_with("..");
            };
            EXPECT_TRUE(inside(out) || inside(FileTransaction::recordFolder())) << folder << ": " << call;
        }
    }
}

TEST_F(DurabilityTest, ASyncThatFailsOnceEveryFileHasLandedIsSaidAndTheUnpackSucceeds) {
    std::filesystem::create_directories(out / "dir");
    ASSERT_TRUE(replaceFile(out / "dir/x", asBytes("1")));
    failSyncsOf(out / "dir");
    std::string log;
    const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
    const UnzipOutcome outcome = extractZip(put("update.zip", test::zipBytes({{"dir/x", "2"}})), out / "");
    setLogSink(previous);
    EXPECT_EQ(outcome.result, UnzipResult::Success);
    EXPECT_EQ(contentOf(out / "dir/x"), "2");
    EXPECT_THAT(log, testing::HasSubstr("landed in " + (out / "dir").string() + " could not be written to the disk"));
}

TEST_F(DurabilityTest, AnUnpackWritesEachFileToTheDiskOnceAndEachFolderOnce) {
    std::map<std::string, std::string> files;
    for (int index = 0; index < 100; ++index)
        files.emplace("part" + std::to_string(index % 4) + "/" + std::to_string(index), std::to_string(index));
    const std::string archive = put("update.zip", test::zipBytes(files));
    std::filesystem::create_directories(out);
    ASSERT_EQ(extractZip(archive, out / "").result, UnzipResult::Success);
    forget();
    ASSERT_EQ(extractZip(archive, out / "").result, UnzipResult::Success);
    const std::size_t syncs =
        std::ranges::count_if(calls(), [](const std::string& call) { return call.starts_with("sync "); });
    // Besides the files: each folder of the staging and of the destination, the record written and removed.
    EXPECT_LE(syncs, files.size() + 20);
}

}  // namespace
}  // namespace engine
