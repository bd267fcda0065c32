/*
 * Exercises the lookup of file names, the reading and writing of files and the game's folders on
 * real files, pipes, sockets, devices and links. A test lays out its tree below `root` or
 * `bundle`, acts through `files` or the writer functions, and then looks at what is on disk. Tests
 * of rights and failed writes go through `inChild`, which forks, gives up root and brings back the
 * text that `eachWriterAt` makes of three writers' answers and log lines. User and size limit
 * belong to a whole process, so they change in the child only.
 */
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>

#include "engine/foundation/files/PropertyList.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/LogCapture.h"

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
    // Runs from the least to the most preferred place, so each new file has to beat those already
    // there. The search path is the outer choice and the resolution the inner one: a/x/y.png beats
    // x/hd/y.png. The resolution folder goes between the name's own folder and its last part, as
    // in a/ + x/ + hd/ + y.png.
    for (const char* better : {"x/y.png", "x/hd/y.png", "a/x/y.png", "a/x/hd/y.png"}) {
        const std::string path = put(better);
        // The answer of the round before is cached and would hide the better file.
        files.purgeCachedEntries();
        EXPECT_EQ(files.fullPathForFilename("x/y.png"), path);
    }
}

TEST_F(FileUtilsTest, CachesWhatItFindsAndNothingElse) {
    // A miss answers the name as it was given and is not remembered: the same question finds the
    // file once it exists.
    EXPECT_EQ(files.fullPathForFilename("f"), "f");
    const std::string first = put("f");
    EXPECT_EQ(files.fullPathForFilename("f"), first);

    const std::string update = put(root / "update/f");
    files.addSearchPath(root / "update", true);
    // The added path goes to the front, yet the cached answer still stands. Setting the list, even
    // to what it already is, drops the cache, and then the front path wins.
    EXPECT_EQ(files.fullPathForFilename("f"), first);
    files.setSearchPaths(files.getSearchPaths());
    EXPECT_EQ(files.fullPathForFilename("f"), update);

    // A fresh instance starts without the added path, so the name leads to the first file again.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->fullPathForFilename("f"), first);
}

TEST_F(FileUtilsTest, TheSearchRootPrefixesRelativePaths) {
    files.setSearchRootPath("res/");
    files.setSearchPaths({"ui", "/abs"});
    // The relative path gets the root in front and the absolute one does not; the root itself
    // closes the list as the last place to look.
    EXPECT_THAT(files.getSearchPaths(), ElementsAre("res/ui/", "/abs/", "res/"));
}

TEST_F(FileUtilsTest, LoadsOnlyLookupDictionariesOfVersionOne) {
    const std::string mapped = put("b.png");
    // Version 2 comes first, while no mapping is loaded yet, so an unchanged "a.png" shows that
    // its dictionary was ignored. The mapping from version 1 stays loaded for the checks after the
    // loop.
    for (const int version : {2, 1}) {
        const ValueMap lookup{{"metadata", Value(ValueMap{{"version", Value(version)}})},
                              {"filenames", Value(ValueMap{{"a.png", Value("b.png")}})}};
        ASSERT_TRUE(files.writeToFile(lookup, bundle / "lookup.plist"));
        files.loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(files.fullPathForFilename("a.png"), version == 1 ? mapped : "a.png");
    }
    // The name is mapped first and then put into the sheet's folder; no dir/b.png has to exist. A
    // name without a mapping stays as it is, and a sheet without a folder adds none.
    EXPECT_EQ(files.fullPathFromRelativeFile("a.png", "dir/sheet.plist"), "dir/b.png");
    EXPECT_EQ(files.fullPathFromRelativeFile("c.png", "sheet.plist"), "c.png");
}

TEST_F(FileUtilsTest, ReadsRegularFilesOnly) {
    // The `sv` literal keeps the zero byte and what follows it, 5 bytes in all. Read as a string
    // the content ends at that byte; read as data it is whole.
    put("dir/zero", "ab\0cd"sv);
    EXPECT_EQ(files.getStringFromFile("dir/zero"), "ab");
    EXPECT_EQ(files.getDataFromFile("dir/zero").getSize(), 5u);
    EXPECT_EQ(files.getFileSize("dir/zero"), 5);
    // A missing file has size 0 under a relative name but -1 under an absolute one, so callers
    // cannot test for one value alone.
    EXPECT_EQ(files.getFileSize("missing"), 0);
    EXPECT_EQ(files.getFileSize("/missing"), -1);
    // An empty file counts as read; only a failure gives a false result.
    EXPECT_TRUE(files.getFileData(put("empty", "")));

    // No process writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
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
    // `put` makes a regular file at that path first, and a folder cannot be created over it.
    EXPECT_FALSE(files.createDirectory(put(tree + "/file")));
    EXPECT_TRUE(files.renameFile(tree + "/", "file", "q/moved"));
    EXPECT_FALSE(files.removeFile(tree + "/file"));

    const std::string outside = put("kept");
    // Removing the tree has to delete this link itself and not go through it, or the files of the
    // bundle would go too.
    fs::create_directory_symlink(bundle, tree + "/link");
    // The closing slash is required: without it the call refuses and the tree stays whole.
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
    // A regular file stands where the support folder belongs; asking for the path has to leave a
    // folder there all the same.
    put(root / "data/lantern/bundle/support", "a file in the way");

    EXPECT_EQ(files.getWritablePath(), root / "data/lantern/bundle/documents/");
    EXPECT_EQ(files.getSupportPath(), root / "data/lantern/bundle/support/");
    EXPECT_EQ(files.getCachesPath(), root / "cache/lantern/bundle/");
    for (const char* made : {"data/lantern/bundle/documents", "data/lantern/bundle/support", "cache/lantern/bundle"}) {
        EXPECT_TRUE(fs::is_directory(root / made)) << made;
    }
    // A path set by hand comes back exactly as given, with no slash added.
    files.setWritablePath("/elsewhere");
    EXPECT_EQ(files.getWritablePath(), "/elsewhere");
}

TEST_F(FileUtilsTest, WorkersResolveNamesWhileTheListsChange) {
    const std::string path = put("f");
    // Declared after `path`, so it is destroyed first: its destructor asks for a stop and joins
    // while `path` still exists. A failed ASSERT here leaves the lambda only, which ends the
    // worker but not the loop below.
    const std::jthread worker([&](const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            ASSERT_EQ(files.fullPathForFilename("f"), path);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        // Each call drops the cache, which sends the worker back to a full search while the list
        // is being swapped. The default path stays in every list, so "f" can be found at any
        // moment.
        files.setSearchPaths({"a", "b", "c"});
    }
}

TEST_F(FileUtilsTest, AnUncommittedWriteLeavesNoTrace) {
    // The writer is a temporary that dies at the end of this statement without a commit, so its
    // bytes must never reach "f".
    EXPECT_TRUE(AtomicFileWriter(put("f", "old")).write(asBytes("new")));
    EXPECT_EQ(contentOf("f"), "old");
    EXPECT_FALSE(replaceFile(bundle / "missing/f", asBytes("new")));
    EXPECT_FALSE(replaceFile(bundle / ".", asBytes("new")));
    // Only "f" itself may be left: neither a draft nor the folder "missing".
    EXPECT_EQ(std::distance(fs::directory_iterator(bundle), {}), 1);
}

/// Whether a write left a draft behind in any folder of the test.
bool leftADraft(const fs::path& root) {
    // The iterator does not follow links to folders, so links that point back up the tree cannot
    // make it run forever.
    return std::ranges::any_of(fs::recursive_directory_iterator(root),
                               [](const auto& entry) { return isDraftName(entry.path().filename().native()); });
}

TEST_F(FileUtilsTest, ALinkIsWrittenAtWhatItLeadsTo) {
    put("file", "old");
    fs::create_symlink("file", bundle / "link");
    fs::create_symlink(bundle / "link", bundle / "chain");
    fs::create_symlink("made", bundle / "dangling");
    // The ".." of a link is taken from where its folder is, not from the path that reached it.
    put("deep/er/placeholder");
    // Followed step by step, alias/up is deep/er/up, and its "../beside" counts from deep/er,
    // which gives deep/beside. Shortening the text of the path instead would give "beside" in the
    // bundle, which the check after the loop rules out.
    fs::create_directory_symlink("deep/er", bundle / "alias");
    fs::create_symlink("../beside", bundle / "deep/er/up");
    const struct {
        const char* written;
        const char* lands;
    } cases[] = {{"link", "file"}, {"chain", "file"}, {"dangling", "made"}, {"alias/up", "deep/beside"}};
    // The content carries the name that was written, since "link" and "chain" land in the same
    // file and a skipped second write would otherwise go unnoticed.
    for (const auto& [written, lands] : cases) {
        EXPECT_TRUE(replaceFile(bundle / written, asBytes(std::string("new ") + written))) << written;
        EXPECT_TRUE(fs::is_symlink(bundle / written)) << written;
        EXPECT_EQ(contentOf(lands), std::string("new ") + written);
    }
    EXPECT_FALSE(fs::exists(bundle / "beside"));
    EXPECT_FALSE(leftADraft(root));
}

TEST_F(FileUtilsTest, WhatIsNotARegularFileIsWrittenInPlaceOrRefusedWithALine) {
    test::LogCapture log;
    fs::create_directory(bundle / "folder");
    fs::create_directory_symlink("folder", bundle / "to-folder");
    fs::create_symlink("loop-b", bundle / "loop-a");
    fs::create_symlink("loop-a", bundle / "loop-b");
    ASSERT_EQ(mkfifo((bundle / "pipe").c_str(), 0600), 0);
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{.sun_family = AF_UNIX};
    const std::string socketPath = bundle / "socket";
    // Strictly less, so that at least one of the zero bytes from the initialiser remains to end
    // the path.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const auto at = [&](const char* name) { return (bundle / name).string(); };
    const std::pair<const char*, std::string> refused[] = {
        {"folder", at("folder") + " is not written: it is a folder"},
        {"to-folder", at("to-folder") + " is not written: it leads to " + at("folder") + ", a folder"},
        {"loop-a", at("loop-a") + " is not written: its links lead round in a loop"},
        {"socket", at("socket") + " is not written: it is a socket"},
        {"pipe", at("pipe") + " is not written: it is a named pipe that no process reads"},
    };
    for (const auto& [written, line] : refused) {
        EXPECT_FALSE(replaceFile(bundle / written, asBytes("new"))) << written;
        // Exactly one line for each refusal; `take` hands over only what was logged since the last
        // call.
        EXPECT_THAT(log.take(), ElementsAre(line));
    }
    EXPECT_TRUE(fs::is_fifo(bundle / "pipe"));
    EXPECT_TRUE(fs::is_socket(bundle / "socket"));
    EXPECT_TRUE(fs::is_empty(bundle / "folder"));
    close(socketDescriptor);

    // A pipe that a process reads gets the bytes as they are written.
    const int reader = open((bundle / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(files.writeToFile({{"a", Value(1)}}, bundle / "pipe"));
    // The pipe was opened for reading before the write, as a pipe without a reader is refused. One
    // read has to fetch the whole list.
    std::array<char, 4096> bytes{};
    const ssize_t count = read(reader, bytes.data(), bytes.size());
    close(reader);
    // A failed read gives -1, which as a length would turn into a huge number; `max` makes it an
    // empty view, and the comparison fails instead.
    EXPECT_EQ(parsePropertyList(asBytes(std::string_view(bytes.data(), std::max<ssize_t>(count, 0)))),
              Value(ValueMap{{"a", Value(1)}}));
    EXPECT_TRUE(fs::is_fifo(bundle / "pipe"));

    // A device is looked at without being written, and so is one of the system's.
    const std::optional<WriteDestination> null = destinationOf("/dev/null");
    ASSERT_TRUE(null);
    EXPECT_EQ(null->kind, WriteDestination::Kind::InPlace);
    fs::create_symlink("/dev/null", bundle / "to-null");
    EXPECT_EQ(destinationOf(bundle / "to-null")->kind, WriteDestination::Kind::InPlace);
    // The system's links to what a process holds open name no path, and are written through all the same.
    std::array<int, 2> ends{};
    // Not blocking, so that the read below returns at once if nothing came through.
    ASSERT_EQ(pipe2(ends.data(), O_NONBLOCK), 0);
    EXPECT_TRUE(replaceFile("/proc/self/fd/" + std::to_string(ends[1]), asBytes("through")));
    const ssize_t through = read(ends[0], bytes.data(), bytes.size());
    EXPECT_EQ(std::string_view(bytes.data(), std::max<ssize_t>(through, 0)), "through");
    close(ends[0]);
    close(ends[1]);
    // One of our own, where the system lets us make one, is written.
    if (mknod((bundle / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        // Putting a new file in its place would turn the device into a regular file, which the
        // next check would show.
        EXPECT_TRUE(replaceFile(bundle / "null", asBytes("gone")));
        EXPECT_TRUE(fs::is_character_file(bundle / "null"));
    }
    EXPECT_FALSE(leftADraft(root));
    // Writes in place that succeed log nothing.
    EXPECT_THAT(log.take(), testing::IsEmpty());
}

TEST_F(FileUtilsTest, AReplacedFileKeepsItsPermissionBitsAndOwner) {
    // Only root may give files away. The ids are plain numbers and need no accounts behind them.
    const bool mayGiveOwners = geteuid() == 0;
    const fs::path path = put("kept");
    for (const mode_t mode : {0640, 0604, 02750}) {
        // In this order, as a change of owner takes the set-group bit away.
        if (mayGiveOwners) {
            ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        // The mode passed here is for new files: one that exists keeps its own bits. Both writers
        // run before the check, so a loss by either shows.
        EXPECT_TRUE(replaceFile(path, asBytes("new"), AtomicFileWriter::kOwnerOnly));
        EXPECT_TRUE(files.writeToFile({{"a", Value(1)}}, path));
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        if (mayGiveOwners) {
            EXPECT_EQ(std::pair(status.st_uid, status.st_gid), std::pair(1234u, 5678u));
        }
    }
    // A new file takes what it is given, less the umask.
    const mode_t mask = umask(022);
    EXPECT_TRUE(replaceFile(bundle / "fresh", asBytes("new")));
    // The umask belongs to the whole process, so it is put back for the tests that follow.
    umask(mask);
    EXPECT_EQ(fs::status(bundle / "fresh").permissions(), fs::perms{0644});
}

/// Runs `work` in a child process, as the user nobody with `group` among its groups where the tests run as root, so
/// that the rights of files hold for it; `limit` bounds the size of the files that it writes. Answers what `work`
/// answers.
std::string inChild(const std::function<std::string()>& work, gid_t group = 0, rlim_t limit = RLIM_INFINITY) {
    constexpr uid_t kNobody = 65534;
    std::array<int, 2> ends{};
    EXPECT_EQ(pipe2(ends.data(), O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        const rlimit size{limit, limit};
        // The user goes last: once root is given up, the groups can no longer be changed.
        if (geteuid() == 0 && (setgroups(1, &group) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(1);
        // A write past the limit then fails with its cause rather than ending the process.
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(1);
        // The work runs on a copy of the parent's memory, so only the returned text and the files
        // it touched are seen outside. The size limit does not apply to the pipe, so a longer
        // answer still gets through.
        const std::string answer = work();
        // `_exit` skips the cleanup of the test program, which the parent still has to do itself.
        _exit(::write(ends[1], answer.data(), answer.size()) == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    // While the parent holds this end open, the read loop would never see the end of the data.
    close(ends[1]);
    std::string answer;
    std::array<char, 4096> block{};
    for (ssize_t count; (count = read(ends[0], block.data(), block.size())) > 0;)
        answer.append(block.data(), count);
    close(ends[0]);
    int status = 0;
    // Waits only after reading to the end: a child with more to say than the pipe holds would
    // otherwise block, and both would wait forever.
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return answer;
}

/// Lets the user that `inChild` runs as make files in the bundle.
void lendToChild(const fs::path& root, const fs::path& bundle) {
    // Others need the right to pass through `root` to reach the bundle, and making or renaming
    // files takes write access to the folder itself. Files and folders put there later keep the
    // user that runs the tests as their owner.
    fs::permissions(root, fs::perms{0755});
    if (geteuid() == 0) {
        EXPECT_EQ(chown(bundle.c_str(), 65534, 65534), 0);
    }
}

/// What each writer answers for `path`, and the lines that it logs: a replace, a property list and an append.
std::string eachWriterAt(const fs::path& path) {
    // Has to live in the same process as the writers. Emptying it after each one ties every line
    // to the writer that logged it.
    test::LogCapture log;
    std::string answer;
    const auto say = [&](const char* writer, bool done) {
        answer += std::string(writer) + (done ? " done" : " refused") + "\n";
        for (const std::string& line : log.take())
            answer += line + "\n";
    };
    say("replace", replaceFile(path, asBytes("new")));
    say("writeToFile", FileUtils::getInstance()->writeToFile({{"a", Value(1)}}, path));
    std::optional<AppendingFile> appended = AppendingFile::open(path);
    // The steps stop at the first failure, so a file that cannot be opened is reported as refused,
    // as is one that fails on `finish`.
    say("append", appended && appended->write(asBytes("new")) && appended->finish());
    return answer;
}

std::string eachRefusing(const std::string& line) {
    return "replace refused\n" + line + "\nwriteToFile refused\n" + line + "\nappend refused\n" + line + "\n";
}

TEST_F(FileUtilsTest, AWriteThatFailsSaysWhichFileAndWhyInOneLine) {
    lendToChild(root, bundle);
    // The line for this case names the folder that the link leads to, as that is the one missing,
    // and not the folder of the link.
    fs::create_symlink(root / "gone/file", bundle / "into-nowhere");
    const auto at = [&](const char* name) { return (bundle / name).string(); };
    const std::pair<std::string, std::string> cases[] = {
        {at("missing/file"), at("missing/file") + " is not written: no file can be made in " + at("missing") +
                                 " (No such file or directory)"},
        {at("into-nowhere"), at("into-nowhere") + " is not written: no file can be made in " +
                                 (root / "gone").string() + " (No such file or directory)"},
        {"/dev/full", "/dev/full is not written: a write failed (No space left on device)"},
        // As a full disk would, had the process no room beyond 2 bytes.
        {at("big"), at("big") + " is not written: a write failed (File too large)"},
    };
    for (const auto& [path, line] : cases) {
        // The limit of 2 bytes matters to "big" alone; the other cases fail whatever their size.
        EXPECT_EQ(inChild([&] { return eachWriterAt(path); }, 0, 2), eachRefusing(line)) << path;
    }
    EXPECT_FALSE(fs::exists(bundle / "missing") || fs::exists(root / "gone"));
    // Of the three bytes of "new" the first two fit. The replace and the property list left no
    // file at all, so what is here comes from the append.
    EXPECT_EQ(contentOf("big"), "ne") << "an append that fails keeps what it could write";
    EXPECT_FALSE(leftADraft(root));
}

TEST_F(FileUtilsTest, AFileThatTheProcessMayNotWriteIsLeftAsItIsWithALine) {
    // Root may write any file, so the writers run as another user where the tests run as root.
    constexpr gid_t kShared = 4242;
    const bool asRoot = geteuid() == 0;
    lendToChild(root, bundle);
    const fs::path locked = put("locked", "old");
    const fs::path fixed = put("fixed/kept", "old");
    // The folder would allow a new file to be renamed over this one, but the file's own rights are
    // respected.
    fs::permissions(locked, fs::perms{0444});
    fs::permissions(fixed, fs::perms{0666});
    // The reverse case: the file may be written by anyone, but its folder takes no new files, and
    // all three writers refuse, the append included.
    fs::permissions(fixed.parent_path(), fs::perms{0555});
    std::vector<std::pair<fs::path, std::string>> cases = {
        {locked, eachRefusing(locked.string() +
                              " is not written: it is a file that this process may not write (Permission denied)")},
        {fixed, eachRefusing(fixed.string() + " is not written: no file can be made in " +
                             fixed.parent_path().string() + " (Permission denied)")},
    };
    if (asRoot) {
        // Another user's file that the process's group may write: a new file in its place would be the process's.
        const fs::path shared = put("shared", "old");
        // The child may write this file through its group 4242 but cannot give a new file to user
        // 0. Replacing is therefore refused, while appending works.
        ASSERT_EQ(chown(shared.c_str(), 0, kShared), 0);
        fs::permissions(shared, fs::perms{0664});
        const std::string notKept = shared.string() +
                                    " is not written: a new file in its place could not keep its owner 0 and group "
                                    "4242 (Operation not permitted), so it is left as it is\n";
        cases.emplace_back(shared, "replace refused\n" + notKept + "writeToFile refused\n" + notKept + "append done\n");
    }
    for (const auto& [path, answer] : cases) {
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        EXPECT_EQ(inChild([&] { return eachWriterAt(path); }, kShared), answer);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        // The inode number tells a file that was left alone from a new one renamed into its place.
        // Size is not compared, as the append to "shared" changes it.
        EXPECT_EQ(std::tuple(after.st_ino, after.st_uid, after.st_gid, after.st_mode),
                  std::tuple(before.st_ino, before.st_uid, before.st_gid, before.st_mode))
            << path;
    }
    EXPECT_EQ(contentOf("locked") + contentOf("fixed/kept"), "oldold");
    // Written in place, as an append always is, the shared file keeps its owner.
    if (asRoot) {
        EXPECT_EQ(contentOf("shared"), "oldnew");
    }
    EXPECT_FALSE(leftADraft(root));
    // Without write access to the folder, a user other than root could not delete the file in it
    // afterwards.
    fs::permissions(fixed.parent_path(), fs::perms{0755});
}

TEST_F(FileUtilsTest, TheDraftsOfKilledWritersGoAtStartAndNoOthers) {
    const AppFolders folders = AppFolders::current();
    const fs::path deep = folders.documents / "updates/deep";
    fs::create_directories(deep);
    fs::create_directories(folders.preferences);
    // SIGKILL lets no destructor run, so the draft stays on disk as after a crash.
    const auto killedWhileWriting = [](const fs::path& target) {
        const pid_t writer = fork();
        if (writer == 0) {
            AtomicFileWriter draft(target);
            draft.write(asBytes("half"));
            raise(SIGKILL);
        }
        // Until it is waited for, a dead child keeps its process id, and its draft could pass for
        // that of a running writer.
        waitpid(writer, nullptr, 0);
    };
    killedWhileWriting(deep / "asset");
    killedWhileWriting(folders.preferences / "UserDefault.plist");
    // A draft's name holds the id of its writer. This one belongs to the test itself, which is
    // running, and so does process 1. The other two are no draft names: "x" is not a number, and
    // "a.draft-5-1" does not begin with the dot.
    const std::string running = ".draft-" + std::to_string(getpid()) + "-999";
    for (const std::string& kept :
         {running, std::string(".draft-1-1"), std::string(".draft-x-1"), std::string("a.draft-5-1")}) {
        put(deep / kept);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folders.preferences), {}), 1);
    // The killed writer's draft and the four files put beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(deep), {}), 5);

    // `deep` lies two levels below the documents folder, so the sweep has to go down into
    // subfolders.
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
    // Refused are the empty name, absolute names, the folder itself ("a/.."), ".." that climbs out
    // with either kind of slash, and a zero byte, at which system calls would cut the name. Links
    // that lead out are refused as well, even when nothing exists at their target.
    for (const std::string_view bad : {""sv, "/etc/x"sv, ".."sv, "a/../../x"sv, "a\\..\\x"sv, "a/.."sv, "a\0b"sv,
                                       "outward/x"sv, "./outward"sv, "dangling"sv}) {
        EXPECT_FALSE(pathInside(bundle, bad)) << bad;
    }
    // Names need not exist yet, dots within a longer name are ordinary characters, and a link that
    // stays inside is allowed. The answer is the plain joined path, with links left unresolved.
    for (const char* good : {"a", "new/dir/", "..a/b..", "./a", "inward/f"}) {
        EXPECT_EQ(pathInside(bundle, good), bundle / good);
    }
}

}  // namespace
}  // namespace engine
