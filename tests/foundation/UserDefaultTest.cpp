/*
 * Checks the store of user settings against real files and folders. Tests set values, drop the
 * instance and read again, so that what they find comes from the disk; others first replace or
 * damage the file, or put a folder, a pipe, a socket or a link in its place. They cover the move
 * of keys out of the older XML file, recovery from damage, copies saved from another thread, and
 * saves that are refused or killed. Three tests use a child process for an exit, another user or a
 * kill, and the parent then looks at what is left on the disk.
 */
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <future>
#include <random>
#include <ranges>
#include <tuple>

#include "engine/foundation/ListBound.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/files/PropertyList.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RepeatedText.h"

namespace engine {
namespace {

class UserDefaultTest : public test::FileFixture {
protected:
    static UserDefault& store() { return *UserDefault::getInstance(); }
    // Stands for ending and starting the game. Unsaved settings have to be on the disk when this
    // returns, and the next store() loads them afresh. An instance with nothing unsaved must not
    // write here, because tests change the file first and restart afterwards.
    static void restart() { UserDefault::destroyInstance(); }
};

TEST_F(UserDefaultTest, ValuesSurviveARestartExactly) {
    // Compared for equality, so the written text needs enough digits to give back the same number:
    // 0.1 + 0.2 must not come back as 0.3, nor the smallest denormal as 0.
    for (const double number : {0.1 + 0.2, -1e-7, DBL_MAX, DBL_TRUE_MIN, 1e15 + 0.5, double{INFINITY}}) {
        store().setDoubleForKey("double", number);
        restart();
        EXPECT_EQ(store().getDoubleForKey("double"), number);
    }
    // Each text serves as key and as value. XML readers turn a bare \r into \n, and \x01 and \xFF
    // cannot stand in XML text as they are, so the store has to encode them.
    for (const char* text : {"", "  ", " <a> &amp; ]]> \r\n\t", "é\x01\xFF"}) {
        store().setStringForKey(text, text);
        restart();
        EXPECT_EQ(store().getStringForKey(text, "missing"), text);
    }
    store().setIntegerForKey("int", INT_MIN);
    store().setFloatForKey("float", 0.1f);
    store().setBoolForKey("bool", false);
    restart();
    EXPECT_EQ(store().getIntegerForKey("int"), INT_MIN);
    EXPECT_EQ(store().getFloatForKey("float"), 0.1f);
    // The default is true, so a false answer proves that the stored value was found.
    EXPECT_FALSE(store().getBoolForKey("bool", true));
    EXPECT_EQ(store().getIntegerForKey("missing", 3), 3);
}

TEST_F(UserDefaultTest, GettersConvertBetweenTypes) {
    store().setIntegerForKey("k", 7);
    EXPECT_EQ(store().getStringForKey("k"), "7");
    EXPECT_TRUE(store().getBoolForKey("k"));
    // Read as an integer, the text gives its whole part, 12; read as a double, it keeps all its
    // digits.
    store().setStringForKey("k", "12.123456789");
    EXPECT_EQ(store().getIntegerForKey("k"), 12);
    EXPECT_EQ(store().getDoubleForKey("k"), 12.123456789);
    for (const auto& [text, truth] : {std::pair{"true", true}, {"1", true}, {"no", false}, {"", false}}) {
        store().setStringForKey("k", text);
        EXPECT_EQ(store().getBoolForKey("k"), truth) << text;
    }
}

TEST_F(UserDefaultTest, MovesKeysOutOfTheOldXmlFile) {
    const std::string xml = put(UserDefault::getXMLFilePath(),
                                "<r><a>true</a><one>1</one><b>12</b><blank/><set>old</set><set>older</set></r>");
    // Reading is enough to move a key: right after it, with no flush, a is gone from the XML file
    // and present in the property list.
    EXPECT_TRUE(store().getBoolForKey("a"));
    EXPECT_THAT(contentOf(xml), testing::Not(testing::HasSubstr("<a>")));
    EXPECT_THAT(contentOf(root / "preferences/UserDefault.plist"), testing::HasSubstr("<key>a</key>"));

    // In the XML file only the word true means true, so 1 reads as false here, although a text of
    // 1 in the store itself reads as true.
    EXPECT_FALSE(store().getBoolForKey("one", true));
    EXPECT_EQ(store().getIntegerForKey("b"), 12);
    // An element without text counts as no value, so the default comes back.
    EXPECT_EQ(store().getIntegerForKey("blank", 4), 4);
    // The key stands twice in the XML file. The file is still there after the new value is set and
    // gone after the next read, and neither old text may take the place of the new one.
    store().setStringForKey("set", "new");
    EXPECT_TRUE(UserDefault::isXMLFileExist());
    EXPECT_EQ(store().getStringForKey("set"), "new");
    EXPECT_FALSE(UserDefault::isXMLFileExist());
    EXPECT_EQ(store().getIntegerForKey("b"), 12);
}

TEST_F(UserDefaultTest, AnOldXmlFileWithAnElementOfTooManyAttributesIsLeftAsItIsWithALine) {
    // One attribute above the bound on the root makes the reader refuse the whole file, so b is
    // not found either.
    const std::string text = "<r" + test::repeated(" a='1'", ListBound::kMostXmlAttributes + 1) + "><b>12</b></r>";
    const std::string xml = put(UserDefault::getXMLFilePath(), text);
    test::LogCapture log;
    EXPECT_EQ(store().getIntegerForKey("b", 4), 4);
    // The second read gives the default again but must not log again: one line is expected for
    // both.
    EXPECT_EQ(store().getIntegerForKey("b", 4), 4);
    EXPECT_THAT(log.take(), testing::ElementsAre("User defaults: refused \"" + xml +
                                                 "\": an element has more than 1024 attributes"));
    EXPECT_EQ(contentOf(xml), text);
}

TEST_F(UserDefaultTest, AKeyStaysInTheXmlFileWhileTheStoreCannotBeSaved) {
    // A plain file where the folder belongs keeps the store from being saved.
    put(root / "preferences", "a file in the way");
    const std::string xml = put(UserDefault::getXMLFilePath(), "<r><b>12</b></r>");
    EXPECT_EQ(store().getIntegerForKey("b"), 12);
    // The value is handed out but stays in the XML file, as it would otherwise be lost with the
    // process.
    EXPECT_EQ(contentOf(xml), "<r><b>12</b></r>");
}

TEST_F(UserDefaultTest, SettingAKeyOfTheXmlFileRemovesItThereOnlyOnceTheStoreHoldsIt) {
    put(root / "preferences", "a file in the way");
    const std::string xml = put(UserDefault::getXMLFilePath(), "<r><b>12</b><c>3</c></r>");
    // The save fails, so 13 exists in memory only and the XML file must keep its 12.
    store().setIntegerForKey("b", 13);
    EXPECT_EQ(contentOf(xml), "<r><b>12</b><c>3</c></r>");
    std::filesystem::remove(root / "preferences");
    // With the folder's place free again the save succeeds, and only then does b leave the XML
    // file; c was not asked for and stays.
    store().setIntegerForKey("b", 14);
    EXPECT_THAT(contentOf(xml),
                testing::AllOf(testing::Not(testing::HasSubstr("<b>")), testing::HasSubstr("<c>3</c>")));
    restart();
    EXPECT_EQ(store().getIntegerForKey("b"), 14);
}

TEST_F(UserDefaultTest, ADamagedStoreIsKeptAsideSaidAndRecoveredAsFarAsItReads) {
    const std::filesystem::path file = root / "preferences/UserDefault.plist";
    for (int key = 0; key < 50; ++key)
        store().setIntegerForKey("key" + std::to_string(key), key);
    restart();
    const std::string sound = contentOf(file);
    std::vector<std::string> keys;  // In the file's order.
    // Steps from one opening tag to the next. The 5 is the length of <key>, so a name runs from at
    // + 5 up to the following <.
    for (std::size_t at = 0; (at = sound.find("<key>", at)) != std::string::npos; at += 5) {
        keys.push_back(sound.substr(at + 5, sound.find('<', at + 5) - at - 5));
    }
    ASSERT_EQ(keys.size(), 50u);
    // The stored values are 0 to 49, so -1 can only mean that the key was not found.
    const auto isFound = [&](const std::string& key) { return store().getIntegerForKey(key, -1) != -1; };
    std::string log;
    const LogSink previous = setLogSink([&](std::string_view line) { log += line; });
    // The file is written before the restart, so the next read loads the damaged text. The newest
    // damage is kept byte for byte under the plain .damaged name.
    const auto damageAndRead = [&](const std::string& damaged) {
        log.clear();
        put(file, damaged);
        restart();
        EXPECT_TRUE(isFound(keys.front()));
        EXPECT_THAT(log, testing::HasSubstr("damaged"));
        EXPECT_EQ(contentOf(file.string() + ".damaged"), damaged);
    };

    // With the tail cut, every key but the last is found, and the store is whole again at once.
    damageAndRead(sound.substr(0, sound.size() - 40));
    EXPECT_TRUE(isFound(keys[48]));
    EXPECT_FALSE(isFound(keys[49]));
    restart();
    EXPECT_TRUE(isFound(keys[48]));
    // Damage in the middle keeps what lies before it and what follows it; the copy of the earlier damage stays.
    std::string broken = sound;
    // The < after the name keeps a key such as key3 from matching key30. The replacement is as
    // long as the tag, so nothing else in the file moves.
    broken.replace(broken.find("<key>" + keys[30] + "<"), 5, "<kex>");
    damageAndRead(broken);
    EXPECT_TRUE(isFound(keys[29]));
    EXPECT_FALSE(isFound(keys[30]));
    EXPECT_TRUE(isFound(keys[31]) && isFound(keys[49]));
    // The copy of the first damage has moved on to .damaged.1 to make room for the second.
    EXPECT_EQ(contentOf(file.string() + ".damaged.1"), sound.substr(0, sound.size() - 40));

    log.clear();
    // An empty file counts as damaged too and is not taken for a store without settings.
    put(file, "");
    restart();
    EXPECT_FALSE(isFound(keys[29]));
    EXPECT_THAT(log, testing::HasSubstr("damaged"));
    // The sink writes to the local log, so the previous one goes back before that string ends.
    setLogSink(previous);
}

TEST_F(UserDefaultTest, RandomDamageLosesOnlyTheSettingsThatItTouches) {
    const std::filesystem::path file = root / "preferences/UserDefault.plist";
    for (int key = 0; key < 50; ++key)
        store().setIntegerForKey("key" + std::to_string(key), key);
    restart();
    const std::string sound = contentOf(file);
    // A fixed seed, so that the same damage comes up on every run.
    std::mt19937 random(38);
    const LogSink previous = setLogSink([](std::string_view) {});
    for (int round = 0; round < 40; ++round) {
        // Keeps the 100 overwritten bytes inside the file: the first 200 are left alone, and at
        // least the last 100.
        const std::size_t at = std::uniform_int_distribution<std::size_t>(200, sound.size() - 200)(random);
        std::string damaged = sound;
        for (std::size_t offset = 0; offset < 100; ++offset)
            damaged[at + offset] = static_cast<char>(std::uniform_int_distribution(0, 255)(random));
        put(file, damaged);
        restart();
        // A setting is whole when nothing from the line break before its key to the end of its value was touched.
        for (int key = 0; key < 50; ++key) {
            const std::string value = "<integer>" + std::to_string(key) + "</integer>";
            const std::size_t start = sound.find("\n\t<key>key" + std::to_string(key) + "</key>");
            const std::size_t end = sound.find(value, start) + value.size();
            // Two half-open ranges overlap when each starts before the other ends; the damage
            // covers at up to at + 99.
            const bool touched = start < at + 100 && at < end;
            if (!touched) {
                EXPECT_EQ(store().getIntegerForKey("key" + std::to_string(key), -1), key) << round;
            }
        }
        // Key and value of a one-digit setting take at least 37 bytes, so touching five settings
        // would need 1 + 3 * 37 + 1 = 113. The 100 damaged bytes reach into four at most, which
        // leaves 46 of 50.
        EXPECT_GE(std::ranges::count_if(
                      std::views::iota(0, 50),
                      [](int key) { return store().getIntegerForKey("key" + std::to_string(key), -1) == key; }),
                  46);
    }
    setLogSink(previous);
    // Each damaged copy is kept, up to a bound.
    std::size_t copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "preferences"))
        copies += entry.path().filename().string().starts_with("UserDefault.plist.damaged");
    // Forty damaged files were loaded, and only eight copies remain.
    EXPECT_EQ(copies, 8u);
}

TEST_F(UserDefaultTest, SavesAtExit) {
    // The statement runs in a child process that exits without a flush. The parent has not used
    // its store yet, so its first read below takes what the child left on the disk.
    EXPECT_EXIT((store().setIntegerForKey("k", 5), std::exit(0)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(store().getIntegerForKey("k"), 5);
}

// Another thread writes a copy while the store goes on, and no copy takes the place of a newer one on the disk.
TEST_F(UserDefaultTest, ASnapshotIsWrittenOnAnotherThreadAndNeverOverNewerSettings) {
    // Reads the file past the store, so it shows what was saved and not what is in memory. A file
    // that is missing or holds no map counts as 0.
    const auto onDisk = [&] {
        const Value stored = parsePropertyList(readFile(root / "preferences/UserDefault.plist").value_or(Data()));
        return stored.getType() == Value::Type::MAP ? valueAt(stored.asValueMap(), "k").asInt() : 0;
    };
    store().setIntegerForKey("k", 1);
    const UserDefault::Snapshot first = store().snapshot();
    store().setIntegerForKey("k", 2);
    const UserDefault::Snapshot second = store().snapshot();
    store().setIntegerForKey("k", 3);
    // The second copy was taken when k was 2, so that is what it writes, though the store is at 3
    // by now.
    EXPECT_TRUE(std::async(std::launch::async, [&] { return second.save(); }).get());
    EXPECT_EQ(onDisk(), 2);
    // The older copy answers true without writing its 1, since something newer is already on the
    // disk.
    EXPECT_TRUE(first.save());
    EXPECT_EQ(onDisk(), 2);
    // Saving a copy must not mark the later change as saved, or this flush would leave 2 on the
    // disk.
    store().flush();
    EXPECT_EQ(onDisk(), 3);

    // A copy that cannot be written leaves the settings for the next flush.
    std::filesystem::rename(root / "preferences", root / "aside");
    put(root / "preferences", "a file in the way");
    store().setIntegerForKey("k", 4);
    EXPECT_FALSE(store().snapshot().save());
    std::filesystem::remove(root / "preferences");
    std::filesystem::rename(root / "aside", root / "preferences");
    EXPECT_EQ(onDisk(), 3);
    store().flush();
    EXPECT_EQ(onDisk(), 4);
}

TEST_F(UserDefaultTest, AStoreKeptElsewhereThroughALinkIsSavedThereWithItsMode) {
    const std::filesystem::path kept = root / "synced/settings.plist";
    const std::filesystem::path link = AppFolders::current().preferences / "UserDefault.plist";
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::create_directories(link.parent_path());
    // The linked file gets a setting of its own first; finding old at the end proves that it was
    // read through the link and not just overwritten.
    ASSERT_TRUE(replaceFile(kept, asBytes(serializePropertyList({{"old", Value(1)}}))));
    std::filesystem::permissions(kept, std::filesystem::perms{0640});
    std::filesystem::create_symlink(kept, link);

    store().setIntegerForKey("new", 2);
    restart();
    // A save that put a new file at the link's own path would turn the link into a plain file and
    // leave the linked one behind.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::status(kept).permissions(), std::filesystem::perms{0640});
    EXPECT_EQ(std::pair(store().getIntegerForKey("old"), store().getIntegerForKey("new")), std::pair(1, 2));
}

TEST_F(UserDefaultTest, APipeInTheStoresPlaceStaysThereAndIsNeverReplaced) {
    const std::filesystem::path kept = AppFolders::current().preferences / "UserDefault.plist";
    const std::filesystem::path pipe = root / "elsewhere/pipe";
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::create_directories(pipe.parent_path());
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a store
    // that read it like a file would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const bool throughALink : {false, true}) {
        // Drops the instance of the round before while its pipe is still in place. Left alive past
        // the removal, it could save k into the free path, and making the next pipe would fail.
        restart();
        std::filesystem::remove(kept);
        if (throughALink) {
            std::filesystem::create_symlink(pipe, kept);
        } else {
            ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0);
        }
        test::LogCapture log;
        store().setIntegerForKey("k", 1);
        store().flush();
        EXPECT_THAT(log.take(), testing::Contains(testing::HasSubstr("are not read: it is a device or a named pipe")));
        // A check for a pipe follows links, so for the link itself the test has to ask whether it
        // is still one.
        EXPECT_EQ(throughALink ? std::filesystem::is_symlink(kept) : std::filesystem::is_fifo(kept), true);
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
        EXPECT_FALSE(std::filesystem::exists(kept.string() + ".damaged"));
    }
}

TEST_F(UserDefaultTest, AFolderOrASocketInTheStoresPlaceStaysThereAndRefusesTheSaves) {
    const std::filesystem::path kept = AppFolders::current().preferences / "UserDefault.plist";
    std::filesystem::create_directories(kept.parent_path());
    // The file inside shows whether the folder was removed or replaced at some point and not just
    // found again.
    const auto makeFolder = [&] { put(kept / "inside", "kept"); };
    const auto makeSocket = [&] {
        const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{.sun_family = AF_UNIX};
        // Strictly less, because the path needs a terminating zero as well; the initializer has
        // already zeroed the bytes behind the copied name.
        ASSERT_LT(kept.native().size(), sizeof address.sun_path);
        kept.native().copy(address.sun_path, kept.native().size());
        // Binding creates the socket's entry in the file system, and closing the descriptor does
        // not remove it.
        ASSERT_EQ(bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(socketDescriptor);
    };
    const struct {
        std::function<void()> make;
        const char* what;
        std::filesystem::file_type type;
    } cases[] = {{makeFolder, "a folder", std::filesystem::file_type::directory},
                 {makeSocket, "a socket", std::filesystem::file_type::socket}};
    for (const auto& [make, what, type] : cases) {
        restart();
        std::filesystem::remove_all(kept);
        make();
        test::LogCapture log;
        store().setIntegerForKey("k", 1);
        store().flush();
        // The load and the save each give one line, in this order; the flush after the set must
        // not repeat the second.
        EXPECT_THAT(log.take(), testing::ElementsAre("the user defaults in " + kept.string() + " are not read: it is " +
                                                         what + ", which saves are not written over",
                                                     kept.string() + " is not written: it is " + what));
        EXPECT_EQ(std::filesystem::symlink_status(kept).type(), type) << what;
        EXPECT_FALSE(std::filesystem::exists(kept.string() + ".damaged")) << what;
    }
    // The last round left a socket and an instance that could not save. The instance goes first,
    // before the path is cleared for a folder.
    restart();
    std::filesystem::remove(kept);
    makeFolder();
    store().setIntegerForKey("k", 2);
    // Here the unsaved setting meets the folder only through load, set and destruction, with no
    // flush; the folder must survive that as well.
    restart();
    EXPECT_EQ(contentOf(kept / "inside"), "kept");
}

TEST_F(UserDefaultTest, AnotherUsersStoreThatTheGameMayNotReadStaysAsItIsAndRefusesTheSaves) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give the store to another user";
    constexpr uid_t kNobody = 65534;
    const std::filesystem::path kept = AppFolders::current().preferences / "UserDefault.plist";
    put(kept, serializePropertyList({{"k", Value(7)}}));
    // The game runs as nobody, who owns its folders but not the store.
    std::filesystem::permissions(root, std::filesystem::perms{0755});
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(lchown(root.c_str(), kNobody, kNobody), 0);
    // The loop above gave everything to nobody, the store included, so it is handed back to root
    // afterwards. With mode 0600 only its owner or root can then read it.
    ASSERT_EQ(lchown(kept.c_str(), 0, 0), 0);
    std::filesystem::permissions(kept, std::filesystem::perms{0600});
    struct stat before {};
    ASSERT_EQ(stat(kept.c_str(), &before), 0);
    // Without an instance at the fork, the child loads the store itself, under its new user and
    // not with root's rights.
    restart();
    const pid_t child = fork();
    if (child == 0) {
        // Groups go first and the user last, since a process that has given up root may no longer
        // change its groups. Exit code 2 marks a failure here, 1 a wrong log.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        test::LogCapture log;
        store().setIntegerForKey("k", 1);
        store().flush();
        const std::vector<std::string> expected{
            "the user defaults in " + kept.string() +
                " are not read: it is another user's file that this process may not read (Permission denied)",
            kept.string() + " is not written: it is a file that this process may not write (Permission denied)"};
        // Ends the child at once, without the exit handlers and the fixture's cleanup that it
        // inherited and that belong to the parent.
        _exit(log.take() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat after {};
    ASSERT_EQ(stat(kept.c_str(), &after), 0);
    // The same inode shows that no new file was put in place of the old one; owner and mode must
    // be unchanged too.
    EXPECT_EQ(std::tuple(after.st_ino, after.st_uid, after.st_mode),
              std::tuple(before.st_ino, before.st_uid, before.st_mode));
    EXPECT_EQ(contentOf(kept), serializePropertyList({{"k", Value(7)}}));
    EXPECT_FALSE(std::filesystem::exists(kept.string() + ".damaged"));
}

TEST_F(UserDefaultTest, AKilledSaveLeavesTheOldOrTheNewFile) {
    // 200000 equal letters, b in even rounds and a in odd ones, so a text that is cut or mixed
    // equals neither.
    const auto filled = [](int round) { return std::string(200000, round % 2 ? 'a' : 'b'); };
    store().setStringForKey("k", filled(0));
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Puts any unsaved text on the disk before the fork and leaves the parent without an
        // instance, so its read after the kill comes from the file.
        restart();
        const pid_t saver = fork();
        ASSERT_GE(saver, 0);
        // Only the child enters this loop, as saver is 0 there, and it goes on saving until it is
        // killed.
        for (int round = 0; saver == 0; ++round) {
            store().setStringForKey("k", filled(round));
            store().flush();
        }
        // Waits from 2000 up to 2000 + 1500 * 19 = 30500 microseconds, so the kills fall at
        // different points of a save. SIGKILL cannot be caught, so the child gets no chance to
        // finish.
        usleep(2000 + 1500 * attempt);
        kill(saver, SIGKILL);
        // The child has to be gone before the file is read, or it could still be writing.
        waitpid(saver, nullptr, 0);
        const std::string found = store().getStringForKey("k");
        ASSERT_TRUE(found == filled(0) || found == filled(1));
    }
}

}  // namespace
}  // namespace engine
