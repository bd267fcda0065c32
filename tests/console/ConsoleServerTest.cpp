/*
 * Runs a ConsoleServer on a loopback socket and checks whom it serves, refuses and closes when it
 * is full, when clients stay idle and when replies go unread. Listener is the client's end; the
 * test itself plays the main thread, taking requests with takeRequests and answering them with
 * send and finish. A request stays open until finish says whether a prompt or a hang-up follows.
 * Idle times come from a clock that the test moves by hand, and the outcome is read from the
 * sockets and from the captured log.
 */
#include "engine/console/ConsoleServer.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <list>
#include <thread>

#include "tests/support/LogCapture.h"
#include "tests/support/Patience.h"
#include "tests/support/TemporaryFolder.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::ElementsAre;

/// A console client that does nothing but listen.
class Listener {
public:
    // The connection succeeds as soon as the system queues it, so the constructor does not show
    // that the console has let the client in. The first hear does.
    explicit Listener(std::uint16_t port) : _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    // The destructor closes the descriptor, so a copy would close it twice. A std::list can still
    // hold listeners, since emplace_back builds them in place and growth moves none.
    Listener(const Listener&) = delete;
    ~Listener() { close(_socket); }

    // MSG_NOSIGNAL turns writing to a closed connection into a failed expectation instead of a
    // signal that ends the process.
    void say(std::string_view text) { EXPECT_EQ(send(_socket, text.data(), text.size(), MSG_NOSIGNAL), text.size()); }

    /// What arrives up to the prompt, or before the console hangs up.
    std::string hear() {
        std::string heard;
        pollfd state{_socket, POLLIN, 0};
        // Only a bare prompt ends the loop early. Any text in front of it keeps the loop reading
        // until the console hangs up or stays quiet for the whole patience.
        while (heard != ConsoleServer::kPrompt &&
               poll(&state, 1, std::chrono::milliseconds(test::kPatience).count()) == 1) {
            char bytes[256];
            const ssize_t size = recv(_socket, bytes, sizeof bytes, 0);
            // Zero is an orderly close and a negative size a broken connection; both count as hung
            // up.
            if ((hungUp = size <= 0)) break;
            heard.append(bytes, size);
        }
        return heard;
    }

    bool hungUp = false;

private:
    int _socket;
};

class ConsoleServerTest : public testing::Test {
protected:
    // Binding to port 0 lets the system pick a free port, which getsockname then reports. The
    // queue of 128 is longer than the 64 clients the console takes, so a newcomer can connect
    // while the console is full and learn its fate from what it hears.
    std::unique_ptr<ConsoleServer> start() {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), size), 0);
        EXPECT_EQ(listen(listener, 128), 0);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        return std::make_unique<ConsoleServer>(listener, uploads.path(), [this] { return now(); });
    }

    /// The console's clock, which only the test moves on.
    ConsoleServer::Clock::time_point now() const {
        return ConsoleServer::Clock::time_point(ConsoleServer::Clock::duration(elapsed.load()));
    }
    // Nothing sleeps here: ten minutes pass at once, but the server notices only when something
    // wakes it.
    void wait(ConsoleServer::Clock::duration time) { elapsed += time.count(); }

    /// What the main thread would take, once there are `count` requests or when `patience` runs out.
    static std::vector<ConsoleServer::Request> takeRequests(ConsoleServer& server, std::size_t count,
                                                            std::chrono::milliseconds patience = test::kPatience) {
        std::vector<ConsoleServer::Request> taken;
        for (auto deadline = std::chrono::steady_clock::now() + patience;
             taken.size() < count && std::chrono::steady_clock::now() < deadline;) {
            // Takes whatever is there, so the result can hold more than `count` requests. After
            // the deadline it holds fewer, which the callers have to check.
            std::ranges::move(server.takeRequests(), std::back_inserter(taken));
            if (taken.size() < count) std::this_thread::sleep_for(1ms);
        }
        return taken;
    }

    // Atomic, since the server may read its clock on another thread while the test moves it on.
    std::atomic<ConsoleServer::Clock::rep> elapsed = 0;

    test::TemporaryFolder uploads;
    std::uint16_t port = 0;
    test::LogCapture log;
};

// A console whose clients all wait for their commands has no one to close.
TEST_F(ConsoleServerTest, AFullConsoleOfWaitingClientsRefusesNewcomersAndSaysSoOnce) {
    const auto server = start();
    std::list<Listener> connected;
    for (std::size_t i = 0; i < ConsoleServer::kMaxClients; ++i) {
        ASSERT_EQ(connected.emplace_back(port).hear(), "> ");
        connected.back().say("x\n");
    }
    // The requests are taken but not finished, which leaves all 64 clients waiting for an answer.
    const std::vector<ConsoleServer::Request> requests = takeRequests(*server, ConsoleServer::kMaxClients);
    ASSERT_EQ(requests.size(), ConsoleServer::kMaxClients);
    for (int i = 0; i < 3; ++i) {
        Listener refused(port);
        EXPECT_EQ(refused.hear(), "");
        EXPECT_TRUE(refused.hungUp);
    }
    // Three were refused but one line is logged. The other two are held back until there is room
    // again.
    EXPECT_THAT(log.take(), ElementsAre("Console: refused a connection: 64 clients are connected already, each "
                                        "waiting for a command"));

    // An answered client is idle and may be closed. It has been so for 0 s, as the clock has not
    // moved in this test, and the next newcomer takes its place.
    server->finish(requests.front().client, ConsoleServer::Sequel::Prompt);
    EXPECT_EQ(connected.front().hear(), "> ");
    EXPECT_EQ(Listener(port).hear(), "> ");
    EXPECT_THAT(log.take(), ElementsAre("Console: closed a connection idle for 0 s to make room for a new one",
                                        "Console: refused 2 more connections while full"));
}

// Connections that never said anything cannot keep the console full: the one silent for longest goes first, even
// before one idle for longer that has been used.
TEST_F(ConsoleServerTest, AFullConsoleClosesItsLongestSilentClientForANewcomer) {
    const auto server = start();
    std::list<Listener> connected;
    for (std::size_t i = 0; i < ConsoleServer::kMaxClients; ++i) {
        ASSERT_EQ(connected.emplace_back(port).hear(), "> ");
        // The first client is the one that gets a command answered, so it counts as used although
        // it is the oldest.
        if (i == 0) {
            connected.back().say("x\n");
            server->finish(takeRequests(*server, 1).at(0).client, ConsoleServer::Sequel::Prompt);
            ASSERT_EQ(connected.back().hear(), "> ");
        }
        // Client i connects at second i and the clock ends at 64. Client 1 has then been silent
        // for 64 - 1 = 63 s, while client 0 has been idle for 64 s and still stays.
        wait(1s);
    }
    Listener newcomer(port);
    EXPECT_EQ(newcomer.hear(), "> ");
    Listener& silentLongest = *std::next(connected.begin());
    EXPECT_EQ(silentLongest.hear(), "");
    EXPECT_TRUE(silentLongest.hungUp);
    EXPECT_THAT(log.take(), ElementsAre("Console: closed a connection idle for 63 s to make room for a new one"));

    // While it stays full, a flood of newcomers does not flood the log: the rest are counted once there is room.
    std::list<Listener> newcomers;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(newcomers.emplace_back(port).hear(), "> ");
    }
    EXPECT_THAT(log.take(), testing::IsEmpty());
    // Client 1 is gone already, so the three newcomers cost clients 2, 3 and 4 their places.
    for (Listener& closed : std::ranges::subrange(std::next(connected.begin(), 2), std::next(connected.begin(), 5))) {
        EXPECT_EQ(closed.hear(), "");
        EXPECT_TRUE(closed.hungUp);
    }
    // The server hands out "exit" as a request like others here; it is the Close passed to finish
    // that hangs up.
    connected.front().say("exit\n");
    const std::vector<ConsoleServer::Request> used = takeRequests(*server, 1);
    ASSERT_THAT(used, testing::SizeIs(1));
    server->finish(used[0].client, ConsoleServer::Sequel::Close);
    EXPECT_EQ(connected.front().hear(), "");
    EXPECT_EQ(Listener(port).hear(), "> ");
    EXPECT_THAT(log.take(), ElementsAre("Console: closed 3 more connections to make room for new ones"));
}

// Its replies would otherwise pile up without end.
TEST_F(ConsoleServerTest, AClientThatReadsNoRepliesIsClosedAndSaysSo) {
    const auto server = start();
    Listener deaf(port);
    // Two hundred empty lines make two hundred requests. With 1 MiB for an answer, that is far
    // more than the console lets pile up.
    deaf.say(std::string(200, '\n'));
    const std::string reply(1 << 20, 'r');
    std::vector<std::string> lines;
    // The log is taken after each round and ends the loop. The short patience of 100 ms matters
    // once the client is closed, since no more requests come then.
    for (const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
         lines.empty() && std::chrono::steady_clock::now() < deadline; lines = log.take()) {
        for (const ConsoleServer::Request& request : takeRequests(*server, 1, 100ms)) {
            server->send(request.client, reply);
            server->finish(request.client, ConsoleServer::Sequel::Prompt);
        }
    }
    EXPECT_THAT(lines, ElementsAre(testing::MatchesRegex(
                           "Console: closed a connection that leaves its replies unread: 1[67] MiB of them wait")));
}

// A newcomer wakes the console, which then looks at the time of everyone else's last traffic.
TEST_F(ConsoleServerTest, AClientIdleForTenMinutesIsClosed) {
    const auto server = start();
    Listener first(port);
    EXPECT_EQ(first.hear(), "> ");
    wait(5min);
    Listener second(port);
    EXPECT_EQ(second.hear(), "> ");

    // The first client has now been quiet for 10 minutes and the second for 5, so the third one's
    // arrival closes the first alone.
    wait(5min);
    Listener third(port);
    EXPECT_EQ(third.hear(), "> ");
    EXPECT_EQ(first.hear(), "");
    EXPECT_TRUE(first.hungUp);
    EXPECT_THAT(log.take(), ElementsAre("Console: closed a connection idle for 600 s"));

    // The second client connected at minute 5 and it is now 14:59, which makes 599 s: one second
    // short, so the fourth arrival leaves it open. The fifth comes at 600 s and closes it.
    wait(5min - 1s);
    Listener fourth(port);
    EXPECT_EQ(fourth.hear(), "> ");
    wait(1s);
    Listener fifth(port);
    EXPECT_EQ(fifth.hear(), "> ");
    EXPECT_EQ(second.hear(), "");
    EXPECT_TRUE(second.hungUp);
    EXPECT_THAT(log.take(), ElementsAre("Console: closed a connection idle for 600 s"));
}

}  // namespace
}  // namespace engine
