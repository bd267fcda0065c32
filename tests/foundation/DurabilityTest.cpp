#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "engine/foundation/compression/ZipExtraction.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/ZipBytes.h"

namespace {

struct SyncedPaths {
    std::mutex mutex;
    std::multiset<std::filesystem::path> paths;
};

/// Never destroyed: the settings store's own destructor, which runs at exit, still writes to the disk.
SyncedPaths& synced() {
    static auto* paths = new SyncedPaths;
    return *paths;
}

}  // namespace

/// Every write to the disk that the engine asks for is recorded by the path of what was written, before the C
/// library's own function does it.
extern "C" int fsync(int descriptor) {
    static const auto realSync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    std::array<char, 4096> path{};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    if (const ssize_t length = readlink(link.c_str(), path.data(), path.size() - 1); length > 0) {
        const std::lock_guard lock(synced().mutex);
        synced().paths.emplace(std::string_view(path.data(), length));
    }
    return realSync(descriptor);
}

namespace engine {
namespace {

class DurabilityTest : public test::FileFixture {
protected:
    /// Whether the folder, and so the names in it, has been written to the disk since the last `forget`.
    static bool wasSynced(const std::filesystem::path& folder) {
        const std::lock_guard lock(synced().mutex);
        return synced().paths.contains(std::filesystem::canonical(folder));
    }
    static void forget() {
        const std::lock_guard lock(synced().mutex);
        synced().paths.clear();
    }
    /// Runs a write and answers whether it succeeded with `folder` on the disk.
    template <class Write>
    static bool isDurable(const std::filesystem::path& folder, Write write) {
        forget();
        return write() && wasSynced(folder);
    }
};

TEST_F(DurabilityTest, EveryAtomicWriteHasItsFolderOnTheDiskWhenItReturns) {
    const std::filesystem::path out = root / "out";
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

}  // namespace
}  // namespace engine
