#include "engine/console/ConsoleServer.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <list>

#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::ElementsAre;

/// A console client that does nothing but listen.
class Listener {
public:
    explicit Listener(std::uint16_t port) : _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(connect(_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    Listener(const Listener&) = delete;
    ~Listener() { close(_socket); }

    /// What arrives up to the prompt, or before the console hangs up.
    std::string hear() {
        std::string heard;
        pollfd state{_socket, POLLIN, 0};
        while (heard != ConsoleServer::kPrompt && poll(&state, 1, 10000) == 1) {
            char bytes[256];
            const ssize_t size = recv(_socket, bytes, sizeof bytes, 0);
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
    void wait(ConsoleServer::Clock::duration time) { elapsed += time.count(); }

    std::atomic<ConsoleServer::Clock::rep> elapsed = 0;

    test::TemporaryFolder uploads;
    std::uint16_t port = 0;
    test::LogCapture log;
};

TEST_F(ConsoleServerTest, AFullConsoleRefusesNewcomersAndSaysSoOnce) {
    const auto server = start();
    std::list<Listener> connected;
    for (std::size_t i = 0; i < ConsoleServer::kMaxClients; ++i) {
        ASSERT_EQ(connected.emplace_back(port).hear(), "> ");
    }
    for (int i = 0; i < 3; ++i) {
        Listener refused(port);
        EXPECT_EQ(refused.hear(), "");
        EXPECT_TRUE(refused.hungUp);
    }
    EXPECT_THAT(log.take(), ElementsAre("Console: refused a connection: 64 clients are connected already"));

    connected.pop_front();
    EXPECT_EQ(Listener(port).hear(), "> ");
    EXPECT_THAT(log.take(), ElementsAre("Console: refused 2 more connections while full"));
}

// A newcomer wakes the console, which then looks at the time of everyone else's last traffic.
TEST_F(ConsoleServerTest, AClientIdleForTenMinutesIsClosed) {
    const auto server = start();
    Listener first(port);
    EXPECT_EQ(first.hear(), "> ");
    wait(5min);
    Listener second(port);
    EXPECT_EQ(second.hear(), "> ");

    wait(5min);
    Listener third(port);
    EXPECT_EQ(third.hear(), "> ");
    EXPECT_EQ(first.hear(), "");
    EXPECT_TRUE(first.hungUp);
    EXPECT_THAT(log.take(), ElementsAre("Console: closed a connection idle for 600 s"));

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
