#include "engine/foundation/files/FileTransaction.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <random>
#include <set>

#include "engine/foundation/Log.h"
#include "engine/foundation/compression/ZipExtraction.h"
#include "engine/foundation/files/AppFolders.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/foundation/files/RecordOrder.h"
#include "engine/foundation/files/RecordSeal.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/FoldingFolder.h"
#include "tests/support/Immutable.h"
#include "tests/support/KillPoints.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Patience.h"
#include "tests/support/Records.h"
#include "tests/support/ZipBytes.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSetSize = 60;

class FileTransactionTest : public test::FileFixture {
protected:
    /// An archive of a whole set of files, each of which names its version.
    std::string versionSet(int version) const {
        std::map<std::string, std::string> files;
        for (int index = 0; index < kSetSize; ++index) {
            files.emplace("set/" + std::to_string(index), std::to_string(version) + std::string(20000, 'x'));
        }
        return put("v" + std::to_string(version) + ".zip", test::zipBytes(files));
    }

    /// The versions that the set in `out` holds; "none" for a file that is missing.
    std::set<std::string> versionsHeld() const {
        std::set<std::string> versions;
        for (int index = 0; index < kSetSize; ++index) {
            const std::string content = contentOf(out / "set" / std::to_string(index));
            versions.insert(content.empty() ? "none" : content.substr(0, content.find('x')));
        }
        return versions;
    }

    /// What a kill would leave besides the set: staging folders, records and their locks.
    std::vector<std::string> leftoverNames() const {
        std::vector<std::string> names = test::recordsLeft();
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(out, ignored)) {
            if (entry.path().filename() != "set") names.push_back(entry.path().filename());
        }
        return names;
    }
    std::size_t leftovers() const { return leftoverNames().size(); }

    /// Runs `update` in a child process, killed after `delay` unless it ends first. Answers whether it ended itself.
    static bool runKilled(const std::function<void()>& update, Clock::duration delay) {
        const pid_t child = fork();
        if (child == 0) {
            update();
            _exit(0);
        }
        const Clock::time_point deadline = Clock::now() + delay;
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(child, &status, WNOHANG) == child) return true;
        }
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return false;
    }

    /// What the client does at its start, before any script runs.
    static void restart() {
        FileTransaction::finishInterrupted();
        AppFolders::current().removeAbandonedDrafts(FileTransaction::isAbandonedStaging);
    }

    /// A record, under `name`: as a transaction of this installation writes it, with its seal, or as another writer
    /// would plant it.
    struct Planted {
        std::string name;
        fs::path folder;
        fs::path staging;
        std::vector<std::string> files;
        std::vector<std::string> removals = {};
        int sequence = 0;
        std::string version = "9";
        bool sealed = true;
    };
    static void putRecord(const Planted& record) {
        const auto texts = [](const std::vector<std::string>& names) {
            ValueVector values;
            for (const std::string& name : names)
                values.emplace_back(name);
            return Value(std::move(values));
        };
        const fs::path path = FileTransaction::recordFolder() / (record.name + ".plist");
        const auto named = [&](const fs::path& folder) {
            return Value(folder.lexically_relative(FileTransaction::recordFolder()).string());
        };
        const std::string text =
            serializePropertyList({{"folder", named(record.folder)},
                                   {"staging", named(record.staging)},
                                   {"committed", Value(true)},
                                   {"sequence", Value(record.sequence)},
                                   {"files", texts(record.files)},
                                   {"removals", texts(record.removals)},
                                   {"settings", Value(ValueMap{{"version", Value(record.version)}})}});
        fs::create_directories(FileTransaction::recordFolder());
        ASSERT_TRUE(replaceFile(path, asBytes(record.sealed ? RecordSeal::sealed(path, text) : text)));
    }

    /// A record of `folder` under `name`, with each file staged as `content`.
    static void putStaged(const std::string& name, const fs::path& folder,
                          const std::map<std::string, std::string>& files, int sequence,
                          const std::string& version = "9", const std::vector<std::string>& removals = {}) {
        const fs::path staging = folder / (".staging-" + name);
        std::vector<std::string> names;
        for (const auto& [file, content] : files) {
            fs::create_directories((staging / file).parent_path());
            ASSERT_TRUE(replaceFile(staging / file, asBytes(content)));
            names.push_back(file);
        }
        putRecord({.name = name,
                   .folder = folder,
                   .staging = staging,
                   .files = names,
                   .removals = removals,
                   .sequence = sequence,
                   .version = version});
    }

    static std::string finishLogged() {
        std::string log;
        const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
        FileTransaction::finishInterrupted();
        setLogSink(previous);
        return log;
    }

    const fs::path out = root / "out";
};

TEST_F(FileTransactionTest, AKilledUpdateIsSeenWholeOrNotAtAllAfterTheNextStart) {
    fs::create_directories(out);
    ASSERT_EQ(extractZip(versionSet(0), out / "").result, UnzipResult::Success);
    UserDefault::getInstance()->setStringForKey("version", "0");
    UserDefault::getInstance()->flush();

    const std::string archives[] = {versionSet(1), versionSet(2)};
    // As the updater does it: the version lands with the files.
    const auto update = [&](int version) {
        FileTransaction transaction(out, {{"version", std::to_string(version)}});
        if (stageZip(archives[version - 1], transaction).result == UnzipResult::Success) transaction.commit();
    };
    const Clock::time_point began = Clock::now();
    ASSERT_TRUE(runKilled([&] { update(1); }, test::kPatience));
    restart();
    UserDefault::destroyInstance();
    ASSERT_EQ(UserDefault::getInstance()->getStringForKey("version"), "1");

    // The kills fall at random within the time that an update takes; the range follows the machine's pace, so that
    // some fall before the record reaches the disk and some after.
    Clock::duration range = (Clock::now() - began) * 6 / 5;
    std::mt19937 random(38);
    int mixed = 0;
    int unrecorded = 0;
    std::map<bool, int> landed;
    int streak = 0;
    bool streakIsNew = false;
    for (int round = 0; round < 400 && (landed[false] < 5 || landed[true] < 5); ++round) {
        const std::string before = UserDefault::getInstance()->getStringForKey("version");
        const int next = before == "1" ? 2 : 1;
        const auto delay = std::uniform_int_distribution<Clock::rep>(0, range.count())(random);
        runKilled(
            round % 2 ? std::function<void()>([&] { update(next); })
                      : [&] { extractZip(archives[next - 1], out / ""); },
            Clock::duration(delay));
        restart();
        UserDefault::destroyInstance();
        const std::set<std::string> held = versionsHeld();
        mixed += held.size() > 1;
        if (round % 2) {
            unrecorded += held != std::set{UserDefault::getInstance()->getStringForKey("version")};
        } else if (held == std::set{std::to_string(next)}) {
            // The plain unpack records nothing; the version goes along with what the set now holds.
            UserDefault::getInstance()->setStringForKey("version", std::to_string(next));
            UserDefault::getInstance()->flush();
        }
        EXPECT_THAT(leftoverNames(), testing::IsEmpty()) << round;

        const bool isNew = held == std::set{std::to_string(next)};
        ++landed[isNew];
        streak = isNew == streakIsNew ? streak + 1 : 1;
        streakIsNew = isNew;
        if (streak == 10) {
            range = isNew ? range * 2 / 3 : range * 3 / 2;
            streak = 0;
        }
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(unrecorded, 0);
    EXPECT_GE(landed[false], 5);
    EXPECT_GE(landed[true], 5);
}

TEST_F(FileTransactionTest, AFailedOrStoppedUnpackLeavesTheOldSetAndNothingElse) {
    fs::create_directories(out);
    ASSERT_EQ(extractZip(versionSet(0), out / "").result, UnzipResult::Success);
    std::string damaged = test::zipBytes({{"set/0", "1"}, {"set/1", std::string(5000, '1')}, {"set/2", "1"}});
    damaged[damaged.find("set/1") + 6] ^= 1;
    EXPECT_NE(extractZip(put("damaged.zip", damaged), out / "").result, UnzipResult::Success);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(extractZip(versionSet(1), out / "", {}, stop.get_token()).result, UnzipResult::Stopped);
    EXPECT_EQ(versionsHeld(), std::set<std::string>{"0"});
    EXPECT_EQ(leftovers(), 0u);
    // Stopped once every file is staged, as a process that leaves then stops it.
    FileTransaction transaction(out);
    ASSERT_EQ(stageZip(versionSet(1), transaction).result, UnzipResult::Success);
    EXPECT_FALSE(transaction.commit(stop.get_token()));
    EXPECT_EQ(versionsHeld(), std::set<std::string>{"0"});
}

TEST_F(FileTransactionTest, AnUnpackLooksAtEachFolderOnceRatherThanForEachFileInIt) {
    if (!test::KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    if (const std::string why = test::KillPoints::whyNoThreads(); !why.empty()) GTEST_SKIP() << why;
    // Far below the root, where each look at a whole path would walk every level: the bound is what an unpack needs
    // for each file, whatever its depth.
    fs::path deep = out;
    for (int level = 0; level < 8; ++level)
        deep /= "level" + std::to_string(level);
    fs::create_directories(deep);
    constexpr int kFiles = 1000;
    std::map<std::string, std::string> files;
    for (int index = 0; index < kFiles; ++index)
        files.emplace("part" + std::to_string(index % 10) + "/file" + std::to_string(index), "x");
    const std::string archive = put("many.zip", test::zipBytes(files));
    const std::vector<std::vector<long>> groups{test::KillPoints::looks()};
    const auto counted = test::KillPoints::countCalls(
        [&] {
            if (extractZip(archive, deep / "").result != UnzipResult::Success) _exit(1);
        },
        groups);
    ASSERT_TRUE(counted);
    EXPECT_EQ(contentOf(deep / "part3" / "file993"), "x");
    EXPECT_LE(counted->front(), 40 * kFiles);
}

TEST_F(FileTransactionTest, ALinkPutOnTheWayOfStagedFilesIsFoundWhenTheyLand) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(FileTransaction::recordFolder());
    for (const fs::path& target : {elsewhere, FileTransaction::recordFolder()}) {
        fs::remove_all(out);
        fs::create_directories(out / "d");
        FileTransaction transaction(out);
        for (const std::string name : {"d/a", "d/b"}) {
            const std::optional<fs::path> staged = transaction.stage(name);
            ASSERT_TRUE(staged);
            ASSERT_TRUE(replaceFile(*staged, asBytes("new")));
        }
        // Once every folder of the files has been looked at, as a script or another program may do it.
        fs::remove(out / "d");
        fs::create_directory_symlink(target, out / "d");
        EXPECT_FALSE(transaction.commit()) << target;
        EXPECT_FALSE(fs::exists(target / "a")) << target;
        EXPECT_FALSE(fs::exists(target / "b")) << target;
    }
}

TEST_F(FileTransactionTest, ADamagedRecordIsRemovedAndSaidSo) {
    fs::create_directories(FileTransaction::recordFolder());
    put(FileTransaction::recordFolder() / "999999999-1-1.plist", "<plist><dict><key>folder</key>");
    std::string log;
    const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
    FileTransaction::finishInterrupted();
    setLogSink(previous);
    EXPECT_THAT(log, testing::HasSubstr("999999999-1-1.plist of files that were landing is damaged"));
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, AnInterruptedRecordIsFinishedWhateverProcessNowHasItsNumber) {
    // The process that wrote the record is gone, and its number now belongs to another that runs: after a restart of
    // the machine, say.
    const pid_t other = fork();
    if (other == 0) {
        pause();
        _exit(0);
    }
    const std::string name = std::to_string(other) + "-1-1";
    const fs::path staging = out / (".staging-" + name);
    fs::create_directories(staging / "set");
    for (const std::string file : {"0", "1"})
        ASSERT_TRUE(replaceFile(staging / "set" / file, asBytes("2x")));
    putRecord({.name = name, .folder = out, .staging = staging, .files = {"set/0", "set/1"}});
    FileTransaction::finishInterrupted();
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(contentOf(out / "set/0") + contentOf(out / "set/1"), "2x2x");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "9");
    EXPECT_EQ(leftovers(), 0u);
}

TEST_F(FileTransactionTest, ATransactionThatARunningProcessHasUnderWayIsLeftAlone) {
    fs::create_directories(out);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        FileTransaction transaction(out);
        const std::optional<fs::path> staged = transaction.stage("a");
        const bool open = staged && replaceFile(*staged, asBytes("new"));
        (void)!write(ready[1], open ? "y" : "n", 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(answer, 'y');
    FileTransaction::finishInterrupted();
    EXPECT_EQ(leftovers(), 3u);  // Its record, its lock and its staging folder.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    FileTransaction::finishInterrupted();
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_FALSE(fs::exists(out / "a"));
}

TEST_F(FileTransactionTest, ARecordThatLeadsOutOfItsOwnStagingFolderIsRefusedAndMovesNothing) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere / ".staging-9-9-9");
    ASSERT_TRUE(replaceFile(elsewhere / "victim", asBytes("mine")));
    ASSERT_TRUE(replaceFile(elsewhere / ".staging-9-9-9" / "victim", asBytes("mine")));
    fs::create_directories(out);
    fs::create_directory_symlink(elsewhere, out / ".staging-1-1-1");
    fs::create_directories(out / ".staging-4-4-4");
    fs::create_directory_symlink(elsewhere, out / ".staging-4-4-4" / "in");
    const struct {
        std::string name;
        fs::path folder;
        fs::path staging;
        std::string file;
    } records[] = {
        {"1-1-1", out, out / ".staging-1-1-1", "victim"},              // A staging folder that is a link.
        {"2-2-2", elsewhere, elsewhere / ".staging-9-9-9", "victim"},  // The staging folder of another record.
        {"4-4-4", out, out / ".staging-4-4-4", "in/victim"},           // A link on the way inside the staging folder.
    };
    for (const auto& record : records) {
        putRecord({.name = record.name, .folder = record.folder, .staging = record.staging, .files = {record.file}});
        const std::string log = finishLogged();
        EXPECT_THAT(log, testing::HasSubstr(record.name)) << record.name;
        EXPECT_EQ(contentOf(elsewhere / "victim"), "mine") << record.name;
        EXPECT_EQ(contentOf(elsewhere / ".staging-9-9-9" / "victim"), "mine") << record.name;
        EXPECT_FALSE(fs::exists(out / "victim")) << record.name;
        EXPECT_FALSE(fs::exists(out / "in" / "victim")) << record.name;
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "") << record.name;
    }
}

TEST_F(FileTransactionTest, AnEntryThatAFolderStandsInTheWayOfIsRefusedBeforeAnyFileLands) {
    fs::create_directories(out / "set" / "1");
    ASSERT_EQ(extractZip(put("first.zip", test::zipBytes({{"set/0", "0"}})), out / "").result, UnzipResult::Success);
    const UnzipOutcome outcome =
        extractZip(put("next.zip", test::zipBytes({{"set/0", "1"}, {"set/1", "1"}})), out / "");
    EXPECT_EQ(outcome.result, UnzipResult::FileNotWritten);
    EXPECT_EQ(contentOf(out / "set/0"), "0");
    EXPECT_TRUE(fs::is_directory(out / "set" / "1"));
    EXPECT_EQ(leftovers(), 0u);
    EXPECT_EQ(finishLogged(), "");
}

TEST_F(FileTransactionTest, AFileForAFolderThatTheProcessMayNotAddToIsRefusedBeforeAnyFileLands) {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(extractZip(put("first.zip", test::zipBytes({{"set/0", "0"}})), out / "").result, UnzipResult::Success);
    const std::string next = put("next.zip", test::zipBytes({{"set/0", "1"}, {"locked/1", "1"}}));
    fs::create_directories(FileTransaction::recordFolder());
    fs::create_directories(out / "locked");
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // Root may add to any folder, so the unpack runs as another user, to whom all but the locked folder belong.
        fs::permissions(root, fs::perms{0755});
        for (const auto& entry : fs::recursive_directory_iterator(root))
            ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(lchown(root.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(lchown((out / "locked").c_str(), 0, 0), 0);
    }
    fs::permissions(out / "locked", fs::perms{0555});
    const pid_t child = fork();
    if (child == 0) {
        if (asRoot && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(255);
        test::LogCapture log;
        const UnzipResult result = extractZip(next, out / "").result;
        const std::string line = (out / "locked/1").string() + " is not written: no file can be made in " +
                                 (out / "locked").string() + " (Permission denied)";
        _exit(std::ranges::count(log.take(), line) == 1 ? static_cast<int>(result) : 254);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(UnzipResult::FileNotCreated));
    EXPECT_EQ(contentOf(out / "set/0"), "0");
    EXPECT_TRUE(fs::is_empty(out / "locked"));
    EXPECT_EQ(leftoverNames(), std::vector<std::string>{"locked"});
    fs::permissions(out / "locked", fs::perms{0755});
}

// A start that finds the place of a file or a removal of a record refused, by a folder that may not change or by a file
// that another writer has put in a folder that the record empties, lands nothing of the record, the files that tell
// what the others make up no more than the rest, and lands it whole once the place is free.
TEST_F(FileTransactionTest, ARecordThatAStartCannotPutWhollyInPlaceLandsNothingUntilItCan) {
    const std::vector<std::string> old = {"d1/a1", "d1/old", "top", "gone", "x/inner", "x/more", "manifest"};
    const struct {
        bool immutable;  ///< The folder d1 may not change; otherwise another writer has put a file in x.
        std::map<std::string, std::string> files;
        std::vector<std::string> removals;
        std::string refused;
        std::string cause;
    } cases[] = {
        {false, {{"x", "3"}, {"top", "3"}, {"manifest", "3"}}, {"x/inner", "x/more", "gone"}, "x", "x/theirs"},
        {true,
         {{"d1/a1", "3"}, {"d1/new1", "3"}, {"top", "3"}, {"manifest", "3"}},
         {"gone"},
         "d1/a1",
         "Operation not permitted"},
        {true, {{"top", "3"}, {"manifest", "3"}}, {"d1/old", "gone"}, "d1/old", "Operation not permitted"},
    };
    int sequence = 0;  // Numbers are never given twice.
    for (const auto& [immutable, files, removals, refused, cause] : cases) {
        SCOPED_TRACE(refused);
        UserDefault::getInstance()->setStringForKey("version", "");
        fs::remove_all(out);
        for (const std::string& name : old)
            put(out / name, "2");
        putStaged("1-1-1", out, files, ++sequence, "3", removals);
        std::optional<test::Immutable> locked;
        if (immutable && !locked.emplace(out / "d1").whyNot().empty()) GTEST_SKIP() << locked->whyNot();
        if (!immutable) put(out / "x/theirs", "theirs");
        test::LogCapture log;
        restart();
        for (const std::string& name : old)
            EXPECT_EQ(contentOf(out / name), "2") << name;
        EXPECT_FALSE(fs::exists(out / "d1/new1"));
        EXPECT_THAT(test::recordsLeft(), testing::SizeIs(1));
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "");
        const std::vector<std::string> lines = log.take();
        EXPECT_THAT(lines, testing::Contains(testing::HasSubstr(cause)));
        EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("as " + refused + " was refused its place")));

        locked.reset();
        fs::remove(out / "x/theirs");
        restart();
        for (const auto& [name, content] : files)
            EXPECT_EQ(contentOf(out / name), "3") << name;
        for (const std::string& name : removals)
            EXPECT_FALSE(fs::exists(out / name)) << name;
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "3");
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    }
}

// A record that two starts in a row cannot land, because the same place of it is refused, would hold back every later
// landing of its folder for ever: the second start gives it up with a line, stores nothing of it, and lands what waited
// for it. A place that is free at one start between, or another one refused, gives it a start more.
TEST_F(FileTransactionTest, ARecordRefusedTheSamePlaceAtTwoStartsInARowIsGivenUpAndTheLaterOnesLand) {
    fs::create_directories(out / "x");
    put(out / "x/theirs", "theirs");
    put(out / "y", "theirs");
    putStaged("1-1-1", out, {{"kept", "3"}, {"x", "3"}, {"y/in", "3"}}, 1, "3");
    putStaged("2-2-2", out, {{"later", "4"}}, 2, "4");
    const fs::path staging = out / ".staging-1-1-1";
    test::LogCapture log;
    restart();
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("as x was refused its place")));
    // The one refused changes: it is another obstacle, which may yet go.
    fs::remove_all(out / "x");
    restart();
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("as y/in was refused its place")));
    EXPECT_TRUE(fs::exists(staging / "kept"));
    EXPECT_THAT(test::recordsLeft(), testing::SizeIs(2));
    restart();
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("1-1-1.plist records are given up: y/in of " +
                                                                 out.string() + " was refused its place")));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(out / "kept"));
    EXPECT_EQ(contentOf(out / "y"), "theirs");
    EXPECT_EQ(contentOf(out / "later"), "4");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    restart();
    EXPECT_THAT(log.take(), testing::IsEmpty());
}

// Given up is let go: put back with its staging folder, as a restored copy of the support folder with the documents
// puts it back, it does nothing but go, even with nothing in its way any more and no later record passed since.
TEST_F(FileTransactionTest, AGivenUpRecordPutBackWithItsStagingFolderIsLetGo) {
    put(out / "y", "theirs");
    putStaged("1-1-1", out, {{"kept", "3"}, {"y/in", "3"}}, 1, "3");
    const fs::path staging = out / ".staging-1-1-1";
    const fs::path record = FileTransaction::recordFolder() / "1-1-1.plist";
    const fs::path aside = root / "aside";
    fs::create_directories(aside);
    fs::copy(staging, aside / "staging", fs::copy_options::recursive);
    fs::copy_file(record, aside / "record");
    restart();
    restart();
    ASSERT_THAT(test::recordsLeft(), testing::IsEmpty());
    fs::remove(out / "y");
    fs::copy(aside / "staging", staging, fs::copy_options::recursive);
    fs::copy_file(aside / "record", record);
    test::LogCapture log;
    restart();
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("has landed or been let go before")));
    EXPECT_FALSE(fs::exists(out / "kept"));
    EXPECT_FALSE(fs::exists(out / "y"));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    // The numbers go on past it.
    {
        FileTransaction next(out, {{"version", "4"}});
        put(*next.stage("kept"), "4");
        ASSERT_TRUE(next.commit());
    }
    fs::copy(aside / "staging", staging, fs::copy_options::recursive);
    fs::copy_file(aside / "record", record);
    restart();
    EXPECT_EQ(contentOf(out / "kept"), "4");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4");
}

// The record that a kill leaves once the order has passed it goes without a line; only one put back says so.
TEST_F(FileTransactionTest, ARecordThatAKillLeftOnceTheOrderPassedItGoesWithoutALine) {
    if (!test::KillPoints::isAvailable()) GTEST_SKIP() << "this system lets no process trace its children";
    if (const std::string why = test::KillPoints::whyNoThreads(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(out);
    const auto update = [&] {
        FileTransaction transaction(out);
        const std::optional<fs::path> staged = transaction.stage("m");
        if (!staged || !replaceFile(*staged, asBytes("new")) || !transaction.commit()) _exit(1);
    };
    for (int point = 1;; ++point) {
        const test::KillPoints::Outcome outcome = test::KillPoints::run(update, point);
        ASSERT_NE(outcome, test::KillPoints::Outcome::Failed) << point;
        EXPECT_THAT(finishLogged(), testing::Not(testing::HasSubstr("let go before"))) << point;
        AppFolders::current().removeAbandonedDrafts(FileTransaction::isAbandonedStaging);
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty()) << point;
        if (outcome == test::KillPoints::Outcome::Finished) break;
    }
}

// A record that lands an earlier one of its folder first carries that one's settings, which a start stores even where
// it gives up the record itself: the earlier files landed, and the next update goes on from their version.
TEST_F(FileTransactionTest, AGivenUpRecordLeavesStoredTheSettingsOfTheEarlierOnesThatItLanded) {
    put(out / "d1/old", "2");
    putStaged("1-1-1", out, {{"a", "3"}}, 1, "3");
    std::optional<test::Immutable> locked;
    if (!locked.emplace(out / "d1").whyNot().empty()) GTEST_SKIP() << locked->whyNot();
    {
        FileTransaction later(out, {{"later", "4"}});
        put(*later.stage("b"), "4");
        ASSERT_TRUE(later.stageRemoval("d1/old"));
        EXPECT_FALSE(later.commit());
    }
    EXPECT_EQ(contentOf(out / "a"), "3");
    restart();
    restart();
    EXPECT_EQ(contentOf(out / "d1/old") + " " + contentOf(out / "a"), "2 3");
    EXPECT_FALSE(fs::exists(out / "b"));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "3");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("later"), "");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, ATransactionThatCannotOpenSaysWhyAndLeavesNothing) {
    // A folder whose own path fits the system's limit, where that of a staging folder inside it does not.
    fs::path deep = fs::canonical(root);
    while (deep.native().size() < PATH_MAX - 20)
        deep /= std::string(std::min<std::size_t>(200, PATH_MAX - 20 - deep.native().size()), 'd');
    fs::create_directories(deep);
    fs::create_directories(FileTransaction::recordFolder());
    const struct {
        fs::path folder;
        std::string cause;
    } cases[] = {
        {out / "missing", "it is not a folder"},
        {deep, "cannot be made"},
    };
    for (const auto& [folder, cause] : cases) {
        test::LogCapture log;
        const FileTransaction transaction(folder);
        EXPECT_FALSE(transaction.isOpen());
        EXPECT_THAT(log.take(),
                    testing::Contains(testing::AllOf(testing::HasSubstr("files cannot land in " + folder.string()),
                                                     testing::HasSubstr(cause))))
            << cause;
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    }
}

TEST_F(FileTransactionTest, ARecordWhoseLandedFileIsGoneIsLetGoOnceAndNothingMoreOfItLands) {
    // The record's first file had landed when a later landing removed it; its second is still staged.
    const std::string name = "999999999-1-1";
    putStaged(name, out, {{"set/1", "2x"}}, 1);
    putRecord({.name = name, .folder = out, .staging = out / (".staging-" + name), .files = {"set/0", "set/1"}});
    fs::create_directories(out / "set");
    ASSERT_TRUE(replaceFile(out / "set/1", asBytes("3x")));
    EXPECT_THAT(finishLogged(), testing::HasSubstr("set/0 of " + out.string() + " is neither staged nor in place"));
    EXPECT_EQ(contentOf(out / "set/1"), "3x");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "");
    EXPECT_EQ(leftoverNames(), std::vector<std::string>{});
    EXPECT_EQ(finishLogged(), "");
}

TEST_F(FileTransactionTest, ARecordThatThisInstallationDidNotWriteOrThatActsOutsideItsFolderIsLetGoWhole) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::create_directories(out / "set");
    fs::create_directory_symlink(elsewhere, out / "set" / "out");
    const std::string name = "9-9-9";
    const fs::path staging = out / (".staging-" + name);
    const struct {
        Planted record;
        std::string says;
    } cases[] = {
        // As an archive unpacked into the support folder would plant it.
        {{.name = name,
          .folder = elsewhere,
          .staging = elsewhere / (".staging-" + name),
          .files = {},
          .removals = {"victim"},
          .sealed = false},
         "is damaged or was not written by this installation"},
        {{.name = name, .folder = out, .staging = staging, .files = {"set/0"}, .removals = {"../elsewhere/victim"}},
         "names a file outside its folder"},
        {{.name = name, .folder = out, .staging = staging, .files = {"set/0", "set/out/victim"}},
         "names a file outside its folder"},
        {{.name = name, .folder = out, .staging = staging, .files = {"set/0", "../victim"}},
         "names a file outside its folder"},
    };
    for (const auto& [record, says] : cases) {
        ASSERT_TRUE(replaceFile(elsewhere / "victim", asBytes("mine")));
        fs::create_directories(staging / "set/out");
        ASSERT_TRUE(replaceFile(staging / "set/0", asBytes("2x")));
        ASSERT_TRUE(replaceFile(staging / "set/out/victim", asBytes("2x")));
        putRecord(record);
        EXPECT_THAT(finishLogged(), testing::HasSubstr("record " + (FileTransaction::recordFolder() / name).string() +
                                                       ".plist of files that were landing " + says))
            << says;
        restart();
        EXPECT_EQ(contentOf(elsewhere / "victim"), "mine") << says;
        EXPECT_FALSE(fs::exists(out / "set/0")) << says;
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "") << says;
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty()) << says;
        EXPECT_EQ(fs::exists(staging), !record.sealed) << says;
        fs::remove_all(staging);
    }
    // A record whose seal or text another writer changed, as one sealed with another installation's key.
    const fs::path path = FileTransaction::recordFolder() / (name + ".plist");
    for (const auto& change : std::initializer_list<std::function<void(std::string&)>>{
             [](std::string& bytes) { bytes[0] = bytes[0] == '0' ? '1' : '0'; },
             [](std::string& bytes) { bytes.replace(bytes.find("set/0"), 5, "set/1"); }}) {
        putStaged(name, out, {{"set/0", "2x"}, {"set/1", "2x"}}, 1);
        std::string bytes = contentOf(path);
        change(bytes);
        ASSERT_TRUE(replaceFile(path, asBytes(bytes)));
        EXPECT_THAT(finishLogged(), testing::HasSubstr(name + ".plist of files that were landing is damaged"));
        EXPECT_FALSE(fs::exists(out / "set/0") || fs::exists(out / "set/1"));
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "");
        fs::remove_all(staging);
    }
    // A record moved to another name, where it would name the staging folder of another transaction.
    putStaged(name, out, {{"set/0", "2x"}}, 1);
    fs::rename(FileTransaction::recordFolder() / (name + ".plist"), FileTransaction::recordFolder() / "8-8-8.plist");
    EXPECT_THAT(finishLogged(), testing::HasSubstr("8-8-8.plist of files that were landing is damaged"));
    EXPECT_FALSE(fs::exists(out / "set/0"));
}

TEST_F(FileTransactionTest, AKeyThatIsNoKeyIsReplacedOrLeavesTransactionsUnwrittenWithALine) {
    // Each case in folders of its own, whose key no transaction of this process has read yet.
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> put;
        bool lands;
    };
    const Case cases[] = {
        {"a file of another size", [](const fs::path& key) { ASSERT_TRUE(replaceFile(key, asBytes("short"))); }, true},
        {"a link", [&](const fs::path& key) { fs::create_symlink(root / "elsewhere-key", key); }, true},
        {"a folder", [](const fs::path& key) { fs::create_directories(key / "in"); }, false},
    };
    for (const Case& each : cases) {
        AppFolders::setCurrent(AppFolders::below(root / each.what, bundle));
        const fs::path storage = AppFolders::current().documents / "update";
        fs::create_directories(storage);
        fs::create_directories(FileTransaction::recordFolder());
        each.put(FileTransaction::recordFolder() / "key");
        test::LogCapture log;
        {
            FileTransaction transaction(storage);
            const std::optional<fs::path> staged = transaction.stage("m");
            EXPECT_EQ(staged && replaceFile(*staged, asBytes("2")) && transaction.commit(), each.lands) << each.what;
        }
        EXPECT_EQ(contentOf(storage / "m"), each.lands ? "2" : "") << each.what;
        const std::vector<std::string> lines = log.take();
        EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("is damaged, and a new one is made"))) << each.what;
        if (each.lands) {
            struct stat status {};
            ASSERT_EQ(lstat((FileTransaction::recordFolder() / "key").c_str(), &status), 0);
            EXPECT_TRUE(S_ISREG(status.st_mode) && (status.st_mode & 0777) == 0600) << each.what;
            EXPECT_FALSE(fs::exists(root / "elsewhere-key")) << each.what;
        } else {
            EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("no key for the records in"))) << each.what;
        }
        restart();
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty()) << each.what;
    }
}

TEST_F(FileTransactionTest, AnArchiveThatHoldsARecordChangesNothingAtTheNextStart) {
    const fs::path support = AppFolders::current().support;
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_TRUE(replaceFile(elsewhere / "victim", asBytes("mine")));
    const fs::path staging = elsewhere / ".staging-9-9-9";
    const std::string record = serializePropertyList({{"folder", Value(elsewhere.string())},
                                                      {"staging", Value(staging.string())},
                                                      {"committed", Value(true)},
                                                      {"removals", Value(ValueVector{Value("victim")})},
                                                      {"settings", Value(ValueMap{{"version", Value("9")}})}});
    fs::create_directories(out);
    { const FileTransaction first(out); }  // The folder of records and its key are there already.
    extractZip(put("planted.zip", test::zipBytes({{".file-transactions/9-9-9.plist", record},
                                                  {".file-transactions/key", std::string(32, 'k')}})),
               support.string() + "/");
    restart();
    EXPECT_EQ(contentOf(elsewhere / "victim"), "mine");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, CommittedRecordsOfOneFolderLandInTheOrderOfTheirCommits) {
    const fs::path other = root / "other";
    fs::create_directories(out);
    fs::create_directories(other);
    // Whatever the order in which the folder lists them. Numbers are never given twice.
    int sequence = 0;
    for (const auto& [first, second] : {std::pair{"1-1-1", "2-2-2"}, std::pair{"2-2-2", "1-1-1"}}) {
        putStaged(first, out, {{"m", "3"}, {"only3", "3"}}, ++sequence, "3");
        putStaged(second, out, {{"m", "4"}}, ++sequence, "4");
        restart();
        EXPECT_EQ(contentOf(out / "m") + contentOf(out / "only3"), "43") << first;
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4") << first;
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
    }
    // One that cannot land yet holds back those of its folder committed after it, and no other.
    fs::create_directories(out / "blocked/in");
    putStaged("1-1-1", out, {{"m", "5"}, {"blocked", "5"}}, ++sequence, "5");
    putStaged("2-2-2", other, {{"m", "5"}}, ++sequence, "5");
    putStaged("3-3-3", out, {{"m", "6"}}, ++sequence, "6");
    EXPECT_THAT(finishLogged(),
                testing::HasSubstr("3-3-3.plist records wait for an earlier record of " + out.string()));
    EXPECT_EQ(contentOf(out / "m") + contentOf(other / "m"), "45");
    fs::remove_all(out / "blocked");
    restart();
    EXPECT_EQ(contentOf(out / "m") + contentOf(out / "blocked"), "65");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "6");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, ARecordMovedWithTheFoldersOfItsGameLandsWhereTheyAreNow) {
    AppFolders::setCurrent(AppFolders::below(root / "game", bundle));
    const fs::path storage = AppFolders::current().documents / "update";
    fs::create_directories(storage);
    putStaged("1-1-1", storage, {{"m", "2"}}, 1);
    fs::rename(root / "game", root / "moved");
    AppFolders::setCurrent(AppFolders::below(root / "moved", bundle));
    restart();
    EXPECT_EQ(contentOf(AppFolders::current().documents / "update/m"), "2");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, ARecordLeftBehindLandsBeforeTheNextTransactionOfItsFolder) {
    fs::create_directories(out / "blocked/in");
    putStaged("1-1-1", out, {{"m", "3"}, {"old", "3"}, {"blocked", "3"}}, 1, "3");
    const auto update = [&](const std::string& content) {
        FileTransaction transaction(out);
        const std::optional<fs::path> staged = transaction.stage("m");
        return staged && replaceFile(*staged, asBytes(content)) && transaction.commit();
    };
    // While the earlier record cannot land, a later one waits with it.
    test::LogCapture log;
    EXPECT_FALSE(update("4"));
    EXPECT_THAT(log.take(),
                testing::Contains(testing::HasSubstr("have not all landed, so what lands in " + out.string())));
    EXPECT_FALSE(fs::exists(out / "m"));
    fs::remove_all(out / "blocked");
    EXPECT_TRUE(update("5"));
    EXPECT_EQ(contentOf(out / "m") + contentOf(out / "old"), "53");
    // Its setting goes on with the next record of the folder, as that one may land before a start could store it.
    EXPECT_THAT(test::recordsLeft(), testing::SizeIs(1));
    restart();
    EXPECT_EQ(contentOf(out / "m") + contentOf(out / "old"), "53");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "3");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

TEST_F(FileTransactionTest, TheSettingOfARecordThatLandedNeverGoesOnPastALaterOneThatCannotLandYet) {
    fs::create_directories(out / "blocked/in");
    putStaged("1-1-1", out, {{"m", "3"}}, 1, "3");
    putStaged("2-2-2", out, {{"m", "4"}, {"blocked", "4"}}, 2, "4");
    {
        FileTransaction transaction(out);
        const std::optional<fs::path> staged = transaction.stage("n");
        ASSERT_TRUE(staged && replaceFile(*staged, asBytes("5")));
        EXPECT_FALSE(transaction.commit());
    }
    fs::remove_all(out / "blocked");
    restart();
    EXPECT_EQ(contentOf(out / "m") + contentOf(out / "n"), "45");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

// A record that has landed, copied aside while its landing was cut, and put back once a later record of its folder has
// landed, as a restored copy of the support folder puts it back over documents that have moved on, does nothing but
// go, with a line: its removal would take the file that the later one brought back, and its setting would go back. So
// it goes whether the folder of records holds the order that has passed it, none, as an earlier build leaves it, or
// the order as it was when the record was copied, as its staging folder is gone; and by the order that has passed it
// where its staging folder is put back with it, as a restore of the files that are missing puts both back.
TEST_F(FileTransactionTest, ARecordPutBackAfterALaterOneOfItsFolderLandedIsLetGoWithALineAndDoesNothing) {
    const fs::path aside = root / "aside";
    const fs::path order = FileTransaction::recordFolder() / RecordOrder::kName;
    enum class Order { Passed, None, AsCopied, PassedWithStaging };
    for (const Order kept : {Order::Passed, Order::None, Order::AsCopied, Order::PassedWithStaging}) {
        SCOPED_TRACE(static_cast<int>(kept));
        fs::remove_all(out);
        fs::remove_all(aside);
        fs::create_directories(out);
        fs::create_directories(aside);
        ASSERT_TRUE(replaceFile(out / "a5", asBytes("2")));
        // With a setting, the record stays as it was committed until the start stores the setting: a copy of it is
        // what a cut at any step of its landing leaves.
        const auto update = [&](const std::string& version) {
            FileTransaction transaction(out, {{"version", version}});
            const std::optional<fs::path> staged = transaction.stage("m");
            EXPECT_TRUE(staged && replaceFile(*staged, asBytes(version)));
            if (version == "3") {
                EXPECT_TRUE(transaction.stageRemoval("a5"));
            } else {
                const std::optional<fs::path> back = transaction.stage("a5");
                EXPECT_TRUE(back && replaceFile(*back, asBytes(version)));
            }
            EXPECT_TRUE(transaction.commit());
            return transaction.record();
        };
        const fs::path three = update("3");
        const fs::path staging = out / (".staging-" + three.stem().string());
        fs::copy_file(three, aside / three.filename());
        fs::copy(staging, aside / staging.filename(), fs::copy_options::recursive);
        if (fs::exists(order)) fs::copy_file(order, aside / order.filename());
        restart();
        ASSERT_EQ(UserDefault::getInstance()->getStringForKey("version"), "3");
        ASSERT_FALSE(fs::exists(out / "a5"));
        // The later record's number follows that of the record gone before it, or the start would let it go unstored.
        update("4");
        restart();
        ASSERT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4");
        ASSERT_EQ(contentOf(out / "m") + contentOf(out / "a5"), "44");

        fs::copy_file(aside / three.filename(), three);
        if (kept == Order::None || kept == Order::AsCopied) fs::remove(order);
        if (kept == Order::AsCopied && fs::exists(aside / order.filename())) {
            fs::copy_file(aside / order.filename(), order);
        }
        if (kept == Order::PassedWithStaging)
            fs::copy(aside / staging.filename(), staging, fs::copy_options::recursive);
        EXPECT_THAT(finishLogged(), testing::HasSubstr(three.string()));
        restart();
        EXPECT_EQ(contentOf(out / "m") + contentOf(out / "a5"), "44");
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "4");
        EXPECT_THAT(leftoverNames(), testing::UnorderedElementsAre("m", "a5"));
    }
}

// While a record of one folder waits, those of another land past it: the order keeps the last of that folder, so that
// one of them put back is let go all the same, and it keeps the one that waits from being taken for one that has
// passed.
TEST_F(FileTransactionTest, ARecordPutBackWhileOneOfAnotherFolderWaitsIsLetGoAndTheOneThatWaitsLandsLater) {
    const fs::path other = root / "other";
    fs::create_directories(out);
    fs::create_directories(other);
    ASSERT_TRUE(replaceFile(out / "a5", asBytes("2")));
    putStaged("1-1-1", other, {{"m", "1"}, {"blocked", "1"}}, 1, "1");
    fs::create_directories(other / "blocked/in");
    const auto update = [&](const std::string& version) {
        FileTransaction transaction(out, {{"out", version}});
        const std::optional<fs::path> staged = transaction.stage("m");
        EXPECT_TRUE(staged && replaceFile(*staged, asBytes(version)));
        const std::optional<fs::path> back = version == "3" ? std::nullopt : transaction.stage("a5");
        EXPECT_TRUE(version == "3" ? transaction.stageRemoval("a5") : back && replaceFile(*back, asBytes(version)));
        EXPECT_TRUE(transaction.commit());
        return transaction.record();
    };
    const fs::path three = update("3");
    const fs::path staging = out / (".staging-" + three.stem().string());
    const fs::path aside = root / "aside";
    fs::copy(staging, aside, fs::copy_options::recursive);
    const std::string copy = contentOf(three);
    restart();
    ASSERT_EQ(UserDefault::getInstance()->getStringForKey("out"), "3");
    // The start after lands the one that waits, and then what comes after it in the order. The record comes back with
    // its staging folder, so that only the order tells it.
    update("4");
    ASSERT_TRUE(replaceFile(three, asBytes(copy)));
    fs::copy(aside, staging, fs::copy_options::recursive);
    fs::remove_all(other / "blocked");
    EXPECT_THAT(finishLogged(), testing::HasSubstr(three.string()));
    restart();
    EXPECT_EQ(contentOf(out / "m") + contentOf(out / "a5"), "44");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("out"), "4");
    EXPECT_EQ(contentOf(other / "m") + contentOf(other / "blocked"), "11");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), "1");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

// The order is sealed as the records are: one that another writer changed, or a link or a folder at its name, counts as
// none, with a line, and the records that wait land as they stand; the record that passes next writes it afresh in its
// place, never through the link.
TEST_F(FileTransactionTest, AnOrderThatIsDamagedOrNoFileCountsAsNoneWithALineAndIsWrittenAfresh) {
    const fs::path order = FileTransaction::recordFolder() / RecordOrder::kName;
    const fs::path elsewhere = root / "elsewhere";
    ASSERT_TRUE(replaceFile(elsewhere, asBytes("mine")));
    fs::create_directories(out);
    ASSERT_EQ(extractZip(put("first.zip", test::zipBytes({{"m", "0"}})), out / "").result, UnzipResult::Success);
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"changed",
         [&] {
             std::string bytes = contentOf(order);
             bytes[0] = bytes[0] == '0' ? '1' : '0';
             ASSERT_TRUE(replaceFile(order, asBytes(bytes)));
         }},
        {"a link", [&] { fs::remove(order), fs::create_symlink(elsewhere, order); }},
        {"a folder", [&] { fs::remove(order), fs::create_directories(order / "in"); }},
    };
    int round = 0;
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(order)));
        const std::string version = std::to_string(++round);
        {
            FileTransaction transaction(out, {{"version", version}});
            const std::optional<fs::path> staged = transaction.stage("m");
            ASSERT_TRUE(staged && replaceFile(*staged, asBytes(version)));
            ASSERT_TRUE(transaction.commit());
        }
        damage();
        EXPECT_THAT(finishLogged(), testing::HasSubstr("the order of the records in " +
                                                       FileTransaction::recordFolder().string() + " is damaged"));
        EXPECT_EQ(contentOf(out / "m"), version);
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("version"), version);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(order)));
        EXPECT_EQ(contentOf(elsewhere), "mine");
        EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
        EXPECT_EQ(finishLogged(), "");
    }
}

TEST_F(FileTransactionTest, AStartRemovesTheStagingFoldersThatNoRecordNames) {
    const fs::path updates = AppFolders::current().documents / "update";
    fs::create_directories(updates / ".staging-12-1-7/set");
    ASSERT_TRUE(replaceFile(updates / ".staging-12-1-7/set/0", asBytes("2x")));
    fs::create_directories(updates / ".staging-of-the-game");  // Not a name that a transaction gives.
    const FileTransaction underWay(updates);
    ASSERT_TRUE(underWay.isOpen());
    restart();
    EXPECT_FALSE(fs::exists(updates / ".staging-12-1-7"));
    EXPECT_TRUE(fs::exists(updates / ".staging-of-the-game"));
    EXPECT_TRUE(fs::exists(updates / (".staging-" + underWay.record().stem().string())));
}

TEST_F(FileTransactionTest, FilesLandAtWhatTheLinksInTheFolderLeadToKeepTheirModesAndNeverReplaceAPipe) {
    fs::create_directories(out);
    ASSERT_TRUE(replaceFile(out / "kept-mode", asBytes("1")));
    fs::permissions(out / "kept-mode", fs::perms(0640));
    ASSERT_TRUE(replaceFile(out / "target", asBytes("1")));
    fs::create_symlink("target", out / "link");
    ASSERT_EQ(mkfifo((out / "pipe").c_str(), 0600), 0);

    const auto unpack = [&](const std::map<std::string, std::string>& files) {
        return extractZip(put("update.zip", test::zipBytes(files)), out / "").result;
    };
    EXPECT_EQ(unpack({{"kept-mode", "2"}, {"link", "2"}}), UnzipResult::Success);
    EXPECT_EQ(fs::status(out / "kept-mode").permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_symlink(out / "link"));
    EXPECT_EQ(contentOf(out / "target"), "2");

    test::LogCapture log;
    EXPECT_EQ(unpack({{"kept-mode", "3"}, {"pipe", "3"}}), UnzipResult::FileNotCreated);
    EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr((out / "pipe").string() + " is not replaced")));
    EXPECT_EQ(contentOf(out / "kept-mode"), "2");
    EXPECT_TRUE(fs::is_fifo(out / "pipe"));
    EXPECT_EQ(leftovers(), 4u);  // The files and the pipe themselves.
}

TEST_F(FileTransactionTest, RemovalsLandWithTheFilesAndTakeOnlyFilesAndLinks) {
    fs::create_directories(out / "folder");
    for (const std::string name : {"old", "target"})
        ASSERT_TRUE(replaceFile(out / name, asBytes("1")));
    fs::create_symlink("target", out / "link");
    ASSERT_EQ(mkfifo((out / "pipe").c_str(), 0600), 0);
    {
        FileTransaction transaction(out);
        const std::optional<fs::path> staged = transaction.stage("new");
        ASSERT_TRUE(staged && replaceFile(*staged, asBytes("2")));
        for (const std::string name : {"old", "link", "pipe", "folder", "missing"})
            EXPECT_TRUE(transaction.stageRemoval(name)) << name;
        // A path takes one file, however its name is spelt, and a file that lands is not removed with it.
        for (const std::string name : {"new", "./new", "new/", ".//new"}) {
            EXPECT_FALSE(transaction.stageRemoval(name)) << name;
            EXPECT_FALSE(transaction.stage(name)) << name;
        }
        EXPECT_FALSE(transaction.stageRemoval("../outside"));
        EXPECT_TRUE(fs::exists(out / "old"));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_FALSE(fs::exists(out / "old"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(out / "link")));
    EXPECT_EQ(contentOf(out / "target") + contentOf(out / "new"), "12");
    EXPECT_TRUE(fs::is_fifo(out / "pipe"));
    EXPECT_TRUE(fs::is_directory(out / "folder"));
    EXPECT_EQ(leftovers(), 4u);  // The new file, the target, the pipe and the folder.
}

TEST_F(FileTransactionTest, AFolderThatItsRemovalsEmptyGivesWayToAFileOfItsNameAndOneThatHoldsMoreStaysWithALine) {
    const std::vector<std::string> owned = {"x/a", "x/link", "x/sub/b", "x/sub/deeper/c"};
    enum class Kind { Nothing, File, Pipe, Folder, LinkToFolder };
    const struct {
        Kind kind;
        std::string kept;     ///< What the folder holds that no removal names.
        std::string removal;  ///< One more removal, on whose way it stands.
    } cases[] = {
        {Kind::Nothing, "", ""},
        {Kind::File, "x/sub/unlisted", ""},
        {Kind::Pipe, "x/pipe", ""},
        {Kind::Folder, "x/sub/empty", ""},
        // Only a folder goes for being on the way of a removal: a file there, or a link to a folder elsewhere, stays,
        // and the folder with it.
        {Kind::File, "x/file", "x/file/b"},
        {Kind::LinkToFolder, "x/elsewhere", "x/elsewhere/b"},
    };
    for (const auto& [kind, kept, removal] : cases) {
        SCOPED_TRACE(kept);
        const bool lands = kind == Kind::Nothing;
        fs::remove_all(out);
        for (const std::string& name : owned) {
            fs::create_directories((out / name).parent_path());
            if (name != "x/link") {
                ASSERT_TRUE(replaceFile(out / name, asBytes("old")));
            }
        }
        fs::create_symlink("a", out / "x/link");
        if (kind == Kind::File) {
            ASSERT_TRUE(replaceFile(out / kept, asBytes("mine")));
        } else if (kind == Kind::Pipe) {
            ASSERT_EQ(mkfifo((out / kept).c_str(), 0600), 0);
        } else if (kind == Kind::Folder) {
            fs::create_directories(out / kept);
        } else if (kind == Kind::LinkToFolder) {
            fs::create_directories(out / "other");
            ASSERT_TRUE(replaceFile(out / "other/b", asBytes("old")));
            fs::create_directory_symlink("../other", out / kept);
        }
        test::LogCapture log;
        {
            FileTransaction transaction(out);
            for (const std::string& name : owned)
                ASSERT_TRUE(transaction.stageRemoval(name)) << name;
            if (!removal.empty()) {
                ASSERT_TRUE(transaction.stageRemoval(removal));
            }
            EXPECT_EQ(transaction.holdsFolder("x"), !lands);
            const std::optional<fs::path> staged = transaction.stage("x");
            ASSERT_EQ(staged.has_value(), lands);
            if (staged) {
                ASSERT_TRUE(replaceFile(*staged, asBytes("new")));
                ASSERT_TRUE(transaction.commit());
            }
        }
        if (lands) {
            EXPECT_EQ(contentOf(out / "x"), "new");
            EXPECT_EQ(leftovers(), 1u);
        } else {
            EXPECT_THAT(log.take(), testing::Contains(testing::AllOf(testing::HasSubstr((out / "x").string()),
                                                                     testing::HasSubstr((out / kept).string()))));
            EXPECT_EQ(contentOf(out / "x/a"), "old");
            EXPECT_TRUE(fs::exists(fs::symlink_status(out / kept)));
            EXPECT_EQ(leftovers(), kind == Kind::LinkToFolder ? 2u : 1u);  // The folder, and the one linked to.
            if (kind == Kind::LinkToFolder) {
                EXPECT_EQ(contentOf(out / "other/b"), "old");
            }
        }
    }
}

// Where the folder takes two names for one, as a memory card does, the file that goes under one and the file that lands
// under the other are one file, which is replaced: a start that lands the record again, as one after a kill before its
// settings were stored does, leaves the new file. The folding folder is served over FUSE by the test itself.
TEST_F(FileTransactionTest, AnOldFileUnderANameThatTheFolderTakesForANewOnesIsReplacedByIt) {
    const test::FoldingFolder folding;
    if (folding.path().empty()) GTEST_SKIP() << folding.whyNot();
    const fs::path folder = folding.path();
    ASSERT_TRUE(replaceFile(folder / "Readme.txt", asBytes("old")));
    {
        FileTransaction transaction(folder, {{"version", "2"}});
        ASSERT_TRUE(transaction.stageRemoval("Readme.txt"));
        const std::optional<fs::path> staged = transaction.stage("README.txt");
        ASSERT_TRUE(staged && replaceFile(*staged, asBytes("new")));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_EQ(contentOf(folder / "README.txt"), "new");
    restart();
    EXPECT_EQ(contentOf(folder / "readme.txt"), "new");
    EXPECT_THAT(test::recordsLeft(), testing::IsEmpty());
}

}  // namespace
}  // namespace engine
