#include <dlfcn.h>
#include <gmock/gmock.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

#include "engine/assets-update/AssetsManager.h"
#include "engine/assets-update/EventAssetsManagerEx.h"
#include "engine/assets-update/Fetch.h"
#include "engine/assets-update/FolderClaim.h"
#include "engine/assets-update/Installation.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/FileTransaction.h"
#include "engine/foundation/files/PropertyList.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FileServer.h"
#include "tests/support/FoldingFolder.h"
#include "tests/support/Immutable.h"
#include "tests/support/KillPoints.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NginxServer.h"
#include "tests/support/Patience.h"
#include "tests/support/Records.h"
#include "tests/support/ReservedEntries.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/Transcript.h"
#include "tests/support/ZipBytes.h"

namespace {

/// The thread whose calls below are counted, while it is set.
std::atomic<std::thread::id> watched;
std::atomic<int> watchedCalls = 0;

void countCall() {
    if (watched.load() == std::this_thread::get_id()) ++watchedCalls;
}

}  // namespace

// What writes to the disk, makes a folder, moves a name or waits for a thread to end is counted on the watched thread.
extern "C" int fsync(int descriptor) {
    static const auto realSync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    countCall();
    return realSync(descriptor);
}

namespace {

/// While this is set, the first folder made at `replacedAt` is made in a new storage folder, two levels above it, that
/// takes the place of the one there, as a script that empties the storage by making it again does.
std::atomic<bool> replacing = false;
std::string replacedAt;  ///< Set before `replacing`, and read only while it is set.

}  // namespace

extern "C" int mkdir(const char* path, mode_t mode) {
    static const auto realMkdir = reinterpret_cast<int (*)(const char*, mode_t)>(dlsym(RTLD_NEXT, "mkdir"));
    countCall();
    if (replacing && path == replacedAt && replacing.exchange(false)) {
        const std::filesystem::path work = std::filesystem::path(replacedAt).parent_path();
        std::filesystem::remove_all(work.parent_path());
        realMkdir(work.parent_path().c_str(), 0777);
        realMkdir(work.c_str(), 0777);
    }
    return realMkdir(path, mode);
}

namespace {

/// A rename to `refusedTarget` fails, as on a failing disk, while this is set.
std::atomic<bool> renameRefused = false;
std::string refusedTarget;  ///< Set before renames to it fail, and read only while they do.

}  // namespace

extern "C" int rename(const char* from, const char* to) {
    static const auto realRename = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    countCall();
    if (renameRefused && to == refusedTarget) {
        errno = EIO;
        return -1;
    }
    return realRename(from, to);
}

namespace {

/// Links fail, as on a file system without them, while this is set.
std::atomic<bool> linksRefused = false;
/// The files that the system has copied into `copiedInto` while links fail.
std::atomic<int> copies = 0;
std::string copiedInto;  ///< Set before links fail, and read only while they do.

}  // namespace

extern "C" int link(const char* from, const char* to) {
    static const auto realLink = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "link"));
    if (!linksRefused) return realLink(from, to);
    errno = EPERM;
    return -1;
}

extern "C" ssize_t sendfile(int out, int in, off_t* offset, size_t count) {
    static const auto realSendfile =
        reinterpret_cast<ssize_t (*)(int, int, off_t*, size_t)>(dlsym(RTLD_NEXT, "sendfile"));
    std::array<char, 4096> path{};
    const std::string descriptor = "/proc/self/fd/" + std::to_string(out);
    const ssize_t length = readlink(descriptor.c_str(), path.data(), path.size() - 1);
    if (linksRefused && length > 0 && std::string_view(path.data(), length).starts_with(copiedInto)) ++copies;
    return realSendfile(out, in, offset, count);
}

extern "C" int pthread_join(pthread_t thread, void** result) {
    static const auto realJoin = reinterpret_cast<int (*)(pthread_t, void**)>(dlsym(RTLD_NEXT, "pthread_join"));
    countCall();
    return realJoin(thread, result);
}

namespace engine::test {
namespace {

using namespace extension;
using Fault = FileServer::Fault;
using Files = std::map<std::string, std::string>;
using State = AssetsManagerEx::State;

/// A figure of /proc/self/status, such as "VmHWM", the peak of the memory in use.
long residentKib(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(name + ":")) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
}

/// The files that a storage holds beside the updater's own folder.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, ignored);
         entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        if (entry->path().filename() == ".update") {
            entry.disable_recursion_pending();
        } else if (!entry->is_directory()) {
            names.insert(entry->path().lexically_relative(folder).string());
        }
    }
    return names;
}

struct UpdateTest : EngineTest {
    std::string stored(const std::string& name) const {
        return std::string(asText(readFile(storage / name).value_or(Data(asBytes("absent")))));
    }

    FileServer server;
    std::filesystem::path storage = bundlePath() / "storage";
    Transcript reports;
    float percent = 0;
};

struct PackageTest : UpdateTest {
    RefPtr<AssetsManager> makeManager() {
        return AssetsManager::create(
            server.url("/package"), server.url("/version"), storage,
            [this](int code) { reports.add("error" + std::to_string(code)); }, [this](int value) { percent = value; },
            [this] { reports.add("success"); });
    }

    std::string update() {
        manager->update();
        stepUntil([&] { return !reports.peek().empty(); });
        return reports.take();
    }

    RefPtr<AssetsManager> manager = makeManager();
    const std::string package = zipBytes({{"src/a.lua", "new"}});
};

TEST_F(PackageTest, AFailureAtAnyStepRecordsNothingAndTheNextTryCompletes) {
    EXPECT_EQ(update(), "error1");
    server.put("/version", "2\n");
    EXPECT_EQ(update(), "error1");
    server.put("/package", "no archive");
    EXPECT_EQ(update(), "error3");
    server.put("/package", zipBytes({{"../outside", "x"}}));
    EXPECT_EQ(update(), "error3");
    EXPECT_EQ(stored("../outside"), "absent");
    manager->setStoragePath(writeFile("file", "") + "/below");
    EXPECT_EQ(update(), "error0");
    manager->setStoragePath(storage);
    server.put("/package", package, Fault::CutShort);
    EXPECT_EQ(update(), "error1");
    EXPECT_EQ(manager->getVersion(), "");
    EXPECT_TRUE(manager->checkUpdate());

    server.takeRequests();
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(server.takeRequests(), "/version /package@" + std::to_string(package.size() / 2) + " ");
    EXPECT_EQ(stored("src/a.lua"), "new");
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(makeManager()->getVersion(), "2");
    EXPECT_FALSE(manager->checkUpdate());
    step();
    EXPECT_EQ(reports.take(), "error2");
    manager->deleteVersion();
    EXPECT_EQ(update(), "success");
}

// The check holds the frame while it waits, so its whole wait is bounded by the connection timeout: a server that
// drips its reply is given up as one that says nothing is.
TEST_F(PackageTest, ACheckGivesUpAServerThatDripsOrSaysNothingAfterTheConnectionTimeout) {
    const struct {
        const char* server;
        std::function<void(LoopbackServer::Client&)> serve;
    } cases[] = {
        {"dripping", [](LoopbackServer::Client& client) { client.answerHttpWithoutEnd(); }},
        {"silent",
         [](LoopbackServer::Client& client) {
             client.readThrough("\r\n\r\n");
             client.idle();
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.server);
        const LoopbackServer versions(each.serve);
        manager->setVersionFileUrl(versions.url("/version"));
        manager->setConnectionTimeout(1);
        LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(manager->checkUpdate());
        const auto held = std::chrono::steady_clock::now() - start;
        EXPECT_THAT(log.take(), testing::ElementsAre("Download: " + versions.url("/version") +
                                                     " failed: its whole reply did not come within 1 s"));
        EXPECT_TRUE(stepUntil([&] { return !reports.peek().empty(); }));
        EXPECT_EQ(reports.take(), "error1");
        EXPECT_LT(held, std::chrono::seconds(20));  // Far above the bound, far below a drip's end or the stall limit.
    }
}

// A package whose body never ends would fill the disk; one that passed a bound is not continued, so none of it stays.
TEST_F(PackageTest, APackageWithoutEndIsStoppedWithALineAndNothingOfItStays) {
    const std::filesystem::path folder = storage / (".package-" + digestOfText(server.url("/package")));
    const std::string line =
        "Download: " + server.url("/package") + " into " + (folder / digestOfText("2")).string() + " failed: ";
    const std::string huge = std::to_string(std::uint64_t{1} << 62);
    server.put("/version", "2");
    LogCapture log;
    {
        const ScopedEnvironment ceiling("LANTERN_DOWNLOAD_LIMIT", "200000");
        server.put("/package", package, Fault::Endless);
        EXPECT_EQ(update(), "error1");
    }
    EXPECT_THAT(log.take(),
                testing::ElementsAre(line + "its body passed the 200000 bytes that LANTERN_DOWNLOAD_LIMIT allows"));
    EXPECT_FALSE(std::filesystem::exists(folder));
    {
        const ScopedEnvironment reserve("LANTERN_DOWNLOAD_RESERVE", huge);
        server.put("/package", package);
        EXPECT_EQ(update(), "error0");
    }
    EXPECT_THAT(log.take(), testing::ElementsAre(line + "the disk would keep less than the " + huge +
                                                 " bytes free that LANTERN_DOWNLOAD_RESERVE sets"));
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(stored("src/a.lua"), "new");
}

/// Whether the folder holds nothing, or is not there.
bool isBare(const std::filesystem::path& folder) {
    return !std::filesystem::exists(folder) || std::filesystem::is_empty(folder);
}

/// Two entries of one name, as an archiver that adds a file again makes them: two files, or a link and then a file.
const std::vector<std::vector<ZipMember>> kRepeatedNames = {
    {{"dup.txt", "1"}, {"dup.txt", "2"}},
    {{"dup.txt", "target", S_IFLNK | 0777}, {"dup.txt", "2"}},
};
const std::string kRepeatRefused = " is not unpacked: its entries dup.txt and dup.txt both name dup.txt";

// A refused package leaves no file, no record and no version, not even once the next start has finished what it found.
TEST_F(PackageTest, APackageWithTwoEntriesOfOneNameIsRefusedWithALineAndLeavesNothing) {
    server.put("/version", "2");
    for (const auto& members : kRepeatedNames) {
        server.put("/package", zipBytesOf(members));
        LogCapture log;
        EXPECT_EQ(update(), "error3");
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(kRepeatRefused)));
        FileTransaction::finishInterrupted();
        EXPECT_TRUE(isBare(storage));
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
        EXPECT_EQ(makeManager()->getVersion(), "");
    }
    server.put("/package", package);
    EXPECT_EQ(update(), "success");
}

/// The files that a first update lands, ordinary dotfiles among them.
Files ordinaryFiles() {
    Files files{{"kept", "kept"}};
    for (const std::string& name : kOrdinaryDotfiles)
        files[name] = name;
    return files;
}

// The client would take such an entry for a file of its own: the next start would remove a draft or a staging folder,
// and the update itself the folder that its package arrives in. It is refused before anything is staged, and what an
// earlier update landed stays, also once the next start has done its work.
TEST_F(PackageTest, AnEntryThatTakesANameOfTheClientsIsRefusedWithALine) {
    storage = std::filesystem::path(FileUtils::getInstance()->getWritablePath()) / "updates";
    manager->setStoragePath(storage);
    const Files landed = ordinaryFiles();
    server.put("/version", "2");
    server.put("/package", zipBytes(landed));
    ASSERT_EQ(update(), "success");

    std::vector<ReservedEntry> entries = kReservedEntries;
    const std::string own = ".package-" + digestOfText(server.url("/package"));
    entries.push_back({own + "/f", own});
    server.put("/version", "3");
    for (const ReservedEntry& entry : entries) {
        server.put("/package", zipBytesOf({{"b", "new"}, {entry.name, "planted"}}));
        LogCapture log;
        EXPECT_EQ(update(), "error3") << entry.name;
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(entry.refusal())));
        EXPECT_EQ(stored("b") + stored(entry.name), "absentabsent") << entry.name;
    }
    // The line that names the entry stays one line, however the archive spells it.
    server.put("/package", zipBytesOf({{".staging-1-2-3/a\nthe archive is unpacked", "planted"}}));
    LogCapture log;
    EXPECT_EQ(update(), "error3");
    EXPECT_THAT(log.take(),
                testing::ElementsAre(testing::EndsWith(
                    ReservedEntry{".staging-1-2-3/a\\nthe archive is unpacked", ".staging-1-2-3"}.refusal())));
    startAgain();
    for (const auto& [name, bytes] : landed)
        EXPECT_EQ(stored(name), bytes);
    EXPECT_EQ(manager->getVersion(), "2");
}

// On storage that matches names case-blind, as a memory card does, three names of one file are refused as two entries
// at one path, before anything lands; on storage that tells them apart, all three land. The folding storage is served
// over FUSE by the test itself.
TEST_F(PackageTest, APackageWithNamesThatTheStorageTakesForOneIsRefusedWithALine) {
    const FoldingFolder folding;
    if (folding.path().empty()) GTEST_SKIP() << folding.whyNot();
    server.put("/version", "2");
    server.put("/package", zipBytes({{"Readme.txt", "1"}, {"README.txt", "2"}, {"readme.txt", "3"}}));
    const std::filesystem::path plain = storage;
    storage = folding.path() / "storage";
    manager->setStoragePath(storage);
    LogCapture log;
    EXPECT_EQ(update(), "error3");
    EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(
                                " is not unpacked: its entries README.txt and Readme.txt both name one path in " +
                                storage.string() + ", which does not tell their names apart")));
    FileTransaction::finishInterrupted();
    EXPECT_TRUE(isBare(storage));
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    EXPECT_EQ(makeManager()->getVersion(), "");

    storage = plain;
    manager->setStoragePath(storage);
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(stored("Readme.txt") + stored("README.txt") + stored("readme.txt"), "123");
}

TEST_F(PackageTest, ADroppedManagerStopsAndAnotherStartsOverWhereItMust) {
    server.put("/version", "2");
    server.put("/package", package, Fault::Stall);
    manager->update();
    ASSERT_TRUE(stepUntil([&] { return percent > 0; }));
    manager = makeManager();
    EXPECT_EQ(manager->getVersion(), "");
    server.put("/package", package, Fault::IgnoreRange);
    EXPECT_EQ(update(), "success");

    server.put("/version", "3");
    server.put("/package", package, Fault::CutShort);
    EXPECT_EQ(update(), "error1");
    server.put("/version", "4");
    server.put("/package", zipBytes({{"b", "newer"}}));
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(stored("b"), "newer");
}

// Two updates of one package into one storage would share the file that it arrives in: each waits for the one before
// it, with a line that names it, and then finds the version that that one landed. One that is dropped makes way as it
// goes, also for a manager that took its place in the same frame.
TEST_F(PackageTest, OnePackageIsUpdatedIntoOneStorageByOneManagerAtATime) {
    server.put("/version", "2");
    server.put("/package", package);
    const std::string waits = "the update of " + server.url("/package") + " into " + storage.string() +
                              " waits for another update into that folder";
    const auto count = [](const std::string& text, const std::string& word) {
        std::istringstream words(text);
        return std::count(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>(), word);
    };
    for (const int managers : {2, 100}) {
        manager->deleteVersion();
        std::vector<RefPtr<AssetsManager>> updating;
        std::generate_n(std::back_inserter(updating), managers, [&] { return makeManager(); });
        LogCapture log;
        server.takeRequests();
        for (const RefPtr<AssetsManager>& each : updating)
            each->update();
        const auto reported = [&] { return count(reports.peek(), "success") + count(reports.peek(), "error2"); };
        ASSERT_TRUE(stepUntil([&] { return reported() == managers; })) << reports.peek();
        std::string expected = "success";
        for (int waited = 1; waited < managers; ++waited)
            expected += " error2";
        EXPECT_EQ(reports.take(), expected) << "each waits until the one before it has reported";
        EXPECT_EQ(log.take(), std::vector<std::string>(managers - 1, waits));
        EXPECT_EQ(count(server.takeRequests(), "/package"), 1);
        EXPECT_EQ(stored("src/a.lua"), "new");
        EXPECT_EQ(manager->getVersion(), "2");
    }

    // Those asked for beyond a frame's share start in the frames after, and one dropped before its start makes way.
    manager->deleteVersion();
    {
        LogCapture log;
        std::vector<RefPtr<AssetsManager>> updating;
        std::generate_n(std::back_inserter(updating), 10, [&] { return makeManager(); });
        for (const RefPtr<AssetsManager>& each : updating)
            each->update();
        updating.erase(updating.begin() + 1, updating.end() - 1);
        ASSERT_TRUE(stepUntil([&] { return std::ranges::count(reports.peek(), ' ') == 1; })) << reports.peek();
        EXPECT_EQ(reports.take(), "success error2");
    }

    manager->deleteVersion();
    server.put("/package", package, Fault::Stall);
    percent = 0;
    RefPtr<AssetsManager> first = makeManager();
    first->update();
    ASSERT_TRUE(stepUntil([&] { return percent > 0; }));
    // A script drops it and asks another in the same frame: the first goes only as the frame ends.
    first->retain();
    first->autorelease();
    first = nullptr;
    server.put("/package", package);
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(stored("src/a.lua"), "new");

    // A storage reached through a link is the folder that it leads to, also before that folder is made.
    const std::filesystem::path later = bundlePath() / "later";
    std::filesystem::create_directory_symlink("later", bundlePath() / "link");
    for (const std::filesystem::path& path : {bundlePath() / "link", later}) {
        manager->deleteVersion();
        RefPtr<AssetsManager> other = makeManager();
        other->setStoragePath(path);
        manager->setStoragePath(path == later ? bundlePath() / "link" : later);
        LogCapture log;
        other->update();
        manager->update();
        ASSERT_TRUE(stepUntil([&] { return std::ranges::count(reports.peek(), ' ') == 1; })) << reports.peek();
        EXPECT_EQ(reports.take(), "success error2");
        EXPECT_EQ(log.take(),
                  std::vector<std::string>({"the update of " + server.url("/package") + " into " +
                                            manager->getStoragePath() + " waits for another update into that folder"}));
        std::filesystem::remove_all(later);
    }
}

TEST_F(PackageTest, APackageComesOverHttpsFromTheAuthorityThatTheSettingsName) {
    forEachTrustCase([&](const TlsIdentity& identity, bool trusted) {
        server.secure(identity);
        server.put("/version", "2");
        server.put("/package", package);
        manager = makeManager();
        manager->deleteVersion();
        EXPECT_EQ(update(), trusted ? "success" : "error1");
    });
}

TEST_F(PackageTest, ARelativeStorageLiesInTheWritableFolderAndNoLinkThereLeadsOut) {
    namespace fs = std::filesystem;
    const fs::path updates = fs::path(FileUtils::getInstance()->getWritablePath()) / "updates";
    const fs::path outside = bundlePath() / "outside";
    fs::create_directories(updates);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, updates / "data");
    server.put("/version", "2");
    server.put("/package", zipBytes({{"data/a", "new"}}));
    manager->setStoragePath("updates");
    EXPECT_EQ(update(), "error3");
    EXPECT_TRUE(fs::is_empty(outside));

    fs::remove(updates / "data");
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(asText(readFile(updates / "data/a").value_or(Data())), "new");
    EXPECT_FALSE(fs::exists("updates"));
}

TEST_F(PackageTest, APackageIsFetchedIntoAFileOfItsOwnFolderAndNeverIntoAPipeOrThroughALink) {
    server.put("/version", "2");
    server.put("/package", package);
    const std::filesystem::path kept =
        storage / (".package-" + digestOfText(server.url("/package"))) / digestOfText("2");
    std::filesystem::create_directories(kept.parent_path());
    ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0);
    LogCapture log;
    EXPECT_EQ(update(), "error0");
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr(kept.string() + " is not written: it is a device")));
    EXPECT_TRUE(std::filesystem::is_fifo(kept));

    // A link at the package's folder or at the file would send the package out of the storage: it goes, with a line.
    const std::filesystem::path beside = bundlePath() / "beside";
    for (const std::filesystem::path& link : {kept.parent_path(), kept}) {
        std::filesystem::remove_all(kept.parent_path());
        std::filesystem::create_directories(beside);
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_symlink(link == kept ? beside / "victim" : beside, link);
        writeFile("beside/victim", "mine");
        if (link != kept) writeFile("beside/" + kept.filename().string(), "part");
        manager->deleteVersion();
        EXPECT_EQ(update(), "success");
        EXPECT_THAT(log.take(), testing::ElementsAre("Update: " + link.string() +
                                                     " is a link, where the updater keeps its own downloads, so it is "
                                                     "removed"));
        EXPECT_EQ(stored("src/a.lua"), "new");
        EXPECT_EQ(std::string(asText(readFile(beside / "victim").value_or(Data()))), "mine");
        const std::string continued = std::string(asText(readFile(beside / kept.filename()).value_or(Data())));
        EXPECT_EQ(continued, link == kept ? "" : "part");
        std::filesystem::remove_all(beside);
    }
}

TEST_F(PackageTest, UpdatedFilesHideBundledOnesThatWereAlreadyRead) {
    FileUtils* files = FileUtils::getInstance();
    writeFile("b", "bundled");
    files->addSearchPath(storage, true);
    EXPECT_EQ(files->getStringFromFile("b"), "bundled");
    server.put("/version", "2");
    server.put("/package", zipBytes({{"b", "updated"}}));
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(files->getStringFromFile("b"), "updated");
}

// A frame that wrote the files of an update or its version, or joined its thread, would wait for the disk or for the
// processor, and a hundred updates that end together would hold it for seconds.
TEST_F(PackageTest, AnUpdateLandsAndRecordsItsVersionOffTheEngineThreadBeforeItsSuccess) {
    server.put("/version", "2\n");
    server.put("/package", package);
    const std::filesystem::path store = AppFolders::current().preferences / "UserDefault.plist";
    std::vector<std::string> successes;
    const auto onError = [this](int code) { reports.add("error" + std::to_string(code)); };
    manager = AssetsManager::create(server.url("/package"), server.url("/version"), storage, onError, nullptr, [&] {
        // By then the version is on the disk, and nothing is left for the next start to finish.
        const ValueMap stored = parsePropertyList(readFile(store).value_or(Data())).asValueMap();
        const bool recorded =
            std::ranges::any_of(stored, [](const auto& entry) { return entry.second.asString() == "2"; });
        const bool settled = test::recordsLeft().empty();
        successes.push_back(manager->getVersion() + (recorded ? " recorded" : "") + (settled ? " settled" : ""));
        if (successes.size() > 1) return;
        // The handler may start the same update again at once.
        watched = std::thread::id();
        manager->deleteVersion();
        manager->update();
    });
    FileUtils::getInstance()->getWritablePath();  // Made once, at its first use.
    watched = std::this_thread::get_id();
    manager->update();
    ASSERT_TRUE(stepUntil([&] { return successes.size() == 2 || !reports.peek().empty(); }));
    EXPECT_EQ(watchedCalls, 0);
    EXPECT_THAT(successes, testing::ElementsAre("2 recorded settled", "2 recorded settled"));
    EXPECT_EQ(reports.take(), "");
    EXPECT_EQ(stored("src/a.lua"), "new");
}

// A package that lands first what an earlier update of its storage committed and could not land, another package here,
// stores that one's version with its own before its record goes: the earlier record's version went on in its record.
TEST_F(PackageTest, AnUpdateStoresTheVersionsOfTheEarlierUpdatesThatItLandsFirst) {
    server.put("/other-version", "5");
    server.put("/other", zipBytes({{"o.txt", "other"}}));
    const RefPtr<AssetsManager> other = AssetsManager::create(
        server.url("/other"), server.url("/other-version"), storage,
        [this](int code) { reports.add("other error" + std::to_string(code)); }, nullptr,
        [this] { reports.add("other success"); });
    refusedTarget = (storage / "o.txt").string();
    renameRefused = true;
    other->update();
    ASSERT_TRUE(stepUntil([&] { return !reports.peek().empty(); }));
    renameRefused = false;
    ASSERT_EQ(reports.take(), "other error3");
    ASSERT_EQ(test::recordsLeft().size(), 1U);

    server.put("/version", "2");
    server.put("/package", package);
    EXPECT_EQ(update(), "success");
    EXPECT_EQ(stored("o.txt") + " " + stored("src/a.lua"), "other new");
    EXPECT_EQ(other->getVersion() + " " + manager->getVersion(), "5 2");
    const std::filesystem::path store = AppFolders::current().preferences / "UserDefault.plist";
    const Value saved = parsePropertyList(readFile(store).value_or(Data()));
    std::set<std::string> versions;
    for (const auto& [key, value] : saved.asValueMap())
        versions.insert(value.asString());
    EXPECT_THAT(versions, testing::IsSupersetOf({"5", "2"}));
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

/// A manifest of `files` at `version`, whose files and documents are published below the URL `root`, which ends in a
/// slash.
std::string manifestOf(const std::string& version, const Files& files, const std::string& root) {
    std::string assets;
    for (const auto& [name, bytes] : files) {
        assets += (assets.empty() ? "\"" : ",\"") + name + R"(":{"sha256":")" + digestOfText(bytes) +
                  (name.ends_with(".zip") ? R"(","compressed":true})" : R"("})");
    }
    return R"({"version":")" + version + R"(","packageUrl":")" + root + R"(","manifestUrl":")" + root +
           R"(manifest","versionUrl":")" + root + R"(version","assets":{)" + assets + "}}";
}

struct ManifestTest : UpdateTest {
    /// The manifest of `files`, whose URLs lie below `root` on the server.
    std::string manifest(const std::string& version, const Files& files, const std::string& root = "/") const {
        return manifestOf(version, files, server.url(root));
    }

    void publish(const std::string& version, const Files& files, const std::string& root = "/") {
        server.put(root + "version", R"({"version":")" + version + R"("})");
        server.put(root + "manifest", manifest(version, files, root));
        for (const auto& [name, bytes] : files) {
            server.put(root + name, bytes);
        }
    }

    /// A manager of the bundle's manifest `bundled`, as a new launch would make it, whose reports are noted after
    /// `name`.
    RefPtr<AssetsManagerEx> makeManager(const std::string& bundled, const std::filesystem::path& at,
                                        const std::string& name = {}) {
        RefPtr<AssetsManagerEx> made = AssetsManagerEx::create(bundled, at);
        const auto note = [this, name](EventAssetsManagerEx* event) {
            percent = event->getPercent();
            if (event->getEventCode() == UpdateReport::Code::Progress) return;
            reports.add(name + std::to_string(static_cast<int>(event->getEventCode())) + event->getAssetId());
            if (!event->getMessage().empty()) messages.push_back(event->getMessage());
        };
        dispatcher().addEventListenerWithFixedPriority(EventListenerAssetsManagerEx::create(made, note), 1);
        return made;
    }

    /// Makes a new manager, as a new launch would.
    void launch() { manager = makeManager("bundled.json", storage); }

    std::string run(void (AssetsManagerEx::*operation)() = &AssetsManagerEx::update) {
        (*manager.*operation)();
        stepUntil([&] { return manager->getState() != State::Checking && manager->getState() != State::Updating; });
        return reports.take();
    }

    std::string installedVersion() const {
        return AssetsManagerEx::create("bundled.json", storage)->getLocalManifest()->getVersion();
    }

    void SetUp() override {
        writeFile("bundled.json", manifest("1.9", {{"same", "same"}, {"a", "old"}}));
        launch();
    }

    RefPtr<AssetsManagerEx> manager;
    std::vector<std::string> messages;
};

TEST_F(ManifestTest, FetchesWhatChangedAndRetriesOnlyWhatFailed) {
    publish(
        "1.10",
        {{"same", "same"}, {"a", "new"}, {"b c", "12345678"}, {"c", "true"}, {"d/e.zip", zipBytes({{"f", "packed"}})}});
    server.put("/b%20c", "12345678", Fault::CutShort);
    server.put("/c", "forged");
    EXPECT_EQ(run(&AssetsManagerEx::checkUpdate), "3");
    LogCapture log;
    EXPECT_EQ(run(), "6a 7b c 7c 6d/e.zip 9");
    EXPECT_THAT(log.take(), testing::Contains("Update: the asset c from " + server.url("/c") +
                                              " does not match its digest: SHA-256 " + digestOfText("true") +
                                              " expected, " + digestOfText("forged") + " found"));
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(stored("a"), "absent");
    EXPECT_EQ(installedVersion(), "1.9");

    server.put("/c", "true");
    server.takeRequests();
    EXPECT_EQ(run(&AssetsManagerEx::downloadFailedAssets), "6b c 6c 8");
    EXPECT_EQ(server.takeRequests(), "/b%20c@4 /c ");
    EXPECT_EQ(stored("a") + stored("b c") + stored("d/f") + stored("same"), "new12345678packedabsent");

    launch();
    EXPECT_EQ(run(), "4");
    EXPECT_EQ(server.takeRequests(), "/version ");
    publish("2", {{"a", "new"}});
    EXPECT_EQ(run(), "3 8");
    EXPECT_EQ(stored("c"), "absent");

    writeFile("bundled.json", manifest("3", {}));
    EXPECT_EQ(installedVersion(), "3");
    EXPECT_EQ(stored("a"), "absent");
}

TEST_F(ManifestTest, AnUpdateThatBreaksOffIsCompletedByTheNextLaunch) {
    publish("2", {{"a", "12345678"}, {"z.zip", "no archive"}});
    server.put("/a", "12345678", Fault::Stall);
    manager->update();
    ASSERT_TRUE(stepUntil([&] { return percent > 0; }));
    launch();
    EXPECT_EQ(run(), "3 3 6a 6z.zip 10z.zip 9z.zip");
    EXPECT_EQ(installedVersion(), "1.9");
    // Nothing of an update lands before all of it can: the asset that had arrived is not in place.
    EXPECT_EQ(stored("a"), "absent");

    publish("3", {{"a", "old"}, {"b", "new"}});
    launch();
    EXPECT_EQ(run(), "3 6b 8");
    EXPECT_EQ(stored("a") + stored("b"), "absentnew");
}

// A storage folder removed and made again while an update has its turn on it is another folder, which the update found
// nothing of: it lands nothing there, with a line, and the next update lands the whole manifest from what the new
// folder holds. Before, it landed the assets that changed from the manifest of the folder that was gone, over the new
// one.
TEST_F(ManifestTest, AnUpdateLandsNothingInAStorageThatWasReplacedWhileItHadItsTurn) {
    publish("2", {{"same", "same"}, {"a", "new"}, {"b", "b2"}});
    ASSERT_EQ(run(), "3 6a 6b 8");
    publish("3", {{"same", "same"}, {"a", "new"}, {"b", "b3"}});
    replacedAt = (std::filesystem::path(manager->getStoragePath()) / ".update/staging").lexically_normal().string();
    replacing = true;
    launch();
    LogCapture log;
    EXPECT_EQ(run(), "3 6b 9");
    replacing = false;
    EXPECT_THAT(messages, testing::Contains("The storage was removed or replaced while it was updated"));
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("lands nothing: the folder that it held has been "
                                                                 "removed or replaced since")));
    EXPECT_EQ(stored("a") + stored("b"), "absentabsent");

    launch();
    EXPECT_EQ(run(), "3 6a 8");
    EXPECT_EQ(stored("a") + stored("b"), "newb3");
    EXPECT_EQ(installedVersion(), "3");
}

std::string waitLine(const AssetsManagerEx& manager) {
    return "Update: the update into " + printable(manager.getStoragePath()) +
           " waits for another update into that folder";
}

// Two managers that update one storage from different manifests would each land over what it saw there when it began,
// and leave what the other landed in the storage, listed by neither. One at a time updates a storage, however its path
// is spelt, and each lands over what the storage holds by then, or nothing when that is as new as its own; managers of
// other storages go on side by side.
TEST_F(ManifestTest, OneStorageIsUpdatedByOneManagerAtATimeFromWhatTheOneBeforeLeft) {
    namespace fs = std::filesystem;
    writeFile("other.json", manifest("1.0", {}, "/other/"));
    const Files ours{{"a", "new"}, {"ours", "A"}};
    const Files theirs{{"b", "B"}, {"sub/theirs", "BB"}};
    publish("2", ours);
    publish("3", theirs, "/other/");
    const fs::path elsewhere = bundlePath() / "elsewhere";
    fs::create_directory_symlink("storage", bundlePath() / "link");  // Before the storage is made.
    const struct {
        const char* reached;
        fs::path path;
        bool shared;
    } cases[] = {
        {"by one path", storage, true},
        {"by a link", bundlePath() / "link", true},
        {"by another spelling", bundlePath() / "." / "storage" / "", true},
        {"another storage", elsewhere, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.reached);
        fs::remove_all(storage);
        fs::remove_all(elsewhere);
        const RefPtr<AssetsManagerEx> first = makeManager("bundled.json", storage, "A");
        const RefPtr<AssetsManagerEx> second = makeManager("other.json", each.path, "B");
        LogCapture log;
        // Both checked first, so that the second is asked for while the first is in the line, however fast it lands.
        first->checkUpdate();
        second->checkUpdate();
        ASSERT_TRUE(stepUntil([&] {
            return first->getState() == State::UpdateAvailable && second->getState() == State::UpdateAvailable;
        })) << reports.peek();
        first->update();
        second->update();
        const auto busy = [](const AssetsManagerEx& manager) {
            return manager.getState() == State::Checking || manager.getState() == State::Updating;
        };
        ASSERT_TRUE(stepUntil([&] { return !busy(*first) && !busy(*second); }));
        const std::string reported = reports.take();
        EXPECT_EQ(first->getState(), State::UpToDate) << reported;
        EXPECT_EQ(second->getState(), State::UpToDate) << reported;
        if (!each.shared) {
            EXPECT_THAT(log.take(), testing::IsEmpty());
            EXPECT_EQ(filesIn(storage), (std::set<std::string>{"a", "ours"}));
            EXPECT_EQ(filesIn(elsewhere), (std::set<std::string>{"b", "sub/theirs"}));
            continue;
        }
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::AnyOf(waitLine(*first), waitLine(*second))));
        // The storage is wholly the higher version, whichever came first: its manifest, and only its files.
        EXPECT_THAT(reported, testing::AnyOf(testing::HasSubstr("A8"), testing::HasSubstr("A4")));
        EXPECT_THAT(reported, testing::HasSubstr("B8"));
        EXPECT_EQ(filesIn(storage), (std::set<std::string>{"b", "sub/theirs"})) << reported;
        EXPECT_EQ(stored(".update/manifest.json"), manifest("3", theirs, "/other/"));
    }
}

// A manager whose storage another has meanwhile brought to its version or a higher one lands nothing over it, which
// would take the storage back, and is up to date with what the storage holds; one whose version is higher still lands.
TEST_F(ManifestTest, AManagerLandsNothingOverTheSameOrAHigherVersionThatAnotherLanded) {
    writeFile("other.json", manifest("1.0", {}, "/other/"));
    const Files ours{{"a", "new"}, {"ours", "A"}};
    const Files theirs{{"b", "B"}};
    const struct {
        const char* theirVersion;
        bool oursLands;
    } cases[] = {{"3", false}, {"2", false}, {"1.5", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.theirVersion);
        std::filesystem::remove_all(storage);
        publish("2", ours);
        publish(each.theirVersion, theirs, "/other/");
        const RefPtr<AssetsManagerEx> behind = makeManager("bundled.json", storage, "A");
        behind->checkUpdate();
        ASSERT_TRUE(stepUntil([&] { return behind->getState() == State::UpdateAvailable; })) << reports.peek();
        const RefPtr<AssetsManagerEx> ahead = makeManager("other.json", storage, "B");
        ahead->update();
        ASSERT_TRUE(stepUntil([&] { return ahead->getState() == State::UpToDate; })) << reports.peek();
        behind->update();
        ASSERT_TRUE(stepUntil([&] { return behind->getState() != State::Updating; })) << reports.peek();
        EXPECT_EQ(behind->getState(), State::UpToDate);
        if (each.oursLands) {
            EXPECT_EQ(reports.take(), "A3 B3 B6b B8 A6a A6ours A8");
            EXPECT_EQ(filesIn(storage), (std::set<std::string>{"a", "ours"}));
            EXPECT_EQ(stored(".update/manifest.json"), manifest("2", ours));
        } else {
            EXPECT_EQ(reports.take(), "A3 B3 B6b B8 A4");
            EXPECT_EQ(filesIn(storage), std::set<std::string>{"b"});
            EXPECT_EQ(stored(".update/manifest.json"), manifest(each.theirVersion, theirs, "/other/"));
        }
        EXPECT_EQ(behind->getLocalManifest()->getVersion(), each.oursLands ? "2" : each.theirVersion);
    }
}

// A manager that waits for another goes on once that one is dropped, whether it held the storage or waited too. The
// line names the storage on one line, whatever its name holds.
TEST_F(ManifestTest, AManagerThatWaitsGoesOnWhenTheOneBeforeItIsDropped) {
    storage = bundlePath() / "up\ndates";
    writeFile("other.json", manifest("1.0", {}, "/other/"));
    publish("2", {{"a", "new"}, {"ours", "A"}});
    publish("2", {{"b", "B"}}, "/other/");
    server.put("/a", "new", Fault::Stall);
    RefPtr<AssetsManagerEx> holding = makeManager("bundled.json", storage, "A");
    holding->update();
    ASSERT_TRUE(stepUntil([&] { return percent > 0; }));
    RefPtr<AssetsManagerEx> waiting = makeManager("bundled.json", storage, "C");
    const RefPtr<AssetsManagerEx> last = makeManager("other.json", storage, "B");
    LogCapture log;
    std::vector<std::string> lines;
    const auto logged = [&](std::size_t count) {
        return stepUntil([&] {
            std::ranges::move(log.take(), std::back_inserter(lines));
            return lines.size() >= count;
        });
    };
    waiting->update();
    ASSERT_TRUE(logged(1));
    last->update();
    ASSERT_TRUE(logged(2));
    EXPECT_THAT(lines, testing::ElementsAre(waitLine(*waiting), waitLine(*last)));
    waiting = nullptr;
    holding = nullptr;
    ASSERT_TRUE(stepUntil([&] { return last->getState() == State::UpToDate; })) << reports.peek();
    EXPECT_EQ(reports.take(), "A3 C3 B3 B6b B8");
    EXPECT_EQ(filesIn(storage), std::set<std::string>{"b"});
}

// The assets arrive in a folder of the updater's own inside the storage, which no archive can write, but a script or
// another program can: a link there, to a folder beside the game or at an arriving file, or a file in place of the
// folder, is removed with a line, and the update lands whole with nothing left outside. A link or a file in place of
// the updater's folder, which holds the stored manifest, is not replaced: the update fails with a line before anything
// is fetched.
TEST_F(ManifestTest, AssetsArriveOnlyInARealFolderOfTheStorage) {
    namespace fs = std::filesystem;
    const fs::path beside = bundlePath() / "beside";
    const fs::path staging = storage / ".update" / "staging";
    const fs::path arriving = staging / digestOfText("new");
    const Files assets{{"a", "new"}, {"b", "B"}};
    publish("2", assets);
    const std::string removed = " is a link, where the updater keeps its own downloads, so it is removed";
    const std::string refused = "Update: the update into " + storage.string() + "/ is refused: " + storage.string() +
                                "/.update is a link, where the updater keeps its own files in a folder of the storage";
    const struct {
        const char* planted;
        fs::path at;
        std::function<void(const fs::path&)> plant;
        std::string line;
        const char* reported;
    } cases[] = {
        {"a link at the staging folder", staging, [&](const fs::path& at) { fs::create_directory_symlink(beside, at); },
         "Update: " + staging.string() + removed, "6a 6b 8"},
        {"a link at an arriving asset", arriving, [&](const fs::path& at) { fs::create_symlink(beside / "mine", at); },
         "Update: " + arriving.string() + removed, "6a 6b 8"},
        {"a file at the staging folder", staging, [&](const fs::path& at) { ASSERT_TRUE(replaceFile(at, {})); },
         "Update: " + staging.string() +
             " is not a folder, where the updater keeps its own downloads, so it is removed",
         "6a 6b 8"},
        {"a link at the updater's folder", storage / ".update",
         [&](const fs::path& at) { fs::create_directory_symlink(beside, at); }, refused, "9"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.planted);
        fs::remove_all(storage);
        fs::remove_all(beside);
        fs::create_directories(each.at.parent_path());
        fs::create_directories(beside);
        writeFile("beside/mine", "mine");
        each.plant(each.at);
        launch();
        LogCapture log;
        EXPECT_EQ(run(), std::string("3 ") + each.reported);
        EXPECT_THAT(log.take(), testing::ElementsAre(each.line));
        EXPECT_EQ(filesIn(beside), std::set<std::string>{"mine"});
        EXPECT_EQ(std::string(asText(readFile(beside / "mine").value_or(Data()))), "mine");
        if (std::string_view(each.reported) == "9") continue;
        EXPECT_EQ(filesIn(storage), (std::set<std::string>{"a", "b"}));
        EXPECT_EQ(stored(".update/manifest.json"), manifest("2", assets));
    }
}

// A package and a manifest update into one storage take turns as two of one kind do: asked for in one frame, the second
// waits, with its line, until the first has reported, and then lands over what the first left. The package lands a
// file that the manifest's old version lists and its new one drops: landed first, the manifest update removes it as
// its own; landed after, it stays.
TEST_F(ManifestTest, APackageAndAManifestUpdateIntoOneStorageTakeTurnsAndEachLandsOverWhatTheOtherLeft) {
    publish("2", {{"a", "new"}, {"b", "B"}});
    server.put("/pack/version", "7");
    server.put("/pack/package", zipBytes({{"same", "packed"}, {"p/q", "packed"}}));
    for (const bool packageFirst : {true, false}) {
        SCOPED_TRACE(packageFirst ? "the package first" : "the manifest first");
        std::filesystem::remove_all(storage);
        const RefPtr<AssetsManagerEx> files = makeManager("bundled.json", storage, "M");
        files->checkUpdate();
        ASSERT_TRUE(stepUntil([&] { return files->getState() == State::UpdateAvailable; })) << reports.peek();
        ASSERT_EQ(reports.take(), "M3");
        const RefPtr<AssetsManager> package = AssetsManager::create(
            server.url("/pack/package"), server.url("/pack/version"), storage,
            [this](int code) { reports.add("P" + std::to_string(code)); }, {}, [this] { reports.add("P"); });
        package->deleteVersion();
        LogCapture log;
        if (packageFirst) package->update();
        files->update();
        if (!packageFirst) package->update();
        ASSERT_TRUE(stepUntil([&] {
            return files->getState() != State::Updating && std::ranges::count(reports.peek(), 'P') == 1;
        })) << reports.peek();
        EXPECT_EQ(reports.take(), packageFirst ? "P M6a M6b M8" : "M6a M6b M8 P");
        const std::string packageWaits = "the update of " + server.url("/pack/package") + " into " + storage.string() +
                                         " waits for another update into that folder";
        EXPECT_THAT(log.take(), testing::ElementsAre(packageFirst ? waitLine(*files) : packageWaits));
        EXPECT_EQ(stored("a") + stored("b") + stored("p/q"), "newBpacked");
        EXPECT_EQ(stored("same"), packageFirst ? "absent" : "packed");
        EXPECT_EQ(stored(".update/manifest.json"), manifest("2", {{"a", "new"}, {"b", "B"}}));
        EXPECT_EQ(package->getVersion(), "7");
    }
}

// A bundle newer than the stored manifest removes the downloads that it outdates as the manager is made, unless another
// manager is updating the storage: its landing would then be cut into, so the removal waits for it, and is left out
// when what it landed is as new as the bundle.
TEST_F(ManifestTest, ANewerBundleRemovesTheOutdatedDownloadsOnlyOnceAnotherUpdateOfTheStorageHasLetGo) {
    const auto lineIsFree = [&] {
        const LogCapture unheard;  // The probe's line that it would wait.
        bool busy = false;
        const FolderClaim probe(storage, "a probe", busy);
        return !busy;
    };
    const struct {
        const char* update;
        bool stalls;
    } cases[] = {{"lands", false}, {"is dropped", true}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.update);
        std::filesystem::remove_all(storage);
        writeFile("bundled.json", manifest("1.9", {}));
        publish("2", {{"a", "new"}});
        launch();
        ASSERT_EQ(run(), "3 6a 8");
        publish("3", {{"a", "newer"}, {"b", "B"}});
        if (each.stalls) server.put("/b", "B", Fault::Stall);
        RefPtr<AssetsManagerEx> holding = makeManager("bundled.json", storage, "A");
        percent = 0;
        holding->update();
        ASSERT_TRUE(stepUntil([&] { return each.stalls ? percent > 0 : holding->getState() == State::Updating; }));

        writeFile("bundled.json", manifest("2.5", {}));
        const RefPtr<AssetsManagerEx> fresh = makeManager("bundled.json", storage, "C");
        EXPECT_EQ(fresh->getLocalManifest()->getVersion(), "2.5");
        EXPECT_EQ(stored("a"), "new");
        EXPECT_EQ(stored(".update/manifest.json"), manifest("2", {{"a", "new"}}));

        if (each.stalls) holding = nullptr;
        ASSERT_TRUE(stepUntil([&] { return (!holding || holding->getState() != State::Updating) && lineIsFree(); }));
        if (each.stalls) {
            EXPECT_EQ(stored("a") + stored(".update/manifest.json"), "absentabsent");
        } else {
            EXPECT_EQ(reports.take(), "A3 A6a A6b A8");
            EXPECT_EQ(stored("a") + stored("b"), "newerB");
            EXPECT_EQ(stored(".update/manifest.json"), manifest("3", {{"a", "newer"}, {"b", "B"}}));
        }
        reports.take();
    }
}

// Once it has arrived, an asset takes its place under its new name: it is neither read into memory nor copied.
TEST_F(ManifestTest, ALargeAssetLandsWithoutBeingHeldInMemory) {
    constexpr std::size_t kSize = 64 << 20;
    publish("2", {{"large", std::string(kSize, 'x')}});
    const long before = residentKib("VmRSS");
    std::ofstream("/proc/self/clear_refs") << "5";  // From here the peak is measured afresh.
    EXPECT_EQ(run(), "3 6large 8");
    const long grown = residentKib("VmHWM") - before;
    EXPECT_EQ(std::filesystem::file_size(storage / "large"), kSize);
    EXPECT_EQ(std::filesystem::hard_link_count(storage / "large"), 1u);
    EXPECT_LT(grown * 1024, static_cast<long>(kSize / 4)) << grown << " KiB";
}

// On a file system without links an asset that has arrived moves into place, as it takes the disk once then too; only
// a second asset of its content is a copy.
TEST_F(ManifestTest, WithoutLinksAnArrivedAssetMovesIntoPlaceAndOnlyASecondOfItsContentIsCopied) {
    publish("2", {{"one", "twin"}, {"two", "twin"}, {"three", "solo"}});
    std::filesystem::create_directories(storage);
    copiedInto = std::filesystem::canonical(storage).string() + "/";
    linksRefused = true;
    EXPECT_EQ(run(), "3 6one 6three 8");
    linksRefused = false;
    EXPECT_EQ(stored("one") + stored("two") + stored("three"), "twintwinsolo");
    EXPECT_EQ(copies, 1);
}

TEST_F(ManifestTest, AssetsLandAtWhatLinksLeadToKeepTheirModesAndNeverReplaceAPipe) {
    namespace fs = std::filesystem;
    fs::create_directories(storage);
    ASSERT_TRUE(replaceFile(storage / "kept", asBytes("1")));
    fs::permissions(storage / "kept", fs::perms(0640));
    ASSERT_TRUE(replaceFile(storage / "target", asBytes("1")));
    fs::create_symlink("target", storage / "link");
    const fs::perms targetMode = fs::status(storage / "target").permissions();
    ASSERT_EQ(mkfifo((storage / "pipe").c_str(), 0600), 0);

    // Assets of one content arrive once.
    publish("2", {{"kept", "2"}, {"link", "2"}, {"pipe", "2"}});
    LogCapture log;
    EXPECT_EQ(run(), "3 6kept 9pipe");
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr((storage / "pipe").string() + " is not replaced")));
    EXPECT_EQ(stored("kept") + stored("target"), "11");
    EXPECT_TRUE(fs::is_fifo(storage / "pipe"));

    publish("3", {{"kept", "3"}, {"link", "3"}});
    EXPECT_EQ(run(), "3 6kept 8");
    EXPECT_EQ(stored("kept") + stored("target"), "33");
    EXPECT_EQ(fs::status(storage / "kept").permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(storage / "link"));
    // Yet each lands as a file of its own, whose mode is its own.
    EXPECT_EQ(fs::hard_link_count(storage / "kept"), 1u);
    EXPECT_EQ(fs::status(storage / "target").permissions(), targetMode);
}

TEST_F(ManifestTest, AnArchiveWithTwoEntriesOfOneNameIsRefusedWithALineAndLeavesNothing) {
    for (const auto& members : kRepeatedNames) {
        publish("2", {{"d/e.zip", zipBytesOf(members)}});
        LogCapture log;
        EXPECT_EQ(run(), "3 6d/e.zip 10d/e.zip 9d/e.zip");
        // The archive's files land with the other assets, so the line names where in the storage they would.
        EXPECT_THAT(log.take(), testing::Contains(testing::EndsWith(
                                    " is not unpacked: its entries dup.txt and dup.txt both name d/dup.txt")));
        EXPECT_EQ(stored("d/dup.txt"), "absent");
        EXPECT_EQ(installedVersion(), "1.9");
        launch();
    }
}

// The files that an update removes give way to those that take their places, within the one landing.
TEST_F(ManifestTest, AnAssetAndAFolderOfAssetsOfItsNameGiveWayToEachOther) {
    const struct {
        Files from;
        Files to;
    } cases[] = {
        {{{"x", "file"}}, {{"x/y", "below"}}},
        {{{"x/inner.bin", "1"}, {"x/more.bin", "2"}}, {{"x", "file"}}},
        {{{"x/y/z", "1"}, {"x/w", "2"}}, {{"x", "file"}}},
    };
    const auto arrivals = [](const Files& files) {
        std::string events = "3";
        for (const auto& [name, bytes] : files)
            events += " 6" + name;
        return events + " 8";
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from.begin()->first + " to " + to.begin()->first);
        std::filesystem::remove_all(storage);
        publish("2", from);
        launch();
        EXPECT_EQ(run(), arrivals(from));
        publish("3", to);
        launch();
        EXPECT_EQ(run(), arrivals(to));
        for (const auto& [name, bytes] : to)
            EXPECT_EQ(stored(name), bytes);
        EXPECT_EQ(installedVersion(), "3");
    }
}

// A folder gives way only when the update removes all that it holds: a file that no manifest listed, the game's or an
// archive's, is not the update's to take. Each asset that cannot be put in place says in the log which and why.
TEST_F(ManifestTest, AnAssetThatCannotBePutInPlaceLeavesTheOldSetWithALineThatSaysWhichAndWhy) {
    const std::filesystem::path outside = bundlePath() / "outside";
    std::filesystem::create_directories(outside);
    const struct {
        Files from;
        std::string meanwhile;  ///< A file that the game puts into the storage, or a link out of it.
        std::string to;
        std::string why;
    } cases[] = {
        {{{"x/inner.bin", "1"}}, "x/saved", "x", "x/saved"},
        {{{"x/inner.bin", "1"}}, "x/saved\nas two lines", "x", "x/saved\\nas two lines"},
        {{{"x/p.zip", zipBytes({{"f", "packed"}})}}, "", "x", "x/f"},
        {{{"a", "1"}}, "out", "out/a", "leads out"},
    };
    for (const auto& [from, meanwhile, to, why] : cases) {
        SCOPED_TRACE(to + ": " + why);
        std::filesystem::remove_all(storage);
        publish("2", from);
        launch();
        run();
        if (meanwhile == "out") {
            std::filesystem::create_directory_symlink(outside, storage / meanwhile);
        } else if (!meanwhile.empty()) {
            writeFile("storage/" + meanwhile, "mine");
        }
        publish("3", {{to, "new"}});
        launch();
        LogCapture log;
        EXPECT_EQ(run(), "3 6" + to + " 9" + to);
        const std::vector<std::string> lines = log.take();
        EXPECT_THAT(lines, testing::Contains(
                               testing::AllOf(testing::HasSubstr((storage / to).string()), testing::HasSubstr(why))));
        EXPECT_THAT(lines, testing::Each(testing::Not(testing::HasSubstr("\n"))));
        EXPECT_EQ(installedVersion(), "2");
        for (const auto& [name, bytes] : from) {
            if (!name.ends_with(".zip")) {
                EXPECT_EQ(stored(name), bytes);
            }
        }
        EXPECT_TRUE(std::filesystem::is_empty(outside));
    }
}

// One rule for a path that two files of an update would take: the archive is refused, whatever the order of its
// writes, and nothing of the update lands.
TEST_F(ManifestTest, AnArchiveWithAnEntryWhereAnAssetLandsIsRefusedWithALine) {
    const struct {
        Files files;
        std::string reports;
        std::string why;
    } cases[] = {
        {{{"same", "same"}, {"e.zip", zipBytes({{"./same", "packed"}})}},
         "3 6e.zip 10e.zip 9e.zip",
         "its entry ./same lands at same, where another file lands"},
        {{{"a", "new"}, {"d/e.zip", zipBytes({{"a", "packed"}})}, {"d/a", "newer"}},
         "3 6a 6d/a 6d/e.zip 10d/e.zip 9d/e.zip",
         "its entry a lands at d/a, where another file lands"},
        {{{"d/x", "dx"}, {"e.zip", zipBytes({{"d", "packed"}})}},
         "3 6d/x 6e.zip 10e.zip 9e.zip",
         "another file lands at d/x, where its entries need a folder"},
        {{{"d/e.zip", zipBytes({{"x", "1"}})}, {"d/f.zip", zipBytes({{"./x", "2"}})}},
         "3 6d/e.zip 6d/f.zip 10d/f.zip 9d/f.zip",
         "its entry ./x cannot be staged"},
        {{{"e.zip", zipBytes({{".update/manifest.json", "{}"}})}},
         "3 6e.zip 10e.zip 9e.zip",
         "its entry .update/manifest.json takes the name .update, which the client keeps for its own files"},
    };
    for (const auto& each : cases) {
        publish("2", each.files);
        LogCapture log;
        EXPECT_EQ(run(), each.reports);
        EXPECT_THAT(log.take(), testing::Contains(testing::EndsWith(each.why)));
        for (const std::string name : {"same", "a", "d/a", "d", "d/x"}) {
            EXPECT_EQ(stored(name), "absent") << name;
        }
        EXPECT_EQ(installedVersion(), "1.9");
        launch();
    }
}

// The names are the manifest's: a line break in one must not end the line that refuses its archive, nor begin another.
TEST_F(ManifestTest, AnAssetsNameIsShownEscapedOnTheOneLineThatRefusesItsArchive) {
    const struct {
        std::string json;  ///< The folder of two assets, as the manifest writes it.
        std::string url;
        std::string shown;
    } cases[] = {
        {"a\\nthe archive x is unpacked", "a%0Athe%20archive%20x%20is%20unpacked", "a\\nthe archive x is unpacked"},
        {"b\\r\\t", "b%0D%09", "b\\r\\t"},
        {"\\u001b[1mc\\u007f", "%1B%5B1mc%7F", "\\x1b[1mc\\x7f"},
        {"d\\\\n", "d%5Cn", "d\\\\n"},
        {"café", "caf%C3%A9", "café"},
    };
    const std::string packed = zipBytes({{"a", "packed"}});
    for (const auto& [json, url, shown] : cases) {
        server.put("/version", R"({"version":"2"})");
        server.put("/manifest", manifest("2", {{json + "/a", "plain"}, {json + "/e.zip", packed}}));
        server.put("/" + url + "/a", "plain");
        server.put("/" + url + "/e.zip", packed);
        LogCapture log;
        run();
        EXPECT_THAT(
            log.take(),
            testing::ElementsAre("the archive " + (storage / ".update/staging" / digestOfText(packed)).string() +
                                 " is not unpacked: its entry a lands at " + shown + "/a, where another file lands"));
        EXPECT_EQ(installedVersion(), "1.9");
        launch();
    }
}

// The package URL is the manifest's too, and so is shown escaped on the one line of a download that fails.
TEST_F(ManifestTest, APackageUrlIsShownEscapedOnTheOneLineOfAFailedDownload) {
    const std::string malformed = "URL using bad/illegal format or missing URL (libcurl's code 3)";
    const struct {
        std::string json;  ///< What the manifest's package URL adds to the server's.
        std::string shown;
        std::string why;
    } cases[] = {
        {"a\\nthe archive x is unpacked", "a\\nthe archive x is unpacked", malformed},
        {"b\\r\\t", "b\\r\\t", malformed},
        {"\\u001b[1mc\\u007f", "\\x1b[1mc\\x7f", malformed},
        {"d\\\\n", "d\\\\n", "the server answered with status 404"},
        {"café", "café", "the server answered with status 404"},
    };
    for (const auto& [json, shown, why] : cases) {
        std::string text = manifest("2", {{"a", "new"}});
        text.insert(text.find(server.url("/")) + server.url("/").size(), json);
        server.put("/version", R"({"version":"2"})");
        server.put("/manifest", text);
        LogCapture log;
        run();
        EXPECT_THAT(log.take(), testing::ElementsAre("Download: " + server.url("/") + shown + "/a into " +
                                                     (storage / ".update/staging" / digestOfText("new")).string() +
                                                     " failed: " + why));
        launch();
    }
}

// Neither an asset nor an entry of an archive may take a name of the client's: the next start would remove it, or the
// stored manifest would be the archive's. Nothing of such an update lands, and what an earlier one landed stays.
TEST_F(ManifestTest, AnAssetOrAnEntryThatTakesANameOfTheClientsIsRefusedWithALine) {
    storage = std::filesystem::path(FileUtils::getInstance()->getWritablePath()) / "updates";
    launch();
    const Files landed = ordinaryFiles();
    publish("2", landed);
    ASSERT_THAT(run(), testing::EndsWith(" 8"));

    for (const ReservedEntry& entry : kReservedEntries) {
        Files asset = landed;
        asset[entry.name] = "planted";
        publish("3", asset);
        launch();
        EXPECT_EQ(run(), "2") << entry.name;
        EXPECT_THAT(messages, testing::ElementsAre("The asset " + entry.name + " takes the name " + entry.takes +
                                                   ", which the client keeps for its own files."));
        messages.clear();

        Files archive = landed;
        archive["e.zip"] = zipBytesOf({{"b", "new"}, {entry.name, "planted"}});
        publish("3", archive);
        launch();
        LogCapture log;
        EXPECT_EQ(run(), "3 6e.zip 10e.zip 9e.zip") << entry.name;
        EXPECT_THAT(log.take(), testing::Contains(testing::EndsWith(entry.refusal())));
        EXPECT_EQ(stored("b"), "absent") << entry.name;
        EXPECT_EQ(installedVersion(), "2");
        messages.clear();
    }
    // The refusal names the asset on one line: the manifest's "\n" is a line feed, which it shows as "\n" again.
    publish("3", {{".staging-1-2-3/a\\nb", "planted"}});
    launch();
    EXPECT_EQ(run(), "2");
    EXPECT_THAT(messages, testing::ElementsAre("The asset .staging-1-2-3/a\\nb takes the name .staging-1-2-3, which "
                                               "the client keeps for its own files."));
    startAgain();
    for (const auto& [name, bytes] : landed)
        EXPECT_EQ(stored(name), bytes);
    EXPECT_EQ(installedVersion(), "2");
}

// Storage that matches names case-blind or by their Unicode form takes assets and entries of their archives for one
// where their names differ byte for byte: the update fails before anything lands, with a line, and where the storage
// tells the names apart it lands whole. The folding storage is served over FUSE by the test.
TEST_F(ManifestTest, AssetsThatTheStorageTakesForOneFailTheUpdateWithALine) {
    const FoldingFolder folding;
    if (folding.path().empty()) GTEST_SKIP() << folding.whyNot();
    const std::string apart = " does not tell their names apart";
    const std::string folded = (folding.path() / "storage").string();
    const struct {
        Files files;
        std::string reports;
        std::string why;
    } cases[] = {
        {{{"Readme.txt", "1"}, {"README.txt", "2"}},
         "3 6README.txt 6Readme.txt 9",
         "The storage does not tell the names README.txt and Readme.txt apart"},
        {{{"notes.txt", "asset"}, {"e.zip", zipBytes({{"NOTES.txt", "packed"}})}},
         "3 6e.zip 6notes.txt 10e.zip 9e.zip",
         "its entry NOTES.txt lands at notes.txt, where another file lands, as " + folded + apart},
        {{{"d/e.zip", zipBytes({{"x", "1"}})}, {"d/f.zip", zipBytes({{"X", "2"}})}},
         "3 6d/e.zip 6d/f.zip 10d/f.zip 9d/f.zip",
         "its entry X cannot be staged"},
    };
    const std::filesystem::path plain = storage;
    for (const auto& each : cases) {
        publish("2", each.files);
        storage = folded;
        launch();
        LogCapture log;
        EXPECT_EQ(run(), each.reports);
        EXPECT_THAT(log.take(), testing::Contains(testing::EndsWith(each.why)));
        EXPECT_EQ(installedVersion(), "1.9");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(storage)) {
            if (!entry.path().string().starts_with((storage / ".update").string())) left.push_back(entry.path());
        }
        EXPECT_THAT(left, testing::IsEmpty()) << each.why;

        storage = plain;
        std::filesystem::remove_all(storage);
        launch();
        EXPECT_THAT(run(), testing::EndsWith(" 8")) << each.why;
        EXPECT_EQ(installedVersion(), "2");
    }
}

TEST_F(ManifestTest, ManifestsAndAssetsComeOverHttpsFromTheAuthorityThatTheSettingsName) {
    forEachTrustCase([&](const TlsIdentity& identity, bool trusted) {
        server.secure(identity);
        std::filesystem::remove_all(storage);
        writeFile("bundled.json", manifest("1.9", {}));
        publish("2", {{"a", "new"}});
        launch();
        EXPECT_EQ(run(), trusted ? "3 6a 8" : "1");
        EXPECT_EQ(stored("a"), trusted ? "new" : "absent");
    });
}

/// Text that compresses well, as a manifest or a script does.
std::string compressibleText() {
    std::string text;
    for (int i = 0; i < 30000; ++i) {
        text += std::to_string(i) + ",";
    }
    return text;
}

// Servers send a file stored compressed in its coding whatever was asked, as nginx's gzip_static always does: the
// version file, the manifest and the assets are read as the files themselves.
TEST_F(ManifestTest, AManifestAndAssetsStoredCompressedAreTakenAsTheirFiles) {
    const NginxServer nginx({.directives = "gzip_static always;"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    const Files files = {{"a", compressibleText()}, {"b/c.lua", "return " + compressibleText()}};
    const std::string root = nginx.url("/");
    nginx.put("version.gz", packedBytes(R"({"version":"2"})"));
    nginx.put("manifest.gz", packedBytes(manifestOf("2", files, root)));
    for (const auto& [name, bytes] : files) {
        nginx.put(name + ".gz", packedBytes(bytes));
    }
    writeFile("bundled.json", manifestOf("1.9", {}, root));
    launch();
    LogCapture log;
    EXPECT_EQ(run(), "3 6a 6b/c.lua 8");
    EXPECT_TRUE(stored("a") == files.at("a"));
    EXPECT_TRUE(stored("b/c.lua") == files.at("b/c.lua"));
    EXPECT_THAT(log.take(), testing::IsEmpty());
}

// The server closes a connection after 60 requests, as nginx does after its own bound, and the client opens another,
// which resumes the TLS session of the one before: the manifest and 153 assets come over three connections.
TEST_F(ManifestTest, AnUpdateOfManyAssetsComesOverFewConnectionsThatResumeTheirSessions) {
    const TestAuthority authority;
    const ScopedEnvironment trust("SSL_CERT_FILE", authority.file());
    Files files;
    for (int index = 0; index < 153; ++index) {
        files["assets/" + std::to_string(index)] = std::string(1000 + index, static_cast<char>('a' + index % 26));
    }
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        std::optional<TlsIdentity> identity;
        if (secure) identity = authority.identityFor("127.0.0.1");
        const NginxServer nginx({.directives = "keepalive_requests 60;", .tls = identity});
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        nginx.put("/version", R"({"version":"2"})");
        nginx.put("/manifest", manifestOf("2", files, nginx.url("/")));
        for (const auto& [name, bytes] : files) {
            nginx.put("/" + name, bytes);
        }
        std::filesystem::remove_all(storage);
        writeFile("bundled.json", manifestOf("1", {}, nginx.url("/")));
        launch();
        EXPECT_THAT(run(), testing::EndsWith(" 8"));
        EXPECT_EQ(stored("assets/152"), files["assets/152"]);

        const std::vector<NginxRequest> requests = nginx.requests(2 + 153);
        EXPECT_EQ(requests.size(), 2 + 153);
        EXPECT_EQ(connectionsOf(requests), 3);
        const auto resumed = std::ranges::count_if(
            requests, [](const NginxRequest& request) { return request.onConnection == 1 && request.sessionReused; });
        EXPECT_EQ(resumed, secure ? 2 : 0);
    }
}

TEST_F(ManifestTest, AnAssetWithoutEndIsStoppedAndFetchedAfreshNextTime) {
    publish("2", {{"a", "new"}});
    {
        const ScopedEnvironment ceiling("LANTERN_DOWNLOAD_LIMIT", "200000");
        server.put("/a", "new", Fault::Endless);
        EXPECT_EQ(run(), "3 7a 9");
    }
    EXPECT_THAT(messages, testing::Contains("its body passed the 200000 bytes that LANTERN_DOWNLOAD_LIMIT allows"));
    EXPECT_FALSE(std::filesystem::exists(storage / ".update/staging" / digestOfText("new")));
    server.takeRequests();
    EXPECT_EQ(run(&AssetsManagerEx::downloadFailedAssets), "6a 8");
    EXPECT_EQ(server.takeRequests(), "/a ");
    EXPECT_EQ(stored("a"), "new");
}

TEST_F(ManifestTest, AManifestPastABoundSaysWhichInItsEventAndItsLine) {
    const std::string deep = R"({"version":"2","assets":{},"x":)" + std::string(300, '[') + std::string(300, ']') + "}";
    const struct {
        std::string text;
        std::string codes;
        std::string why;
    } cases[] = {
        {std::string(33 << 20, ' '), "1",
         "its body passed the 33554432 bytes that a version file or a manifest may hold"},
        {deep, "2", "The document is nested too deeply."},
    };
    for (const auto& each : cases) {
        LogCapture log;
        server.put("/version", "{}");
        server.put("/manifest", each.text);
        EXPECT_EQ(run(&AssetsManagerEx::checkUpdate), each.codes);
        EXPECT_THAT(messages, testing::ElementsAre(each.why));
        EXPECT_THAT(log.take(), testing::Contains(testing::EndsWith(each.why)));
        messages.clear();
    }
}

/// An update from 2.0 to 3.0 that changes twelve assets, drops two, adds two, unpacks an archive, turns a folder of
/// assets and a deeper one into assets of their names and an asset into a folder of assets, killed in turn at each call
/// of its own that changes a file, and then started again as the client starts. Every asset has arrived before, so
/// that the kills fall where the files land; with nothing to fetch, and no engine, the test has no thread but its own
/// when it forks the update, as the thread sanitizer wants of a child that starts threads.
struct KilledUpdateTest : FileFixture {
    /// Each asset and each file of the archive holds its version and its name.
    static Files make(const std::string& version) {
        Files files{{"same", "same"},
                    {"pack/p.zip", zipBytes({{"x", version + ":pack/x"}, {"y/z", version + ":pack/y/z"}})}};
        for (int index = 0; index < 12; ++index) {
            const std::string name =
                std::string(index % 3 ? index % 3 == 1 ? "sub/" : "sub/deep/" : "") + "c" + std::to_string(index);
            files[name] = version + ":" + name;
        }
        const std::map<std::string, std::vector<std::string>> own = {
            {"2.0", {"d0", "sub/d1", "fold/f0", "fold/f1", "nest/y/z", "grow"}},
            {"3.0", {"n0", "new/n1", "fold", "nest", "grow/g0"}},
            // Every name of 3.0's, and one that 3.0 removed.
            {"3.5", {"n0", "new/n1", "fold", "nest", "grow/g0", "d0"}},
            {"4.0", {"n0", "fold", "nest", "grow/g0", "late/m4"}}};
        for (const std::string& name : own.at(version)) {
            files[name] = version + ":" + name;
        }
        return files;
    }

    const Files& assetsOf(const std::string& version) const {
        return version == "2.0"   ? oldAssets
               : version == "3.0" ? newAssets
               : version == "3.5" ? laterAssets
                                  : newestAssets;
    }

    /// The files that each version leaves in the storage, archives unpacked.
    std::set<std::string> namesOf(const std::string& version) const {
        std::set<std::string> names{"pack/x", "pack/y/z"};
        for (const auto& [name, bytes] : assetsOf(version)) {
            if (!name.ends_with(".zip")) names.insert(name);
        }
        return names;
    }

    std::string storedVersion() const {
        return Manifest(std::string(asText(readFile(Installation::manifestPath(updates)).value_or(Data()))))
            .getVersion();
    }

    /// The version that the stored manifest names, then what each file holds: its version, "absent" or "other".
    std::string seen() const {
        std::set<std::string> names;
        for (const std::string& version : kVersions)
            names.merge(namesOf(version));
        std::map<std::string, int> held;
        for (const std::string& name : names) {
            const std::string content = std::string(asText(readFile(updates / name).value_or(Data())));
            const std::string version = content.substr(0, content.find(':'));
            ++held[content.empty() ? "absent" : content == version + ":" + name || content == name ? version : "other"];
        }
        std::string text = "manifest " + storedVersion();
        for (const auto& [what, count] : held) {
            text += ", " + what + " " + std::to_string(count);
        }
        return text;
    }

    /// Whether the storage holds one version whole, the one that its manifest names, and nothing of the other.
    bool isWhole() const {
        const std::string version = storedVersion();
        if (std::ranges::find(kVersions, version) == std::end(kVersions)) return false;
        // A file of another version's, not a folder that holds this one's.
        for (const std::string& other : kVersions) {
            for (const std::string& name : namesOf(other)) {
                if (!namesOf(version).contains(name) && std::filesystem::exists(updates / name) &&
                    !std::filesystem::is_directory(updates / name)) {
                    return false;
                }
            }
        }
        for (const std::string& name : namesOf(version)) {
            const std::string content = std::string(asText(readFile(updates / name).value_or(Data())));
            if (content != (name == "same" ? "same" : version + ":" + name)) return false;
        }
        return true;
    }

    /// What a kill may leave beside the assets: staging folders and records.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(updates, ignored)) {
            if (entry.path().filename().string().starts_with(".staging-")) names.push_back(entry.path().filename());
        }
        const std::vector<std::string> records = test::recordsLeft();
        names.insert(names.end(), records.begin(), records.end());
        return names;
    }

    static std::string manifest(const std::string& version, const Files& files) {
        return manifestOf(version, files, "http://updates.invalid/");
    }

    /// Stages every asset of the version, as if it had arrived.
    void arrive(const std::string& version) const {
        std::filesystem::create_directories(updates / ".update/staging");
        for (const auto& [name, bytes] : assetsOf(version)) {
            ASSERT_TRUE(replaceFile(updates / ".update/staging" / digestOfText(bytes), asBytes(bytes)));
        }
    }

    /// From the version `from`, or from none.
    UpdateReport install(const std::string& from, const std::string& to) {
        const Manifest installed(from.empty() ? std::string() : manifest(from, assetsOf(from)));
        return Installation(updates, installed, Manifest(manifest(to, assetsOf(to))))
            .run([](const UpdateReport&) {}, {});
    }

    /// The storage at 2.0, with the assets of `arrived` there for the updates to come, saved as `saved / "2.0"`.
    void startAt2(std::initializer_list<std::string> arrived) {
        arrive("2.0");
        std::filesystem::create_directories(FileTransaction::recordFolder());
        install({}, "2.0");
        for (const std::string& version : arrived)
            arrive(version);
        save(saved / "2.0");
    }

    /// What the client does as it starts, before any script runs.
    static void restart() {
        FileTransaction::finishInterrupted();
        AppFolders::current().removeAbandonedDrafts(FileTransaction::isAbandonedStaging);
    }

    /// Puts the storage and the records back as `saved` holds them. Their files are linked rather than copied: an
    /// update writes no file in place, and one that did would show as a mixture at the next point.
    void restore(const std::filesystem::path& saved) const {
        for (const auto& [from, to] :
             {std::pair{saved / "storage", updates}, std::pair{saved / "records", FileTransaction::recordFolder()}}) {
            std::filesystem::remove_all(to);
            std::filesystem::create_directories(to);
            std::filesystem::copy(
                from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
        }
    }
    void save(const std::filesystem::path& saved) const {
        std::filesystem::remove_all(saved);
        for (const auto& [from, to] :
             {std::pair{updates, saved / "storage"}, std::pair{FileTransaction::recordFolder(), saved / "records"}}) {
            std::filesystem::create_directories(to);
            std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        }
    }

    const std::filesystem::path updates =
        std::filesystem::path(FileUtils::getInstance()->getWritablePath()) / "updates";
    const std::filesystem::path saved = bundle / "saved";
    const Files oldAssets = make("2.0");
    const Files newAssets = make("3.0");
    const Files laterAssets = make("3.5");
    const Files newestAssets = make("4.0");
    static inline const std::string kVersions[] = {"2.0", "3.0", "3.5", "4.0"};
};

TEST_F(KilledUpdateTest, AnUpdateKilledAtAnyCallLeavesTheOldSetOrTheNewOnceTheClientStartsAgain) {
    if (!KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    if (const std::string why = KillPoints::whyNoThreads(); !why.empty()) GTEST_SKIP() << why;
    arrive("2.0");
    std::filesystem::create_directories(FileTransaction::recordFolder());
    install({}, "2.0");
    ASSERT_TRUE(isWhole()) << seen();
    ASSERT_THAT(leftovers(), testing::IsEmpty());
    arrive("3.0");
    save(saved / "2.0");

    std::vector<std::string> broken;
    std::map<std::string, int> outcomes;
    std::vector<int> landing;  // The points at which the files of each version lay side by side before the start.
    const auto judge = [&](const std::string& what) {
        ++outcomes[storedVersion()];
        if (!isWhole() || !leftovers().empty()) {
            broken.push_back(what + ": " + seen() + (leftovers().empty() ? "" : ", with " + leftovers().front()));
        }
    };
    int points = 0;
    for (;; ++points) {
        restore(saved / "2.0");
        const KillPoints::Outcome outcome = KillPoints::run([&] { install("2.0", "3.0"); }, points + 1);
        ASSERT_NE(outcome, KillPoints::Outcome::Failed) << points + 1;
        if (outcome == KillPoints::Outcome::Finished) break;
        if (!isWhole()) landing.push_back(points + 1);
        restart();
        judge("killed at call " + std::to_string(points + 1));
        // The next try completes the update. It runs in a child too, where syncs cost nothing.
        EXPECT_EQ(KillPoints::run([&] { install(storedVersion(), "3.0"); }, 0), KillPoints::Outcome::Finished);
        if (!isWhole() || storedVersion() != "3.0") broken.push_back("tried again after " + std::to_string(points + 1));
    }
    EXPECT_GT(points, 100);
    EXPECT_GT(outcomes["2.0"], 10);
    EXPECT_GT(outcomes["3.0"], 0);

    // A start killed as it completes the landing leaves it for the next.
    ASSERT_THAT(landing, testing::Not(testing::IsEmpty()));
    int recoveries = 0;
    for (const int point : {landing.front(), landing[landing.size() / 2], landing.back()}) {
        restore(saved / "2.0");
        KillPoints::run([&] { install("2.0", "3.0"); }, point);
        save(saved / "cut");
        for (int call = 1;; ++call) {
            restore(saved / "cut");
            const KillPoints::Outcome outcome = KillPoints::run(restart, call);
            ASSERT_NE(outcome, KillPoints::Outcome::Failed) << call;
            restart();
            if (outcome == KillPoints::Outcome::Finished) break;
            ++recoveries;
            judge("killed at call " + std::to_string(point) + " and the start after at " + std::to_string(call));
        }
    }
    EXPECT_GT(recoveries, 10);
    EXPECT_THAT(broken, testing::IsEmpty())
        << broken.size() << " of " << points << " kills of the update and " << recoveries << " of the start";
}

// The record of a landing that was cut, copied aside then, and put back once the start after has landed it and a later
// update that brings back a file which it removed has landed too, as a restored copy of the support folder puts it
// back: the next start lets it go, with a line, and the storage stays the later version, wherever a kill cut the start
// that landed it, before the order of the records passed it or after.
TEST_F(KilledUpdateTest, ARecordPutBackAfterALaterUpdateLandedIsLetGoWhereverTheStartThatLandedItWasKilled) {
    if (!KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    if (const std::string why = KillPoints::whyNoThreads(); !why.empty()) GTEST_SKIP() << why;
    startAt2({"3.0", "3.5"});
    // The first call at which a kill leaves the landing of 3.0 half done, its record committed.
    for (int point = 1;; ++point) {
        restore(saved / "2.0");
        ASSERT_EQ(KillPoints::run([&] { install("2.0", "3.0"); }, point), KillPoints::Outcome::Killed) << point;
        if (!isWhole()) break;
    }
    save(saved / "cut");
    std::vector<std::string> broken;
    int kills = 0;
    for (int call = 0;; ++call) {
        restore(saved / "cut");
        if (call > 0) {
            const KillPoints::Outcome outcome = KillPoints::run(restart, call);
            ASSERT_NE(outcome, KillPoints::Outcome::Failed) << call;
            if (outcome == KillPoints::Outcome::Finished) break;
            ++kills;
        }
        restart();
        install(storedVersion(), "3.5");
        std::vector<std::string> putBack;
        for (const auto& entry : std::filesystem::directory_iterator(saved / "cut/records")) {
            if (entry.path().extension() != ".plist") continue;
            std::filesystem::copy_file(entry.path(), FileTransaction::recordFolder() / entry.path().filename());
            putBack.push_back(entry.path().filename());
        }
        test::LogCapture log;
        restart();
        const std::vector<std::string> lines = log.take();
        const bool said = std::ranges::all_of(putBack, [&](const std::string& record) {
            return std::ranges::any_of(lines,
                                       [&](const std::string& line) { return line.find(record) != std::string::npos; });
        });
        if (!isWhole() || storedVersion() != "3.5" || !leftovers().empty() || !said) {
            broken.push_back("the start killed at call " + std::to_string(call) + ": " + seen() +
                             (said ? "" : ", without a line"));
        }
    }
    EXPECT_GT(kills, 10);
    EXPECT_THAT(broken, testing::IsEmpty()) << broken.size() << " of " << kills + 1 << " starts";
}

// A later update found while an earlier one waits to land lands after it, from what it left: the earlier never lands
// over the later, at the next start or before.
TEST_F(KilledUpdateTest, AnUpdateAskedWhileAnEarlierOneWaitsToLandLandsAfterItFromWhatItLeft) {
    if (!KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    startAt2({"3.0", "4.0"});
    int mixed = 0;
    for (int point = 1; mixed < 3; ++point) {
        restore(saved / "2.0");
        const KillPoints::Outcome outcome = KillPoints::run([&] { install("2.0", "3.0"); }, point);
        ASSERT_EQ(outcome, KillPoints::Outcome::Killed) << point;
        if (isWhole()) continue;
        ++mixed;
        install("2.0", "4.0");
        EXPECT_EQ(storedVersion(), "4.0") << point;
        restart();
        EXPECT_TRUE(isWhole() && storedVersion() == "4.0") << "killed at call " << point << ": " << seen();
        EXPECT_THAT(leftovers(), testing::IsEmpty()) << point;
    }
}

// On a disk whose renames fail, once or from some point on: a launch that updates to 3.0 and tries again, then one
// that updates to 4.0 and tries again, each from the manifest then stored, leave one version whole, its manifest over
// its own files, once the client starts again.
TEST_F(KilledUpdateTest, RenamesThatFailAtAnyPointLeaveOneVersionWholeOnceTheClientStartsAgain) {
    if (!KillPoints::canFailRenames()) GTEST_SKIP() << "this system lets no process fail the calls of its children";
    startAt2({"3.0", "4.0"});
    const auto launch = [&](const std::string& version) {
        return [&, version] {
            restart();
            install(storedVersion(), version);
            install(storedVersion(), version);
        };
    };
    for (const auto renames : {KillPoints::Renames::Once, KillPoints::Renames::FromThenOn}) {
        const std::string how = renames == KillPoints::Renames::Once ? "the rename " : "the renames from ";
        std::vector<std::string> broken;
        int points = 0;
        for (int failed = 1, later = 1; failed + later > 0; ++points) {
            restore(saved / "2.0");
            ASSERT_EQ(KillPoints::failRenames(launch("3.0"), points + 1, renames, failed),
                      KillPoints::Outcome::Finished);
            ASSERT_EQ(KillPoints::failRenames(launch("4.0"), points + 1, renames, later),
                      KillPoints::Outcome::Finished);
            restart();
            if (!isWhole() || !leftovers().empty()) {
                broken.push_back("with " + how + std::to_string(points + 1) + " failing: " + seen() +
                                 (leftovers().empty() ? "" : ", with " + leftovers().front()));
            }
        }
        EXPECT_GT(points, 20) << how;
        EXPECT_THAT(broken, testing::IsEmpty()) << broken.size() << " of " << points << " points";
    }
}

/// The storage at 2.0 with a landing of 3.0 cut by a failing disk once some of its files had moved, and tried again by
/// one start while `sub/` refused its place, as `saved / "cut"`; 2.0's bytes of `c0`, which 3.0 changes and moves
/// before the cut, have arrived too.
struct GivenUpTest : KilledUpdateTest {
    void SetUp() override {
        KilledUpdateTest::SetUp();
        startAt2({"3.0", "4.0"});
        ASSERT_TRUE(
            replaceFile(updates / ".update/staging" / digestOfText(oldAssets.at("c0")), asBytes(oldAssets.at("c0"))));
        refusedTarget = (updates / "sub/c1").string();
        renameRefused = true;
        install("2.0", "3.0");
        renameRefused = false;
        ASSERT_EQ(asText(readFile(updates / "c0").value_or(Data())), newAssets.at("c0")) << "nothing had landed";
        const test::Immutable locked(updates / "sub");
        if (!locked.whyNot().empty()) GTEST_SKIP() << locked.whyNot();
        restart();
        ASSERT_EQ(test::recordsLeft().size(), 1U);
        save(saved / "cut");
    }

    /// Gives the record up, as the next start with `sub/` refused does.
    void giveUp() {
        const test::Immutable locked(updates / "sub");
        restart();
    }

    /// What differs between the storage and the version `version` made of `files`: empty when it holds them whole.
    std::string differences(const std::string& version, const Files& files) const {
        std::set<std::string> names{"pack/x", "pack/y/z"};
        for (const auto& [name, bytes] : files) {
            if (!name.ends_with(".zip")) names.insert(name);
        }
        std::string text = storedVersion() == version ? "" : "manifest " + storedVersion() + "; ";
        std::set<std::string> every;
        for (const std::string& other : kVersions)
            every.merge(namesOf(other));
        for (const std::string& name : every) {
            if (!names.contains(name) && std::filesystem::is_regular_file(updates / name)) text += name + " left; ";
        }
        for (const std::string& name : names) {
            const std::string wanted = files.contains(name) ? files.at(name) : version + ":" + name;
            if (asText(readFile(updates / name).value_or(Data())) != wanted) text += name + " not " + wanted + "; ";
        }
        return text;
    }
};

// A record given up once some of it had landed leaves the stored manifest, 2.0, over files of 3.0: the next update,
// to 3.0, to 4.0, which drops a file that only 3.0 lists, or to a 4.0 that sets a file that 3.0 changed back to 2.0's
// bytes, brings the storage wholly to that version, and the one after finds nothing of the record left to settle.
TEST_F(GivenUpTest, TheNextUpdateSettlesWhatARecordGivenUpInPartHadLanded) {
    Files reverted = newestAssets;
    reverted["c0"] = oldAssets.at("c0");
    const struct {
        std::string version;
        const Files& files;
    } cases[] = {{"3.0", newAssets}, {"4.0", newestAssets}, {"4.0", reverted}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.version + (&each.files == &reverted ? " with 2.0's c0" : ""));
        restore(saved / "cut");
        LogCapture log;
        giveUp();
        EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr(
                                    "the next update of the folder settles the names of them that had landed")));
        ASSERT_EQ(storedVersion(), "2.0");
        ASSERT_THAT(test::recordsLeft(), testing::IsEmpty());
        const Manifest stored(manifest("2.0", oldAssets));
        const Manifest wanted(manifest(each.version, each.files));
        EXPECT_EQ(Installation(updates, stored, wanted).run([](const UpdateReport&) {}, {}).code,
                  UpdateReport::Code::UpdateFinished);
        EXPECT_EQ(differences(each.version, each.files), "") << seen();
        EXPECT_THAT(FileTransaction::unsettledIn(updates), testing::IsEmpty());
        EXPECT_THAT(leftovers(), testing::IsEmpty());
    }
}

// Killed at any call of the start that gives the record up, or of the update after it, the next start and update
// leave 4.0 whole.
TEST_F(GivenUpTest, AKillWhereARecordIsGivenUpOrSettledLeavesItForTheNextUpdateToSettle) {
    if (!KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    const std::function<void()> steps[] = {[&] { giveUp(); }, [&] { install(storedVersion(), "4.0"); }};
    for (std::size_t step = 0; step < std::size(steps); ++step) {
        std::vector<std::string> broken;
        int points = 0;
        for (KillPoints::Outcome outcome = KillPoints::Outcome::Killed; outcome == KillPoints::Outcome::Killed;) {
            restore(saved / "cut");
            if (step == 1) giveUp();
            outcome = KillPoints::run(steps[step], ++points);
            giveUp();
            install(storedVersion(), "4.0");
            restart();
            if (!isWhole() || storedVersion() != "4.0" || !leftovers().empty()) {
                broken.push_back("killed at call " + std::to_string(points) + " of step " + std::to_string(step) +
                                 ": " + seen());
            }
        }
        EXPECT_GT(points, 5) << step;
        EXPECT_THAT(broken, testing::IsEmpty()) << broken.size() << " of " << points << " points";
    }
}

/// Takes the turn on a folder in a child process, and holds it until the child is killed.
class OtherProcess {
public:
    explicit OtherProcess(const std::filesystem::path& folder) {
        int held[2];
        if (pipe(held) != 0) return;
        if ((_child = fork()) == 0) {
            bool busy = false;
            FolderClaim claim(folder, "the other process's update", busy);
            const char done = claim.hold({}) == FolderClaim::Turn::Held ? 'h' : 'r';
            if (write(held[1], &done, 1) == 1) pause();
            _exit(1);
        }
        close(held[1]);
        char done = 0;
        _held = _child > 0 && read(held[0], &done, 1) == 1 && done == 'h';
        close(held[0]);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    ~OtherProcess() { kill(); }

    bool holds() const { return _held; }
    /// As the system ends a process, or a player does.
    void kill() {
        if (_child <= 0) return;
        ::kill(_child, SIGKILL);
        waitpid(std::exchange(_child, -1), nullptr, 0);
    }

private:
    pid_t _child = -1;
    bool _held = false;
};

using FolderClaimTest = FileFixture;

// Two processes of a game that update one storage take turns on it, whatever name each gives it: the second waits,
// with its line, until it can be stopped or the first is gone, however that one ends, here killed; a storage that
// cannot be a folder is refused with a line. The child takes its turn before this process has another thread.
TEST_F(FolderClaimTest, AnUpdateWaitsForOneThatAnotherProcessHasUnderWayUntilThatProcessEnds) {
    namespace fs = std::filesystem;
    const fs::path storage = root / "storage";
    fs::create_directory_symlink("storage", root / "link");  // Before the storage is made.
    OtherProcess other(root / "link");
    ASSERT_TRUE(other.holds());
    ASSERT_TRUE(fs::is_directory(storage));
    const std::string waits =
        "the update waits for an update of that folder that another process of the game has "
        "under way";
    LogCapture log;
    // Whether the line comes before the test runs out of patience.
    const auto heard = [&](const std::string& line) {
        std::vector<std::string> lines;
        for (const auto patience = std::chrono::steady_clock::now() + kPatience;
             std::ranges::find(lines, line) == lines.end(); std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
            if (std::chrono::steady_clock::now() > patience) return false;
            std::ranges::move(log.take(), std::back_inserter(lines));
        }
        return true;
    };
    const auto waitFor = [&](const std::function<void(std::stop_source&)>& meanwhile) {
        bool busy = false;
        FolderClaim claim(root / "." / "storage" / "", "the update", busy);
        EXPECT_FALSE(busy) << "no other update of this process is in the line";
        std::stop_source stop;
        std::jthread watch([&] { meanwhile(stop); });
        return claim.hold(stop.get_token());
    };
    EXPECT_EQ(waitFor([&](std::stop_source& stop) {
                  EXPECT_TRUE(heard(waits));
                  stop.request_stop();
              }),
              FolderClaim::Turn::Stopped);
    EXPECT_EQ(waitFor([&](std::stop_source&) {
                  EXPECT_TRUE(heard(waits));
                  other.kill();
              }),
              FolderClaim::Turn::Held);

    bool busy = false;
    FolderClaim onFile(put("file") + "/below", "the update into a file", busy);
    EXPECT_EQ(onFile.hold({}), FolderClaim::Turn::Refused);
    EXPECT_THAT(log.take(), testing::ElementsAre("the update into a file cannot take its turn on the folder: it cannot "
                                                 "be opened (Not a directory)"));
}

// A package whose landing fails after its record is committed, and cannot be finished since the game has put a file of
// its own where the package needs a folder: the start after finds it refused, and the update of the storage's manifest
// waits for it in that launch; the next start gives it up with a line, its version unstored, and the updates of that
// launch and every later one land. The package itself lands whole once the game's file has gone.
TEST_F(KilledUpdateTest, APackageThatCanNeverLandIsGivenUpAtTheSecondStartAndTheUpdatesOfItsStorageGoOn) {
    if (!KillPoints::canFailRenames()) GTEST_SKIP() << "this system lets no process fail the calls of its children";
    startAt2({"3.0"});
    const std::string package = put("package.zip", zipBytes({{"pa", "p2"}, {"pb", "p2"}, {"x/pc", "p2"}}));
    // As the package updater lands a package: its version with its files.
    const auto unpack = [&] {
        FileTransaction landing(updates, {{"package-version", "p2"}});
        return stageZip(package, landing).result == UnzipResult::Success && landing.commit();
    };
    const auto version = [] { return UserDefault::getInstance()->getStringForKey("package-version"); };
    // The rename that fails is the third that moves a file of the package into place.
    for (int point = 1;; ++point) {
        ASSERT_LT(point, 50) << "no rename left two files of the package in place";
        restore(saved / "2.0");
        int failed = 0;
        ASSERT_EQ(KillPoints::failRenames([&] { unpack(); }, point, KillPoints::Renames::Once, failed),
                  KillPoints::Outcome::Finished);
        if (contentOf(updates / "pa") + contentOf(updates / "pb") == "p2p2" &&
            !std::filesystem::exists(updates / "x/pc") && test::recordsLeft().size() == 1) {
            break;
        }
    }
    std::filesystem::remove_all(updates / "x");
    ASSERT_TRUE(replaceFile(updates / "x", asBytes("the game's")));

    const auto launch = [&](const std::string& to) {
        LogCapture log;
        restart();
        const UpdateReport report = install(storedVersion(), to);
        return std::pair(log.take(), report);
    };
    const auto [waited, waiting] = launch("3.0");
    EXPECT_THAT(waited, testing::Contains(testing::HasSubstr("as x/pc was refused its place")));
    EXPECT_EQ(waiting.code, UpdateReport::Code::UpdateFailed);
    EXPECT_EQ(waiting.message, "An earlier update has not landed yet; the next start lands it");
    EXPECT_EQ(storedVersion(), "2.0");
    const auto [gaveUp, landed] = launch("3.0");
    EXPECT_THAT(gaveUp, testing::Contains(testing::HasSubstr("records are given up: x/pc of " + updates.string())));
    EXPECT_EQ(landed.code, UpdateReport::Code::UpdateFinished);
    arrive("4.0");
    for (const std::string to : {"4.0", "4.0"}) {
        EXPECT_NE(launch(to).second.code, UpdateReport::Code::UpdateFailed) << to;
    }
    EXPECT_TRUE(isWhole() && storedVersion() == "4.0") << seen();
    EXPECT_THAT(leftovers(), testing::IsEmpty());
    EXPECT_EQ(version(), "");
    EXPECT_EQ(contentOf(updates / "x"), "the game's");

    // The package is refused its place, with a line, at every try while the game's file is there, and lands then.
    {
        LogCapture log;
        EXPECT_FALSE(unpack());
        EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("x/pc")));
    }
    EXPECT_THAT(leftovers(), testing::IsEmpty());
    std::filesystem::remove(updates / "x");
    EXPECT_TRUE(unpack());
    restart();
    EXPECT_EQ(contentOf(updates / "pa") + contentOf(updates / "pb") + contentOf(updates / "x/pc"), "p2p2p2");
    EXPECT_EQ(version(), "p2");
    EXPECT_TRUE(isWhole() && storedVersion() == "4.0") << seen();
    EXPECT_THAT(leftovers(), testing::IsEmpty());
}

// What the reader does not use is skipped as it is parsed, whether a member, the root or an asset that is refused:
// held, it cost some twenty times its text.
TEST(ManifestReading, AManifestCostsLittleBeyondItsTextWhateverItCarries) {
    const std::string digest(64, 'a');
    // The piece, ended by a comma, is repeated until the text holds 31 MiB.
    const auto filled = [](std::string head, const std::string& piece, const std::string& tail) {
        while (head.size() < (31 << 20)) {
            head += piece;
        }
        return head + tail;
    };
    const std::string asset = R"("a":{"sha256":")" + digest + R"(","numbers":[1,2],"compressed":true})";
    const struct {
        std::string text;
        Manifest::Assets assets;
    } cases[] = {
        {filled(R"({"version":"2","numbers":[)", "1,", R"(1],"assets":{)" + asset + "}}"), {{"a", {digest, true}}}},
        {filled("[", "1,", "1]"), {}},
        {filled(R"({"version":"2","assets":{)" + asset + ",", R"("b":1,)", R"("b":1}})"), {}},
    };
    for (const auto& each : cases) {
        std::string text = each.text;
        const std::size_t size = text.size();
        const long before = residentKib("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // From here the peak is measured afresh.
        const auto manifest = makeRef<Manifest>(std::move(text));
        const long grown = residentKib("VmHWM") - before;

        EXPECT_EQ(manifest->isLoaded(), !each.assets.empty()) << manifest->getRefusal();
        EXPECT_EQ(manifest->getAssets(), each.assets);
        EXPECT_EQ(manifest->getText().size(), size);
        EXPECT_LT(grown * 1024, static_cast<long>(size / 4)) << grown << " KiB";
    }
}

TEST_F(ManifestTest, MissingAndHostileManifestsAreRefused) {
    EXPECT_EQ(run(), "1");
    for (const std::string name : {"../a", "/tmp/a", "x/../../a", "./.update/manifest.json", ""}) {
        publish("2", {{name, "x"}});
        EXPECT_EQ(run(), "2") << name;
    }
    // Two assets at one path, however spelt, or one where another needs a folder: which landed would depend on the
    // order of the writes.
    for (const Files& files : std::vector<Files>{{{"a", "1"}, {"./a", "2"}},
                                                 {{"b/c", "1"}, {"b//c", "2"}},
                                                 {{"b/c", "1"}, {"b/./c", "1"}},
                                                 {{"b", "1"}, {"b/c", "2"}},
                                                 {{"b", "1"}, {"./b/c/d.zip", zipBytes({{"e", "2"}})}}}) {
        publish("2", files);
        server.takeRequests();
        EXPECT_EQ(run(), "2") << files.begin()->first;
        EXPECT_EQ(server.takeRequests(), "/version /manifest ");
    }
    const std::string asset = R"({"sha256":")" + digestOfText("x") + R"("})";
    server.put("/manifest", R"({"version":"2","assets":{"a":)" + asset + R"(,"a":)" + asset + "}}");
    EXPECT_EQ(run(), "2");
    server.put("/manifest", R"({"version":"2","assets":{"a":{"sha256":"../../a"}}})");
    EXPECT_EQ(run(), "2");
    EXPECT_EQ(manager->getRemoteManifest(), nullptr);
    writeFile("bundled.json", "{");
    launch();
    EXPECT_EQ(run(), "0");
}

}  // namespace
}  // namespace engine::test
