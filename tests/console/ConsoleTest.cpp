/*
 * Talks to the engine's Console over real sockets and checks its replies byte for byte, along with
 * uploads, hostile or stalled clients and the shutdown. Peer sends lines and then lets frames run
 * until the expected ending arrives, because commands are carried out while the engine steps. A
 * test that sends several commands therefore has to wait for the last prompt and not for the
 * first. SetUp opens the port, and a Peer has its first prompt before a test uses it.
 */
#include "engine/console/Console.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouch.h"
#include "engine/events/Touch.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "engine/scene/Scene.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LoopbackServer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using namespace testing;

// These replies hold a zero byte before the prompt. The s suffix keeps it and what follows; a
// plain literal would end at the zero.
const std::string kUnknown = "Unknown command. Type 'help' for options\n\0> "s;
const std::string kInvalidName = "upload: invalid file name!\n\0> "s;
const std::string kCannotCreate = "can't create file!\n\0> "s;
const std::string kTooLong = "Line too long: a command line holds at most 511 bytes\n> ";

class ConsoleTest : public test::EngineTest {
protected:
    /// A real client, which lets frames run while it waits.
    class Peer {
    public:
        explicit Peer(ConsoleTest& test) : _test(test), _socket(socket(AF_INET, SOCK_STREAM, 0)) {
            const sockaddr_in address{AF_INET, htons(test.port), {htonl(INADDR_LOOPBACK)}};
            EXPECT_EQ(connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            EXPECT_EQ(hear(), "> ");
        }
        ~Peer() { close(_socket); }

        // The result is ignored because the console may hang up in the middle of a long text,
        // which some tests provoke.
        void say(const std::string& text) { send(_socket, text.data(), text.size(), MSG_NOSIGNAL); }
        // The ending has to be the tail of the whole answer. With two commands, "> " could match
        // after the first reply already, so callers pass "> > ".
        std::string ask(const std::string& text, const std::string& ending = "> ") { return say(text), hear(ending); }

        /// Reads until what has come ends so, or the console hangs up.
        std::string hear(const std::string& ending = "> ") {
            std::string heard;
            // Should the wait run out, what has been heard so far is returned, and the caller's
            // comparison fails on it.
            _test.stepUntil([&] {
                char chunk[65536];
                ssize_t size = 0;
                // Reads without blocking, since a blocking read would hold up the frames that
                // produce the reply.
                while ((size = recv(_socket, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
                    heard.append(chunk, size);
                }
                // The loop leaves size at 0 after an orderly close and at -1 otherwise. EAGAIN
                // then means that nothing more has come yet; other errors count as a hang-up.
                hungUp = size == 0 || errno != EAGAIN;
                return hungUp || heard.ends_with(ending);
            });
            return heard;
        }

        bool hungUp = false;

    private:
        ConsoleTest& _test;
        int _socket;
    };

    void SetUp() override { ASSERT_TRUE(console.listenOnTCP(port)); }

    std::string stored(const std::string& name) { return std::string(asText(readFile(writable / name).value())); }

    Console& console = *Console::getInstance();
    const std::uint16_t port = test::LoopbackServer::closedPort();
    const fs::path writable = FileUtils::getInstance()->getWritablePath();
};

TEST_F(ConsoleTest, EachLineGetsItsExactReply) {
    console.addCommand(
        {"echo", "", [&](int client, const std::string& text) { console.send(client, "[" + text + "]"); }});
    // All lines go through one connection, so a bad one must not spoil the next. The 511 x's with
    // "exit" behind them are refused as one line: were the tail run, the console would hang up.
    // With 510 x's the line fits and is merely unknown. The three odd resolutions get a bare
    // prompt and change nothing, as the report still shows 240 x 240. Of that height 160 are
    // visible, which puts the origin at (240 - 160) / 2 = 40.
    const std::pair<std::string, std::string> exchanges[] = {
        {"\r\n", kUnknown},
        {" fps\n", kUnknown},
        {std::string(600, 'x') + "\n", kTooLong},
        {std::string(511, 'x') + "exit\n", kTooLong},
        {std::string(510, 'x') + "\n", kUnknown},
        {"fps " + std::string(100000, ' ') + "on\n", kTooLong},
        {"echo a  b\t\r\n", "[a  b]> "},
        {"version\n", "Lantern 1.0\n> "},
        {"debugmsg\n", "Debug message is: off\n> "},
        {"fps on\nfps\r\n", "> FPS is: on\n> "},
        {"projection 3d\nprojection\n", "> Current projection: 3d\n> "},
        {"projection 4d\n", "Unsupported argument: '4d'. Supported arguments: '2d' or '3d'\n> "},
        {"texture foo\n", "Unsupported argument: 'foo'. Supported arguments: 'flush' or nothing> "},
        {"resolution 240 240 1\nresolution 9 9\nresolution 0 9 1\nresolution 9 9 7\nresolution\n",
         "> > > > Window Size:\n\t240 x 240 (points)\n\t240 x 240 (pixels)\n\t240 x 240 (design resolution)\n"
         "Resolution Policy: 1\nVisible Rect:\n\torigin: 0 x 40\n\tsize: 240 x 160\n> "},
        {"fileutils flush\nfileutils\n", "> > \nSearch Paths:\n\n\nResolution Order:\n\n\nWriteble Path:\n" +
                                             writable.string() + "\n\nFull Path Cache:\n> "},
        {"scenegraph\n", "> \n " + scene().getDescription() + "\n- " + scene().getChildren()[0]->getDescription() +
                             "\nTotal Nodes: 2\n> "},
        {"touch tap 10\n", "touch: invalid arguments.\n> "},
        {"touch tap 10 2x\n", "touch: invalid arguments.\n> "},
        {"touch swipe 0 0 1e30 0\n", "touch: invalid arguments.\n> "},
        {"uploadx\n", "upload: invalid args! Type 'help' for options\n\0> "s + kUnknown},
    };
    Peer peer(*this);
    for (const auto& [line, reply] : exchanges) {
        // Waiting for the full reply as the ending and then comparing for equality also catches
        // stray bytes in front of it.
        EXPECT_EQ(peer.ask(line, reply), reply) << line;
    }

    EXPECT_THAT(peer.ask("help\r\n"), AllOf(StartsWith("\nAvailable commands:\n\0\tconfig\t\t\tPrint the Conf"s),
                                            HasSubstr("\n\tdebugmsg\t\tWhether"), EndsWith("version string \n> ")));
    // The length stands in for the text; the 2 is the prompt.
    EXPECT_EQ(peer.ask("director -h\n").size(), 329u + 2);
    EXPECT_EQ(peer.ask("touch help\n").size(), 132u + 2);
    // The first prompt comes before the text here, so the default ending could stop the wait too
    // soon.
    EXPECT_THAT(peer.ask("config\n", "\n> "), AllOf(StartsWith("> "), HasSubstr("gl.")));
    // The version line after the exit gets no answer.
    EXPECT_EQ(peer.ask("exit\nversion\n"), "");
    EXPECT_TRUE(peer.hungUp);
}

TEST_F(ConsoleTest, SimulatedTouchesReachListeners) {
    std::vector<Vec2> points;
    auto* listener = EventListenerTouchOneByOne::create();
    // Notes the point and, after the comma, returns true; one lambda serves all three callbacks.
    const auto note = [&](Touch* touch, Event*) { return points.push_back(touch->getLocationInView()), true; };
    listener->onTouchBegan = note;
    listener->onTouchMoved = listener->onTouchEnded = note;
    dispatcher().addEventListenerWithFixedPriority(listener, 1);

    Peer(*this).ask("touch tap 10 20\ntouch swipe 0 0 4 2\n", "> > ");
    // The tap gives its point twice. The swipe covers 4 across and 2 up in four steps, so each
    // step adds 1 and 2 / 4 = 0.5.
    EXPECT_THAT(points, ElementsAre(Vec2(10, 20), Vec2(10, 20), Vec2(0, 0), Vec2(1, 0.5), Vec2(2, 1), Vec2(3, 1.5),
                                    Vec2(4, 2)));
}

TEST_F(ConsoleTest, APausedOrStoppedDirectorCanBeStartedAgain) {
    Peer peer(*this);
    peer.ask("director pause\ndirector stop\n", "> > ");
    const unsigned frames = director().getTotalFrames();
    advance(0.1f);
    EXPECT_TRUE(director().isPaused() && director().getTotalFrames() == frames);

    // Sent while no frames are counted, so commands have to be served even by a stopped director.
    // Both are needed: one undoes the stop, the other the pause.
    peer.ask("director start\ndirector resume\n", "> > ");
    advance(0.1f);
    EXPECT_TRUE(!director().isPaused() && director().getTotalFrames() > frames);
}

TEST_F(ConsoleTest, UploadsArriveWholeOrNotAtAllAndStayInTheirFolder) {
    std::string text, bytes;
    for (int i = 0; i < 20000; ++i) {
        // Four characters carry three bytes, so the upload is 80000 characters long and makes
        // 60000 bytes. The line limit of 511 does not hold for uploads, and zero bytes and line
        // ends have to survive.
        text += "AP8K";
        bytes += "\0\xFF\n"s;
    }
    Peer peer(*this);
    EXPECT_EQ(peer.ask("upload a.bin " + text + "IQ==\r\n"), "> ");
    EXPECT_TRUE(stored("a.bin") == bytes + "!");

    // This client leaves in the middle of an upload to the same name. The finished a.bin must stay
    // as it was, which is checked again after the stop.
    Peer(*this).say("upload a.bin aGVs");
    // A tab in front and a line end between the word and the name are skipped like spaces.
    EXPECT_EQ(peer.ask("\tupload\nb.txt aGVsbG8h\n"), "> ");
    EXPECT_EQ(stored("b.txt"), "hello!");

    for (const std::string& name : {"../x"s, "a\0b"s}) {
        // The refusal comes at the name, so the rest of the line is then read as a command and
        // answered as unknown.
        EXPECT_EQ(peer.ask("upload " + name + " QQ==\n", kUnknown), kInvalidName + kUnknown) << name;
    }
    // No name, "." and ".." hold none of the bytes that a name may not, and stand for folders, which no upload opens.
    for (const std::string& name : {".."s, "."s, ""s}) {
        EXPECT_EQ(peer.ask("upload " + name + " QQ==\n", kUnknown), kCannotCreate + kUnknown) << name;
    }
    // The client's own names: the next start would remove a draft. A line after it ends the wait either way.
    for (const std::string& name : {".draft-999999-1"s, ".update"s}) {
        EXPECT_THAT(Peer(*this).ask("upload " + name + " QQ==\nx\n", kUnknown), StartsWith(kInvalidName)) << name;
    }
    // The link leads out of the folder; following it would overwrite the file outside.
    fs::create_symlink(writeFile("outside", "safe"), writable / "link");
    EXPECT_EQ(peer.ask("upload link QQ==\n", kUnknown), kCannotCreate + kUnknown);
    EXPECT_EQ(stored("link"), "safe");

    console.stop();
    EXPECT_TRUE(stored("a.bin") == bytes + "!");
    // The files a.bin and b.txt and the link are left, so no draft of the broken uploads remains.
    // The stop comes first, so that none is still open.
    EXPECT_EQ(std::distance(fs::directory_iterator(writable), {}), 3);
}

TEST_F(ConsoleTest, AClientThatSpeaksHttpIsClosedBeforeAnyOfItsLinesRuns) {
    for (const std::string& request : {"POST /x HTTP/1.1\r\nupload a.lua QQ==\n"s, "OPTIONS * HTTP/1.0\r\n"s,
                                       "version\nHOST: localhost\r\nupload a.lua QQ==\n"s,
                                       "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\nupload a.lua QQ==\n"}) {
        Peer peer(*this);
        peer.say(request);
        // This ending does not come, so the wait lasts until the console hangs up.
        peer.hear("never sent");
        EXPECT_TRUE(peer.hungUp) << request;
    }
    EXPECT_FALSE(fs::exists(writable / "a.lua"));
    // Lines that merely resemble HTTP are still commands: a version with an argument, and a word
    // that starts like the Host header.
    EXPECT_EQ(Peer(*this).ask("version HTTP/1.1\nhostname: x\n", kUnknown), "Lantern 1.0\n> " + kUnknown);
}

TEST_F(ConsoleTest, BadClientsHarmNobodyElse) {
    Peer stalled(*this), deaf(*this), good(*this);
    stalled.say("half a li");
    // Leaves with its commands still to be answered.
    Peer(*this).say("scenegraph\nscenegraph\nconfig\n");

    good.ask("debugmsg on\n");
    log("from the log");
    EXPECT_EQ(good.hear("\n"), "from the log\n");
    const std::string megabyte = std::string(1 << 20, '.') + "\n";
    std::string heard;
    // Forty messages of 1 MiB are more than the console keeps for a client that does not read, so
    // the stalled and the deaf one are both closed on the way.
    for (int i = 0; i < 40; ++i) {
        console.log(megabyte);
        heard += good.hear("\n");
    }
    // Among them, why the two that read nothing were closed.
    int closed = 0;
    for (std::size_t at;
         (at = heard.find("Console: closed a connection that leaves its replies unread: ")) != std::string::npos;
         ++closed) {
        // Cuts the notice with its line end: the length is the position after the line end minus
        // the start.
        heard.erase(at, heard.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(closed, 2);
    // What is left is exactly the forty messages, so the reading client has lost nothing to the
    // other two.
    EXPECT_EQ(heard.size(), 40 * megabyte.size());
    EXPECT_EQ(heard.find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(good.ask("version\n"), "Lantern 1.0\n> ");
    // Reads what was already on its way before the end of the connection shows.
    deaf.hear("never sent");
    EXPECT_TRUE(deaf.hungUp);
}

TEST_F(ConsoleTest, ACommandCannotEndTheDirectorBeforeItReturns) {
    bool survived = false;
    console.addCommand({"turn", "", [&](int, auto&) {
                            // Ends the director and runs its loop from inside a command. The
                            // console must still be there when the command returns, so the end has
                            // to wait for a later frame.
                            director().end();
                            director().mainLoop();
                            survived = Director::getExistingInstance() != nullptr;
                        }});
    Peer peer(*this);
    peer.say("turn\n");
    EXPECT_TRUE(stepUntil([] { return !Director::getExistingInstance(); }));
    EXPECT_TRUE(survived);
}

TEST_F(ConsoleTest, AConsoleMadeDuringTheShutdownEndsWithIt) {
    // A weak reference, so that the test does not itself keep the late console alive.
    WeakRef<Console> late;
    scene().setOnExitCallback([&] { (late = Console::getInstance())->listenOnTCP(port); });
    director().end();
    step();
    EXPECT_EQ(late.get(), nullptr);
}

TEST_F(ConsoleTest, ListensOnceAndAgainAfterAStop) {
    // SetUp has opened the port already, so a second call is refused.
    EXPECT_FALSE(console.listenOnTCP(port));
    // Stops the console from within one of its own commands.
    console.addCommand({"quit", "", [&](int, auto&) { console.stop(); }});
    Peer first(*this);
    first.ask("quit\n");
    EXPECT_TRUE(first.hungUp);

    // Standard output is not a listening socket. The refusal must leave the console able to listen
    // on a real port next.
    EXPECT_FALSE(console.listenOnFileDescriptor(STDOUT_FILENO));
    ASSERT_TRUE(console.listenOnTCP(port));
    EXPECT_EQ(Peer(*this).ask("version\n"), "Lantern 1.0\n> ");
}

}  // namespace
}  // namespace engine
