#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <thread>

#include "tests/foundation/FileFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using FileUtilsTest = test::FileFixture;
using namespace std::string_view_literals;
using testing::ElementsAre;

TEST_F(FileUtilsTest, TriesEachResolutionWithinEachSearchPath) {
    files.setSearchPaths({"a"});
    files.setSearchResolutionsOrder({"hd"});
    EXPECT_THAT(files.getSearchPaths(), ElementsAre("a/", ""));
    EXPECT_THAT(files.getSearchResolutionsOrder(), ElementsAre("hd/", ""));
    for (const char* better : {"x/y.png", "x/hd/y.png", "a/x/y.png", "a/x/hd/y.png"}) {
        const std::string path = put(better);
        files.purgeCachedEntries();
        EXPECT_EQ(files.fullPathForFilename("x/y.png"), path);
    }
}

TEST_F(FileUtilsTest, CachesWhatItFindsAndNothingElse) {
    EXPECT_EQ(files.fullPathForFilename("f"), "f");
    const std::string first = put("f");
    EXPECT_EQ(files.fullPathForFilename("f"), first);

    const std::string update = put(root / "update/f");
    files.addSearchPath(root / "update", true);
    EXPECT_EQ(files.fullPathForFilename("f"), first);
    files.setSearchPaths(files.getSearchPaths());
    EXPECT_EQ(files.fullPathForFilename("f"), update);

    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("f"), first);
}

TEST_F(FileUtilsTest, TheSearchRootPrefixesRelativePaths) {
    files.setSearchRootPath("res/");
    files.setSearchPaths({"ui", "/abs"});
    EXPECT_THAT(files.getSearchPaths(), ElementsAre("res/ui/", "/abs/", "res/"));
}

TEST_F(FileUtilsTest, LoadsOnlyLookupDictionariesOfVersionOne) {
    const std::string mapped = put("b.png");
    for (const int version : {2, 1}) {
        const ValueMap lookup{{"metadata", Value(ValueMap{{"version", Value(version)}})},
                              {"filenames", Value(ValueMap{{"a.png", Value("b.png")}})}};
        ASSERT_TRUE(files.writeToFile(lookup, bundle / "lookup.plist"));
        files.loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files.fullPathForFilename("a.png"), version == 1 ? mapped : "a.png");
    }
    EXPECT_EQ(files.fullPathFromRelativeFile("a.png", "dir/sheet.plist"), "dir/b.png");
    EXPECT_EQ(files.fullPathFromRelativeFile("c.png", "sheet.plist"), "c.png");
}

TEST_F(FileUtilsTest, ReadsRegularFilesOnly) {
    put("dir/zero", "ab\0cd"sv);
    EXPECT_EQ(files.getStringFromFile("dir/zero"), "ab");
    EXPECT_EQ(files.getDataFromFile("dir/zero").getSize(), 5u);
    EXPECT_EQ(files.getFileSize("dir/zero"), 5);
    EXPECT_EQ(files.getFileSize("missing"), 0);
    EXPECT_EQ(files.getFileSize("/missing"), -1);
    EXPECT_TRUE(files.getFileData(put("empty", "")));

    ASSERT_EQ(mkfifo((bundle / "pipe").c_str(), 0600), 0);
    for (const char* name : {"dir", "pipe", "missing", ""}) {
        EXPECT_FALSE(files.getFileData(name)) << name;
    }
    EXPECT_TRUE(files.isDirectoryExist("dir"));
    EXPECT_FALSE(files.isDirectoryExist("dir/zero"));
}

TEST_F(FileUtilsTest, CreatesRenamesAndRemoves) {
    const std::string tree = root / "p";
    EXPECT_TRUE(files.createDirectory(tree + "//q/r"));
    EXPECT_TRUE(fs::is_directory(tree + "/q/r"));
    EXPECT_FALSE(files.createDirectory(put(tree + "/file")));
    EXPECT_TRUE(files.renameFile(tree + "/", "file", "q/moved"));
    EXPECT_FALSE(files.removeFile(tree + "/file"));

    const std::string outside = put("kept");
    fs::create_directory_symlink(bundle, tree + "/link");
    EXPECT_FALSE(files.removeDirectory(tree));
    EXPECT_TRUE(files.isFileExist(tree + "/q/moved"));
    EXPECT_TRUE(files.removeDirectory(tree + "/"));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(FileUtilsTest, TheGameGetsFoldersBelowTheXdgHomes) {
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    AppFolders::setCurrent(AppFolders::forGame(bundle / ""));
    put(root / "data/lantern/bundle/support", "a file in the way");

    EXPECT_EQ(files.getWritablePath(), root / "data/lantern/bundle/documents/");
    EXPECT_EQ(files.getSupportPath(), root / "data/lantern/bundle/support/");
    EXPECT_EQ(files.getCachesPath(), root / "cache/lantern/bundle/");
    for (const char* made : {"data/lantern/bundle/documents", "data/lantern/bundle/support", "cache/lantern/bundle"}) {
        EXPECT_TRUE(fs::is_directory(root / made)) << made;
    }
    files.setWritablePath("/elsewhere");
    EXPECT_EQ(files.getWritablePath(), "/elsewhere");
}

TEST_F(FileUtilsTest, WorkersResolveNamesWhileTheListsChange) {
    const std::string path = put("f");
    const std::jthread worker([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            ASSERT_EQ(files.fullPathForFilename("f"), path);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        files.setSearchPaths({"a", "b", "c"});
    }
}

TEST_F(FileUtilsTest, AnUncommittedWriteLeavesNoTrace) {
    EXPECT_TRUE(AtomicFileWriter(put("f", "old")).write(asBytes("new")));
    EXPECT_EQ(contentOf("f"), "old");
    EXPECT_FALSE(replaceFile(bundle / "missing/f", asBytes("new")));
    EXPECT_FALSE(replaceFile(bundle / ".", asBytes("new")));
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle), {}), 1);
}

TEST_F(FileUtilsTest, TheDraftsOfKilledWritersGoAtStartAndNoOthers) {
    const AppFolders folders = AppFolders::current();
    const fs::path deep = folders.documents / "updates/deep";
    fs::create_directories(deep);
    fs::create_directories(folders.preferences);
    const auto killedWhileWriting = [](const fs::path& target) {
        const pid_t writer = fork();
        if (writer == 0) {
            AtomicFileWriter draft(target);
            draft.write(asBytes("half"));
            raise(SIGKILL);
        }
        waitpid(writer, nullptr, 0);
    };
    killedWhileWriting(deep / "asset");
    killedWhileWriting(folders.preferences / "UserDefault.plist");
    const std::string running = ".draft-" + std::to_string(getpid()) + "-999";
    for (const std::string& kept :
         {running, std::string(".draft-1-1"), std::string(".draft-x-1"), std::string("a.draft-5-1")}) {
        put(deep / kept);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.preferences), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(deep), {}), 5);

    folders.removeAbandonedDrafts();
    EXPECT_TRUE(fs::is_empty(folders.preferences));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(deep))
        left.push_back(entry.path().filename());
    EXPECT_THAT(left, testing::UnorderedElementsAre(running, ".draft-1-1", ".draft-x-1", "a.draft-5-1"));
}

TEST_F(FileUtilsTest, OutsideNamesStayInTheirFolder) {
    put("real/f");
    fs::create_directory_symlink("real", bundle / "inward");
    fs::create_directory_symlink(root, bundle / "outward");
    fs::create_symlink(root / "nothing", bundle / "dangling");
    for (const std::string_view bad : {""sv, "/etc/x"sv, ".."sv, "a/../../x"sv, "a\\..\\x"sv, "a/.."sv, "a\0b"sv,
                                       "outward/x"sv, "./outward"sv, "dangling"sv}) {
        EXPECT_FALSE(pathInside(bundle, bad)) << bad;
    }
    for (const char* good : {"a", "new/dir/", "..a/b..", "./a", "inward/f"}) {
        EXPECT_EQ(pathInside(bundle, good), bundle / good);
    }
}

}  // namespace
}  // namespace engine
