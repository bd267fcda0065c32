/*
 * Tests the socket against a real server on the loopback interface, whose side of the talk is the
 * lambda given to it. The fixture's open connects a socket whose handlers append to a list of
 * events, and the frames are stepped until the socket is gone; the list then shows what arrived
 * and in which order. Handlers are called while frames are stepped, so a test that doesn't step
 * plays a busy engine. The cases cover cut and unreadable streams, failures, closing, sending,
 * large traffic and the end of the engine.
 */
#include "game/net/TCPSocket.h"

#include <gmock/gmock.h>

#include <future>

#include "engine/foundation/WeakRef.h"
#include "game/net/AMF3Serializer.h"
#include "game/net/MessageFrame.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"

namespace {

using namespace std::string_literals;
using engine::test::LoopbackServer;
using testing::ElementsAre;
using Client = LoopbackServer::Client;

// The id is cut to 16 bits, so it must lie within 0 to 65535 to arrive as given.
std::string frame(int id, const std::string& payload) {
    return MessageFrame{static_cast<std::uint16_t>(id), engine::asBytes(payload)}.encode();
}

std::string message(int id, const std::string& text) {
    IOBuffer payload;
    AMF3Serializer::writeValue(payload, Variant::Map{{"text", text}});
    return frame(id, std::string(payload.content()));
}

class TCPSocketTest : public engine::test::EngineTest {
protected:
    /// The socket is not held: an open one keeps itself alive.
    TCPSocket* open(std::uint16_t port, const std::string& host = "127.0.0.1") {
        // One test may open several sockets in turn, and each starts with an empty list.
        heard.clear();
        TCPSocket* socket = TCPSocket::create(host, port);
        socket->setConnectHandler([this](TCPSocket*) { heard.push_back("open"); });
        socket->setDisconnectHandler([this](TCPSocket*) { heard.push_back("closed"); });
        socket->setMessageHandler([this](TCPSocket* sender, int id, const Params& body) {
            // A body without a text adds nothing to the id, so message 2 is recorded as "2".
            heard.push_back(std::to_string(id) + body.get("text").node().toString());
            if (heard.back() == "9bye") sender->close();
        });
        socket->connect();
        return socket;
    }

    // Takes a weak reference because the socket deletes itself once it has closed. The extra time
    // afterwards lets a second close, or a late message, show up in the list.
    void runUntilGone(const engine::WeakRef<TCPSocket>& socket) {
        EXPECT_TRUE(stepUntil([&] { return !socket; }));
        advance(0.1f);
    }

    std::vector<std::string> heard;
};

TEST_F(TCPSocketTest, FramesArriveWholeAndInOrderHoweverTheStreamIsCut) {
    // Covers an empty payload, a body that is a number instead of a map, and the highest id.
    const std::string stream = message(1, "one") + frame(2, "") + frame(3, "\x04\x05") + message(65535, "last");
    for (const size_t piece : {size_t{1}, size_t{7}, stream.size()}) {
        const LoopbackServer server([&](Client& client) {
            for (size_t at = 0; at < stream.size(); at += piece) {
                client.write(stream.substr(at, piece));
                // The pause makes it likely that the pieces arrive in separate reads, so that
                // headers are cut as well.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
        });
        runUntilGone(open(server.port()));
        EXPECT_THAT(heard, ElementsAre("open", "1one", "2", "3", "65535last", "closed")) << piece;
    }
}

TEST_F(TCPSocketTest, AMessageThatCannotBeReadWholeIsRefusedWithItsCause) {
    std::string nested;
    for (int i = 0; i < 20000; ++i) {
        nested += "\x09\x03\x01";
    }
    // The literals are split before a letter such as "a" because \x takes in all hex digits that
    // follow: "\x03a" would be one escape.
    const std::pair<std::string, const char*> unreadable[] = {
        {nested, "of 60000 bytes nests deeper than 100 at byte 302"},
        {"\x0A\x0B\x01\x03"
         "a\x09\xFF\xFF\xFF\xFF\x01",
         "of 11 bytes holds an array of 268435455 elements"},
        {"\x0A\x0B\x01\x03"
         "a\x06\xFF\xFF\xFF\xFF"
         "ab",
         "of 12 bytes holds a string of 268435455 bytes"},
        {"\x0A\x0B\x01\x03"
         "a\x03\x03"
         "b\x06\x04\x01",
         "of 11 bytes refers to string 2, past the 2"},
        {"\x0A\x0B\x01\x03"
         "a\x0C\x01\x01",
         "of 8 bytes holds the unknown marker 0x0C"},
    };
    std::string stream = message(1, "first");
    for (const auto& [payload, cause] : unreadable) {
        stream += frame(2, payload);
    }
    const LoopbackServer server([&](Client& client) { client.write(stream + message(3, "last")); });
    engine::test::LogCapture log;
    runUntilGone(open(server.port()));
    // The length in the header tells where the next frame begins, so a refused payload costs its
    // own message but not the connection.
    EXPECT_THAT(heard, ElementsAre("open", "1first", "3last", "closed"));

    const std::vector<std::string> lines = log.take();
    ASSERT_EQ(lines.size(), std::size(unreadable));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_THAT(lines[i],
                    testing::StartsWith("TCPSocket: message 2 from 127.0.0.1 port " + std::to_string(server.port()) +
                                        " is refused: its payload " + unreadable[i].second));
    }
}

TEST_F(TCPSocketTest, EveryFailureClosesOnce) {
    // In the last two the server stalls after writing, so the close has to come from the socket.
    // The first four bytes of the garbage, "HTTP", are read as a length of over a billion.
    const std::pair<const char*, std::function<void(Client&)>> endings[] = {
        {"reset", [](Client& client) { client.abort(); }},
        {"half a frame", [](Client& client) { client.write(message(2, "cut").substr(0, 12)); }},
        {"garbage", [](Client& client) { client.write("HTTP/1.1 400 Bad Request") ? client.stall() : void(); }},
        {"too long", [](Client& client) { client.write(frame(2, std::string(65537, 1))) ? client.stall() : void(); }},
    };
    for (const auto& [what, end] : endings) {
        const LoopbackServer server([&end = end](Client& client) {
            // This is the largest payload that is accepted. Its first byte reads as null, and the
            // bytes after that value are no error.
            client.write(frame(1, std::string(65536, 1)));
            // Waits for the message that the test sends once the first one has been heard.
            // Otherwise a reset could discard data that the socket hasn't read yet.
            client.read(1);
            end(client);
        });
        engine::test::LogCapture log;
        TCPSocket* socket = open(server.port());
        ASSERT_TRUE(stepUntil([&] { return heard.size() == 2; }));
        socket->sendMessage(0, {});
        runUntilGone(socket);
        EXPECT_THAT(heard, ElementsAre("open", "1", "closed")) << what;
        if (what == "too long"s) {
            EXPECT_THAT(log.take(),
                        ElementsAre("TCPSocket: the connection to 127.0.0.1 port " + std::to_string(server.port()) +
                                    " is closed: a message announces 65537 bytes, more than the 65536 of "
                                    "the largest that is received"));
        }
    }

    // Without a connection there is no "open", but the disconnect handler still has to be called,
    // once.
    for (const char* host : {"127.0.0.1", "localhost", ""}) {
        runUntilGone(open(LoopbackServer::closedPort(), host));
        EXPECT_THAT(heard, ElementsAre("closed")) << host;
    }
}

TEST_F(TCPSocketTest, ClosingInAHandlerDropsTheRestOfThePacket) {
    const LoopbackServer server([](Client& client) {
        // Both messages go out in one write, so the second may already be received when the first
        // handler closes the socket. The disconnect handler is called for such a close too.
        client.write(message(9, "bye") + message(1, "late"));
        client.stall();
    });
    runUntilGone(open(server.port()));
    EXPECT_THAT(heard, ElementsAre("open", "9bye", "closed"));
}

TEST_F(TCPSocketTest, SendsInOrderFromBeforeTheConnectUpToTheClose) {
    std::promise<std::string> received;
    const LoopbackServer server([&](Client& client) { received.set_value(client.read(std::string::npos)); });
    // An empty map is built explicitly, since default Params are sent as null, the single byte 01.
    const Params emptyMap(std::make_shared<Variant>(Variant::Map{}));

    TCPSocket* socket = TCPSocket::create("127.0.0.1", server.port());
    socket->sendMessage(1001, emptyMap);
    socket->setConnectHandler([](TCPSocket* self) {
        // The id is cut to its low 16 bits and arrives as 2.
        self->sendMessage(0x10002, {});
        self->sendMessage(3, {});
        self->close();
        // What was sent before the close still goes out; this comes after it and is dropped.
        self->sendMessage(4, {});
    });
    socket->connect();
    runUntilGone(socket);
    // The header is ten bytes: the payload's length in four, the id in two with the high byte
    // first (1001 is 03 E9), and four zeros.
    EXPECT_EQ(received.get_future().get(), "\0\0\0\4\x03\xE9\0\0\0\0\x0A\x0B\1\1"s + frame(2, "\1") + frame(3, "\1"));
}

TEST_F(TCPSocketTest, TrafficLargerThanEveryBufferSurvivesAnEngineThatIsNotListening) {
    const std::string text(60000, 'x');
    const LoopbackServer echo([&](Client& client) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Every message has the same size, since the id takes two bytes whatever its value. The
        // server reads all 12 MB before it answers, so sending must not wait for replies.
        client.write(client.read(200 * message(0, text).size()));
    });
    TCPSocket* socket = open(echo.port());
    const Params body;
    body.get("text").node() = text;
    for (int id = 0; id < 200; ++id) {
        socket->sendMessage(id, body);
    }
    // No frame is stepped while the echo comes in, so the replies have to wait without being lost.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    runUntilGone(socket);
    ASSERT_EQ(heard.size(), 202u);
    // The list starts with "open", so message 199 is at index 200.
    EXPECT_TRUE(heard[200] == "199" + text);
}

// The handlers' time is told by a clock of the test's own, which each message moves on by what a script's handler
// would take; how long real frames last under a flood is measured by the benchmark.
TEST_F(TCPSocketTest, AFloodOfMessagesLeavesTimeToDrawAndLosesNone) {
    using namespace std::chrono_literals;
    const struct {
        std::chrono::microseconds handlerTime;
        int messages;
        int mostInAFrame;
    } floods[] = {{10us, 300000, 400}, {3ms, 200, 2}, {10ms, 100, 1}};
    for (const auto& [handlerTime, messages, mostInAFrame] : floods) {
        std::string burst;
        // A burst holds 1000 messages or, for a smaller flood, all of them. Larger floods repeat
        // it, so their count has to be a multiple of 1000.
        for (int id = 0; id < std::min(messages, 1000); ++id) {
            burst += frame(id, "");
        }
        // It hangs up at once, with most of the messages still on their way to the handler.
        const LoopbackServer flood([&](Client& client) {
            for (int sent = 0; sent < messages && client.write(burst); sent += 1000) {
            }
        });

        // Hides the fixture's list of the same name; here a count is enough.
        int heard = 0, outOfOrder = 0;
        std::optional<int> heardBeforeTheEnd;
        TCPSocket::TimePoint now;
        TCPSocket* socket = TCPSocket::create("127.0.0.1", flood.port());
        socket->setClock([&] { return now; });
        socket->setMessageHandler([&](TCPSocket*, int id, const Params&) {
            // The ids start again at 0 with each burst, hence the remainder.
            outOfOrder += id != heard++ % 1000;
            now += handlerTime;
        });
        socket->setDisconnectHandler([&](TCPSocket*) { heardBeforeTheEnd = heard; });
        socket->connect();
        int most = 0;
        // The condition is asked between frames, so the growth of the count since the last call is
        // what one frame handled.
        EXPECT_TRUE(stepUntil([&, before = 0]() mutable {
            most = std::max(most, heard - std::exchange(before, heard));
            return heardBeforeTheEnd.has_value();
        }));
        // The disconnect handler has to wait for the messages still queued, although the server
        // hung up long before.
        EXPECT_EQ(heardBeforeTheEnd, messages) << handlerTime;
        EXPECT_EQ(outOfOrder, 0) << handlerTime;
        EXPECT_EQ(most, mostInAFrame) << handlerTime;
    }
}

TEST_F(TCPSocketTest, TheEngineEndsWithASocketOpen) {
    const LoopbackServer server(&Client::stall);
    // A weak reference doesn't keep the socket alive, so it turns null only when the engine's end
    // has released a socket that was still open.
    const engine::WeakRef<TCPSocket> socket = open(server.port());
    ASSERT_TRUE(stepUntil([&] { return !heard.empty(); }));
    director().end();
    step();
    EXPECT_EQ(socket, nullptr);
}

}  // namespace
