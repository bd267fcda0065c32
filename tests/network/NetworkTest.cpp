/*
 * Runs the HTTP client, the WebSocket and the download bound against servers in the same process,
 * one Node server and small disks. Server handlers are lambdas that run beside the test and report
 * through atomics, latches or the frames they exchange, while the test steps the engine until the
 * expected state is there. A `Listener` records what a socket reports, and `lifeOf` turns a whole
 * connection into a string such as "open error close". Tests that use one listener for several
 * connections clear its messages and causes between them or expect the sum. The last tests cover
 * disk reserves and an engine that shuts down with transfers still running.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "engine/foundation/files/FileAccess.h"
#include "engine/network/DownloadBound.h"
#include "engine/network/HttpClient.h"
#include "engine/network/Transfer.h"
#include "engine/network/WebSocket.h"
#include "tests/network/TlsServer.h"
#include "tests/support/EngineTest.h"
#include "tests/support/FileServer.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/Transcript.h"
#include "tests/support/WebSocketPeer.h"

namespace engine::test {
namespace {

using namespace network;
using namespace std::string_literals;
using testing::HasSubstr;
using Client = LoopbackServer::Client;
using Peer = WebSocketPeer;
using enum HttpRequest::Type;

// Keeps the order of events apart from messages and causes. A message adds nothing to `events`, so
// a life reads "open close" however many messages came in between. Messages are stored with the
// peer's opcodes so that they compare directly with what a server sent.
struct Listener : WebSocket::Delegate {
    void onOpen(WebSocket*) override { events.add("open"); }
    void onClose(WebSocket*) override { events.add("close"); }
    void onError(WebSocket*, const WebSocket::Error& error) override {
        events.add("error");
        causes.push_back(error.cause);
    }
    void onMessage(WebSocket*, const WebSocket::Message& message) override {
        messages.emplace_back(message.isBinary ? Peer::kBinary : Peer::kText, message.bytes);
    }

    Transcript events;
    std::vector<Peer::Message> messages;
    std::vector<std::string> causes;
};

/// The payload of a close frame with a code, and the code of one; 0 for anything else.
std::string closeCode(int code) {
    // The high byte goes first, as in network order: 1000 is 0x03E8 and gives the bytes 03 E8.
    return {static_cast<char>(code >> 8), static_cast<char>(code)};
}
int closeCodeOf(const Peer::Message& message) {
    if (message.first != Peer::kClose || message.second.size() < 2) return 0;
    // The casts stop a byte from 0x80 up from being sign-extended where char is signed. For 03 E8
    // this is 0x300 | 0xE8 = 1000; a negative second operand would set the high bits of the
    // result.
    return static_cast<unsigned char>(message.second[0]) << 8 | static_cast<unsigned char>(message.second[1]);
}

RefPtr<HttpRequest> makeRequest(HttpRequest::Type type, const std::string& url) {
    const auto request = makeRef<HttpRequest>();
    request->type = type;
    request->url = url;
    return request;
}

struct NetworkTest : EngineTest {
    // Replaces whatever callback the request had and steps the engine until the answer is in.
    // Without an answer, value() throws, which ends the test instead of handing an empty response
    // to the caller.
    HttpResponse fetch(HttpRequest* request) {
        std::optional<HttpResponse> answer;
        request->callback = [&](HttpClient*, const HttpResponse& response) { answer = response; };
        HttpClient::getInstance()->sendOnOwnThread(request);
        stepUntil([&] { return answer.has_value(); });
        return answer.value();
    }
    HttpResponse get(const std::string& url) { return fetch(makeRequest(Get, url)); }

    /// What a socket reports until it is closed.
    std::string lifeOf(const std::string& url, const std::vector<std::string>& protocols = {}) {
        WebSocket socket;
        socket.init(listener, url, protocols);
        // Nothing may be reported from inside init, even for a URL that is unusable: a failure has
        // to come with a later step. This also requires that the events of an earlier connection
        // have been taken.
        EXPECT_EQ(listener.events.peek(), "");
        EXPECT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Closed; }));
        // Taking the events empties them for the next call; messages and causes stay in the
        // listener and add up over several calls.
        return listener.events.take();
    }

    Listener listener;
};

TEST_F(NetworkTest, HttpFollowsRedirectsBesideAStalledRequest) {
    // This server never answers, so a client that handled its requests one after the other would
    // not get to the second.
    const LoopbackServer stalled([](Client& client) { client.stall(); });
    // The zero byte and the 0xFF check that a body is carried by its length: as a C string it
    // would end after the "a".
    const LoopbackServer target([](Client& client) { client.answerHttp(200, "a\0\xff"s); });
    const LoopbackServer detour(
        [&](Client& client) { client.answerHttp(302, "moved", "Location: " + target.url() + "\r\n"); });
    HttpClient::getInstance()->sendOnOwnThread(makeRequest(Get, stalled.url()));

    const HttpResponse response = get(detour.url());
    EXPECT_TRUE(response.succeeded());
    EXPECT_EQ(response.body, "a\0\xff"s);
    EXPECT_THAT(response.headers, testing::AllOf(HasSubstr("302 Status\r\n"), HasSubstr("200 Status\r\n")));
}

TEST_F(NetworkTest, HttpSendsEachMethodWithItsBody) {
    const LoopbackServer mirror([](Client& client) {
        std::string request = client.readThrough("\r\n\r\n");
        // Only a request that announces 3 bytes has a body to wait for. Reading 3 bytes after a
        // request without one would block the mirror, so it reads 0 there.
        request += client.read(request.find("Content-Length: 3") == std::string::npos ? 0 : 3);
        // Without a Content-Length the body of this answer ends with the connection, so the mirror
        // can send back a request of whatever size.
        client.write("HTTP/1.0 200 OK\r\n\r\n" + request);
    });
    for (const auto& [type, start] : {std::pair(Get, "GET "), {Post, "POST "}, {Put, "PUT "}, {Delete, "DELETE "}}) {
        const auto request = makeRequest(type, mirror.url());
        // The body is set for each method, although only POST and PUT may send it; GET and DELETE
        // have to leave it out.
        request->body = "a\0b"s;
        request->headers = {"A: 1"};
        const std::string seen = fetch(request).body;
        EXPECT_THAT(seen, testing::AllOf(testing::StartsWith(start), HasSubstr("\r\nA: 1\r\n")));
        EXPECT_EQ(seen.ends_with("a\0b"s), type == Post || type == Put);
    }
}

TEST_F(NetworkTest, HttpFailuresAreNeverSuccesses) {
    const std::string secret = "file://" + writeFile("secret", "secret");
    const LoopbackServer missing([](Client& client) { client.answerHttp(404, "no"); });
    const LoopbackServer cutShort([](Client& client) { client.answerHttp(200, "half", "", 4); });
    const LoopbackServer toFile([&](Client& client) { client.answerHttp(302, "", "Location: " + secret + "\r\n"); });
    // A 404 is still an answer from the server, so its code is kept and only succeeded() is false.
    // The URLs in the loop below yield no usable answer and give -1 instead.
    EXPECT_EQ(get(missing.url()).code, 404);
    EXPECT_FALSE(get(missing.url()).succeeded());
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort());
    // A file URL is refused both when asked for directly and when a server redirects to it;
    // otherwise a server could have the client read local files.
    for (const std::string& url : {cutShort.url(), toFile.url(), secret, refused, ""s}) {
        EXPECT_EQ(get(url).code, -1) << url;
    }
    const auto forged = makeRequest(Get, missing.url());
    // The line break would smuggle a second header, "B: 2", into the request. The same URL gives
    // 404 with proper headers, so -1 shows that the header was what made it fail.
    forged->headers = {"A: 1\r\nB: 2"};
    EXPECT_EQ(fetch(forged).code, -1);
}

// A request that a server's answer makes fail leaves a line that says what was wrong with it.
TEST_F(NetworkTest, HttpFailuresSayWhy) {
    const auto answering = [](std::string head) {
        // The handler owns its text, since it runs after `answering` has returned. It reads the
        // whole request first and then writes the text as it stands, so that a case can send a
        // malformed head.
        return [head = std::move(head)](Client& client) {
            client.readThrough("\r\n\r\n");
            client.write("HTTP/1.1 200 OK\r\n" + head);
        };
    };
    std::string manyHeaders;
    // Many short headers, to reach the limit on the headers together; the next server goes past
    // the limit on a single line with one header of 8 MiB.
    for (int i = 0; i < 100000; ++i) {
        manyHeaders += "A" + std::to_string(i) + ": 1\r\n";
    }
    const LoopbackServer many(answering(manyHeaders + "\r\n"));
    const LoopbackServer large(answering("A: " + std::string(8 << 20, 'a') + "\r\n\r\n"));
    // The chunk size is 2 to the power of 63 in hexadecimal, one more than a signed 64-bit number
    // can hold.
    const LoopbackServer chunked(answering("Transfer-Encoding: chunked\r\n\r\n8000000000000000\r\nabc"));
    // The handler needs the URL of its own server, which is known only once the server is there.
    // The optional gives the lambda something to refer to, and it is read only when a request
    // comes, after emplace.
    std::optional<LoopbackServer> loop;
    loop.emplace([&](Client& client) { client.answerHttp(302, "", "Location: " + loop->url("/again") + "\r\n"); });
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";

    const std::pair<std::string, std::string> cases[] = {
        {many.url(), "Too large response headers: .+"},
        {large.url(), "Out of memory: a header line longer than 100 KB, or memory ran out"},
        {chunked.url(), "Illegal or missing hexadecimal sequence in chunked-encoding"},
        {loop->url("/?token=secret"), "Maximum \\(20\\) redirects followed"},
        {refused, ".*Couldn't connect to server"},
    };
    for (const auto& [url, cause] : cases) {
        LogCapture log;
        EXPECT_EQ(get(url).code, -1) << url;
        // The log must leave out the query, which may hold a token: "/?token=secret" is shown as
        // "/". Without a "?" find gives npos and substr keeps the whole URL.
        const std::string shown = url.substr(0, url.find('?'));
        EXPECT_THAT(log.take(),
                    testing::ElementsAre(testing::MatchesRegex("HTTP: the request to " + shown + " failed: " + cause)))
            << url;
    }
}

TEST_F(NetworkTest, ResponsesInFlightShareOneBoundOnWhatTheyHold) {
    // Eight bodies of 100 MiB make 800 MiB against a bound of 512 MiB, so at most five can be held
    // whole and at least three are refused.
    constexpr int kRequests = 8;
    constexpr std::size_t kBodySize = std::size_t{100} << 20;
    const std::string body(kBodySize, 'x');
    std::latch nearlySent(kRequests);
    const LoopbackServer server([&](Client& client) {
        // The later request for /last must not touch the latch: its count is at zero by then, and
        // arriving once more would take it below, which a latch does not allow.
        const bool last = client.readThrough("\r\n\r\n").starts_with("GET /last ");
        client.write("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kBodySize) + "\r\n\r\n");
        // Everything but one byte goes out before the latch. The body repeats one letter, so it
        // does not matter which byte is held back.
        client.write(std::string_view(body).substr(1));
        // No response ends before each holds nearly all of its body; a refused one has gone by then.
        if (!last) nearlySent.arrive_and_wait();
        client.write(body.substr(0, 1));
    });

    LogCapture log;
    int answered = 0, whole = 0;
    for (int i = 0; i < kRequests; ++i) {
        const auto request = makeRequest(Get, server.url("/" + std::to_string(i)));
        request->callback = [&](HttpClient*, const HttpResponse& response) {
            ++answered;
            // Adds 1 for a complete body and 0 for a refused one, so `whole` can be multiplied by
            // the body size below.
            whole += response.succeeded() && response.body.size() == kBodySize;
        };
        HttpClient::getInstance()->sendOnOwnThread(request);
    }
    ASSERT_TRUE(stepUntil([&] { return answered == kRequests; }));
    EXPECT_GE(whole, 1);
    // Five bodies are 500 MiB and pass; a sixth would make 600 MiB. The check above rules out the
    // opposite mistake of refusing them all.
    EXPECT_LE(whole * kBodySize, std::size_t{512} << 20);
    const std::vector<std::string> lines = log.take();
    // Each response that is not whole leaves exactly one line, for example 3 lines when 5 were
    // whole.
    EXPECT_EQ(lines.size(), std::size_t(kRequests - whole));
    EXPECT_THAT(lines, testing::Each(testing::MatchesRegex("HTTP: the response from http://127.0.0.1:[0-9]+/[0-7] is "
                                                           "refused: the responses in flight hold 512 MiB already")));

    // The room comes back with the callbacks.
    EXPECT_EQ(get(server.url("/last")).body.size(), kBodySize);
}

// Short of room to double its body, a response takes what is left: it is not refused while it still fits.
TEST_F(NetworkTest, AResponseOfUnknownLengthFitsBesideOthersInFlight) {
    // With 512 MiB for all responses, a buffer of 256 MiB that doubled would want the entire
    // bound, while the small response already holds part of it. The 300 MiB body fits only if the
    // buffer settles for less than double.
    constexpr std::size_t kBodySize = std::size_t{300} << 20;
    const std::string body(kBodySize, 'x');
    // The latches fix the order: the large body starts once the small response has begun, and the
    // small one ends once the large one is answered. So the two are in flight together for the
    // whole of the large transfer.
    std::latch smallHeld(1), largeAnswered(1);
    const LoopbackServer server([&](Client& client) {
        if (client.readThrough("\r\n\r\n").starts_with("GET /small ")) {
            client.write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\na");
            smallHeld.count_down();
            largeAnswered.wait();
            client.write("b");
            return;
        }
        smallHeld.wait();
        // No Content-Length is sent, so the client cannot reserve the size in advance and has to
        // grow its buffer as the body comes in.
        client.write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
        client.write(body);
    });

    std::optional<HttpResponse> small, large;
    const auto smallRequest = makeRequest(Get, server.url("/small"));
    smallRequest->callback = [&](HttpClient*, const HttpResponse& response) { small = response; };
    HttpClient::getInstance()->sendOnOwnThread(smallRequest);
    const auto largeRequest = makeRequest(Get, server.url("/large"));
    largeRequest->callback = [&](HttpClient*, const HttpResponse& response) {
        large = response;
        // Releases the handler of the small request, which sends its last byte only now.
        largeAnswered.count_down();
    };
    HttpClient::getInstance()->sendOnOwnThread(largeRequest);
    ASSERT_TRUE(stepUntil([&] { return small && large; }));
    EXPECT_TRUE(large->succeeded());
    EXPECT_EQ(large->body.size(), kBodySize);
    EXPECT_EQ(small->body, "ab");
}

TEST_F(NetworkTest, ABodyThatCannotBeDecodedIsRefusedAndSaysWhy) {
    // The header promises gzip and the body is plain text, so the transfer itself is complete and
    // only the decoding can fail.
    const LoopbackServer server(
        [](Client& client) { client.answerHttp(200, "not gzip", "Content-Encoding: gzip\r\n"); });
    // The token is there to show that the query stays out of the log: the expected line ends the
    // URL at /page.
    const auto request = makeRequest(Get, server.url("/page?token=secret"));
    request->decodesContent = true;
    LogCapture log;
    EXPECT_EQ(fetch(request).code, -1);
    EXPECT_THAT(log.take(), testing::ElementsAre(testing::MatchesRegex(
                                "HTTP: the response from http://127.0.0.1:[0-9]+/page is refused: its body cannot be "
                                "decoded \\(.+\\)")));
}

TEST_F(NetworkTest, ARequestOfUnknownTypeSucceedsUnsent) {
    std::atomic<int> visits = 0;
    const LoopbackServer server([&](Client& client) {
        ++visits;
        client.answerHttp(200, "");
    });
    // This is the one case here where succeeded() is true while the code is -1, so the code alone
    // does not tell success from failure.
    const HttpResponse response = fetch(makeRequest(Unknown, server.url()));
    EXPECT_TRUE(response.succeeded());
    EXPECT_EQ(response.code, -1);
    EXPECT_EQ(visits, 0);
}

TEST_F(NetworkTest, CertificatesAndHostNamesAreVerified) {
    const std::string certificate = bundlePath() / "certificate.pem";
    TlsServer server(certificate);
    // The certificate is not among the trusted ones yet, so HTTPS and the secure WebSocket must
    // both refuse it although the host name is right.
    EXPECT_EQ(get(server.url("https://localhost")).code, -1);
    EXPECT_EQ(lifeOf(server.url("wss://localhost")), "error close");

    setenv("SSL_CERT_FILE", certificate.c_str(), 1);
    // Now the certificate is trusted, but it is not valid for this address, so only the check of
    // the name is left to refuse it.
    EXPECT_EQ(lifeOf(server.url("wss://127.0.0.1")), "error close");
    // The three attempts did reach the server, yet no request was sent: a client that checked only
    // after sending would have shown its request to the wrong server.
    EXPECT_GE(server.visits, 3);
    EXPECT_EQ(server.requests, 0);
    // The life of this connection does not matter, so it is dropped. What counts is that with
    // trust and name both right the handshake request gets through.
    lifeOf(server.url("wss://localhost"));
    EXPECT_GE(server.requests, 1);
    // The variable belongs to the whole process, so leaving it set would change what later tests
    // trust.
    unsetenv("SSL_CERT_FILE");
}

TEST_F(NetworkTest, WebSocketSkipsACertificateSettingThatNamesAPipe) {
    const TestAuthority authority;
    const LoopbackServer server([](Client& client) { Peer(client).echo(); }, authority.identityFor("127.0.0.1"));
    const std::string pipe = bundlePath() / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The folder holds the only authority that vouches for the server, so the socket can open only
    // if the pipe is passed over and the folder is still read.
    const ScopedEnvironment file("SSL_CERT_FILE", pipe), folder("SSL_CERT_DIR", authority.folder());
    WebSocket socket;
    socket.init(listener, "wss://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
}

TEST_F(NetworkTest, WebSocketEchoesMessagesOfEveryKindAndSize) {
    const LoopbackServer server([](Client& client) {
        Peer peer(client, "Sec-WebSocket-Protocol: b\r\n");
        EXPECT_THAT(peer.request, testing::StartsWith("GET /room?a=1 "));
        EXPECT_EQ(peer.header("Sec-WebSocket-Protocol"), "a,b");
        peer.echo();
    });
    // Appending the current length each time gives 0123456789101214 and so on. The text differs
    // along its way, so a piece that is lost, doubled or swapped shows.
    std::string large;
    while (large.size() < 1 << 20) {
        large += std::to_string(large.size());
    }
    const std::vector<Peer::Message> sent = {{Peer::kText, "hello"},
                                             {Peer::kBinary, "\0\xff"s},
                                             {Peer::kText, ""},
                                             {Peer::kBinary, large},
                                             {Peer::kText, "end"}};

    WebSocket socket;
    socket.init(listener, webSocketUrl(server, "/room?a=1"), {"a", "b"});
    // The socket is not open yet, so this message must be dropped: the echoes are expected to
    // begin with "hello".
    socket.send("too early");
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
    for (const auto& [kind, bytes] : sent) {
        // The overload decides the kind of frame: a string view goes out as text, bytes go out as
        // binary.
        kind == Peer::kText ? socket.send(std::string_view(bytes)) : socket.send(asBytes(bytes));
    }
    stepUntil([&] { return listener.messages.size() == sent.size(); });
    // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes; the count is shown
    // instead.
    EXPECT_TRUE(listener.messages == sent) << listener.messages.size();
}

TEST_F(NetworkTest, SecureWebSocketEchoesMessagesLargerThanWhatTlsReadsAtOnce) {
    const TestAuthority authority;
    const LoopbackServer server([](Client& client) { Peer(client).echo(); }, authority.identityFor("127.0.0.1"));
    const ScopedEnvironment folder("SSL_CERT_DIR", authority.folder());
    std::string large(3 << 20, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        // Gives 0, 1, 2, 4, 5, 7 and so on and repeats after 1280 bytes. That does not divide the
        // 16 KiB that a TLS record holds at most, so the loss of one full record shifts the
        // pattern and is noticed.
        large[i] = static_cast<char>(i * 7 / 5);
    }
    const std::vector<Peer::Message> sent = {{Peer::kBinary, large}, {Peer::kText, "after"}, {Peer::kBinary, large}};

    WebSocket socket;
    socket.init(listener, "wss://127.0.0.1:" + std::to_string(server.port()));
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
    for (const auto& [kind, bytes] : sent) {
        kind == Peer::kText ? socket.send(std::string_view(bytes)) : socket.send(asBytes(bytes));
    }
    stepUntil([&] { return listener.messages.size() == sent.size(); });
    EXPECT_TRUE(listener.messages == sent) << listener.messages.size();
}

TEST_F(NetworkTest, WebSocketJoinsFragmentsAndTellsAnOrderlyCloseFromABrokenOne) {
    const LoopbackServer orderly([](Client& client) {
        Peer peer(client);
        // The message comes in three fragments, the last of them empty, with a ping in between.
        // Control frames may interrupt a fragmented message, so the ping has to be answered
        // without disturbing "one two".
        peer.send(Peer::kBinary, "one ", false);
        peer.send(Peer::kPing, "?");
        peer.send(Peer::kContinuation, "two", false);
        peer.send(Peer::kContinuation, "");
        EXPECT_EQ(peer.receive(), Peer::Message(Peer::kPong, "?"));
        peer.send(Peer::kClose, "\x03\xe8");
        // Waits for the client's answer to the close, so that the connection does not end before
        // the client has had its say.
        peer.receive();
    });
    const LoopbackServer abrupt([](Client& client) {
        Peer peer(client);
        peer.send(Peer::kPing, "");
        // This text is never finished, so it must not be delivered, not even in part, when the
        // connection breaks.
        peer.send(Peer::kText, "never finished", false);
        peer.receive();
        client.abort();
    });
    EXPECT_EQ(lifeOf(webSocketUrl(orderly)), "open close");
    EXPECT_EQ(lifeOf(webSocketUrl(abrupt)), "open error close");
    // Both connections report to the same listener, so this one entry also proves that the second
    // delivered nothing.
    EXPECT_THAT(listener.messages, testing::ElementsAre(Peer::Message(Peer::kBinary, "one two")));
    EXPECT_THAT(listener.causes, testing::ElementsAre("the connection ended without a close"));
}

// Each header comes a byte at a time: lengths of 7, 16 and 64 bits, and a ping of the largest size inside the message.
TEST_F(NetworkTest, WebSocketReadsFramesWhoseHeadersComeInPieces) {
    // 200 bytes need the 16-bit form of the length and 70,000 the 64-bit form, while 125 is the
    // most that the 7-bit form and a control frame can hold.
    const std::string begun(200, 'a'), ended(70'000, 'b'), ping(125, 'p');
    std::atomic<bool> ponged = false;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        for (const std::string& frame :
             {Peer::frame(Peer::kText, begun, false), Peer::frame(Peer::kPing, ping),
              Peer::frame(Peer::kContinuation, "", false), Peer::frame(Peer::kContinuation, ended)}) {
            // An unmasked header has at most 2 + 8 = 10 bytes, so the longest one is sent wholly
            // in single bytes. The empty continuation is only 2 bytes long, hence the minimum.
            for (std::size_t i = 0; i < std::min<std::size_t>(frame.size(), 10); ++i) {
                peer.write(frame.substr(i, 1));
                // The pause gives the client time to read each byte on its own before the next one
                // joins it.
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (frame.size() > 10) peer.write(frame.substr(10));
        }
        ponged = peer.receive() == Peer::Message(Peer::kPong, ping);
        client.stall();
    });
    WebSocket socket;
    socket.init(listener, webSocketUrl(server));
    ASSERT_TRUE(stepUntil([&] { return listener.messages.size() == 1 && ponged; }));
    EXPECT_TRUE(listener.messages[0] == Peer::Message(Peer::kText, begun + ended));
}

// A length on either side of where each form begins, all in their shortest forms.
TEST_F(NetworkTest, WebSocketTakesEveryLengthInItsShortestForm) {
    // 125 is the last length in the 7-bit form and 126 the first in 16 bits; 65535 is the last in
    // 16 bits and 65536 the first in 64. Zero covers a frame without payload.
    const std::size_t sizes[] = {0, 125, 126, 65535, 65536};
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        for (const std::size_t size : sizes) {
            peer.send(Peer::kBinary, std::string(size, 'x'));
        }
        peer.send(Peer::kPing, std::string(125, 'p'));
        peer.send(Peer::kClose, closeCode(1000));
        // Passes over the answer to the ping and stops at the client's close, so the connection
        // stays up until the closing handshake is done.
        while (peer.receive().first == Peer::kPong) {
        }
    });
    EXPECT_EQ(lifeOf(webSocketUrl(server)), "open close");
    ASSERT_EQ(listener.messages.size(), std::size(sizes));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_EQ(listener.messages[i].second.size(), sizes[i]);
    }
}

TEST_F(NetworkTest, WebSocketReportsWhatCannotBeReached) {
    const LoopbackServer plain([](Client& client) { client.answerHttp(404, ""); });
    const LoopbackServer willing([](Client& client) { Peer{client}; });
    const std::string refused = "ws://127.0.0.1:" + std::to_string(LoopbackServer::closedPort());
    // The first two URLs are well formed and fail at connecting or in the handshake. The others
    // are refused before: a URL of the HTTP server kind, one with a line break that would add a
    // header, one without a host, and an empty one.
    for (const std::string& url :
         {refused, webSocketUrl(plain), willing.url(), webSocketUrl(willing, "/\r\nA: 1"), "ws://"s, ""s}) {
        EXPECT_EQ(lifeOf(url), "error close") << url;
    }
    // Protocol names go into a handshake header too, so a line break in one could add a header
    // just as in the URL.
    EXPECT_EQ(lifeOf(webSocketUrl(willing), {"a\r\nB: 1"}), "error close");
    const std::string unusable = "the URL or a protocol name is unusable";
    EXPECT_THAT(listener.causes,
                testing::ElementsAre(
                    "cannot connect to 127.0.0.1:" + refused.substr(refused.rfind(':') + 1) + ": connection refused",
                    "cannot connect to localhost:" + std::to_string(plain.port()) +
                        ": the server answered the handshake with HTTP/1.1 404 Status, not 101",
                    unusable, unusable, unusable, unusable, unusable));
}

TEST_F(NetworkTest, WebSocketRefusesAHandshakeThatDoesNotAnswerItsOwn) {
    const struct {
        const char* what;
        std::function<void(Client&)> answer;
        std::string cause;
    } cases[] = {
        {"a wrong accept",
         [](Client& client) {
             client.readThrough("\r\n\r\n");
             // This answer has the form of a proper upgrade, but its accept value is fixed,
             // whereas a valid one has to be derived from the key that this client sent.
             client.write(
                 "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Accept: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n");
             client.stall();
         },
         "the server's Sec-WebSocket-Accept does not answer the key"},
        {"a protocol not offered", [](Client& client) { Peer(client, "Sec-WebSocket-Protocol: c\r\n").echo(); },
         "the server chose the protocol c, which was not offered"},
        {"headers without end",
         [](Client& client) { Peer(client, "X: " + std::string(20 << 10, 'x') + "\r\n").echo(); },
         "the server's answer to the handshake is larger than 16 KiB"},
    };
    for (const auto& [what, answer, cause] : cases) {
        const LoopbackServer server(answer);
        // The client offers a and b. That makes c in the second case a protocol the server was not
        // free to choose.
        EXPECT_EQ(lifeOf(webSocketUrl(server), {"a", "b"}), "error close") << what;
        EXPECT_THAT(listener.causes,
                    testing::ElementsAre("cannot connect to localhost:" + std::to_string(server.port()) + ": " + cause))
            << what;
        // The listener is shared by the cases, so a cause left behind would be counted for the
        // next one.
        listener.causes.clear();
    }
}

TEST_F(NetworkTest, WebSocketMasksEachFrameWithAKeyOfItsOwn) {
    std::atomic<bool> differ = false;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        // Read raw, since the mask itself is what matters here. A frame for "same" has 2 bytes of
        // header, 4 of mask and 4 of payload, 10 in all.
        const std::string first = client.read(6 + 4), second = client.read(6 + 4);
        // 0x81 marks a final text frame; 0x84 is the mask bit, 0x80, plus the length 4.
        EXPECT_EQ(first.substr(0, 2), "\x81\x84");
        EXPECT_EQ(second.substr(0, 2), "\x81\x84");
        // Bytes 2 to 5 are the mask. The payloads are equal, so a client that used one key twice
        // would send two identical frames.
        differ = first.substr(2, 4) != second.substr(2, 4);
        client.stall();
    });
    WebSocket socket;
    socket.init(listener, webSocketUrl(server));
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
    socket.send("same");
    socket.send("same");
    EXPECT_TRUE(stepUntil([&] { return differ.load(); }));
}

// Each server breaks a rule of the protocol at once, then reports the code of the client's close.
TEST_F(NetworkTest, WebSocketFailsAServerThatBreaksTheProtocolWithTheCodeForIt) {
    // `breach` runs right after the handshake, `answer` is the code that the client's close must
    // carry, and `cause` is the text that the delegate gets with the error.
    const struct {
        const char* what;
        std::function<void(Peer&)> breach;
        int answer;
        const char* cause;
    } cases[] = {
        {"text that is not UTF-8", [](Peer& peer) { peer.send(Peer::kText, "a\xFF"); }, 1007,
         "the server sent a text message that is not UTF-8; closed with 1007"},
        {"text that is not UTF-8, with a close behind it",
         [](Peer& peer) { peer.write(Peer::frame(Peer::kText, "a\xFF") + Peer::frame(Peer::kClose, closeCode(1000))); },
         1007, "the server sent a text message that is not UTF-8; closed with 1007"},
        {"a letter broken across fragments",
         [](Peer& peer) {
             // E2 82 begins a letter of three bytes, and "(" cannot be its third. The first
             // fragment is a valid beginning, so the fault appears only when the check carries its
             // state over to the next fragment.
             peer.send(Peer::kText, "\xE2\x82", false);
             peer.send(Peer::kContinuation, "(");
         },
         1007, "the server sent a text message that is not UTF-8; closed with 1007"},
        {"a letter cut by the end",
         [](Peer& peer) {
             // The letter has two of its three bytes when the message ends. Each byte is fine in
             // its place, so the check at the end of the message has to catch it.
             peer.send(Peer::kText, "ok \xE2", false);
             peer.send(Peer::kContinuation, "\x82");
         },
         1007, "the server sent a text message that is not UTF-8; closed with 1007"},
        {"close code 5000", [](Peer& peer) { peer.send(Peer::kClose, closeCode(5000)); }, 1002,
         "the server closed with 5000, a code that a close must not carry; closed with 1002"},
        {"close code 65535", [](Peer& peer) { peer.send(Peer::kClose, closeCode(65535) + "bye"); }, 1002,
         "the server closed with 65535, a code that a close must not carry; closed with 1002"},
        {"a close of one byte", [](Peer& peer) { peer.send(Peer::kClose, "\x03"); }, 1002,
         "the server's close holds half a code; closed with 1002"},
        {"a reason that is not UTF-8", [](Peer& peer) { peer.send(Peer::kClose, closeCode(1000) + "\xC0\xAF"); }, 1007,
         "the server's reason for its close is not UTF-8; closed with 1007"},
        {"a reserved close code", [](Peer& peer) { peer.send(Peer::kClose, closeCode(2999)); }, 1002,
         "the server closed with 2999, a code that a close must not carry; closed with 1002"},
        {"a masked frame", [](Peer& peer) { peer.send(Peer::kText, "hidden", true, true); }, 1002,
         "the server masked a frame; closed with 1002"},
        {"a masked frame after others",
         [](Peer& peer) {
             peer.send(Peer::kText, "begun ", false);
             peer.send(Peer::kContinuation, "hidden", true, true);
         },
         1002, "the server masked a frame; closed with 1002"},
        {"reserved bits",
         [](Peer& peer) {
             std::string frame = Peer::frame(Peer::kBinary, "x");
             // Sets the highest of the three reserved bits and leaves the final bit and the opcode
             // as they were. No extension has been agreed that would give it a meaning.
             frame[0] |= 0x40;
             peer.write(frame);
         },
         1002, "the server set reserved bits of a frame; closed with 1002"},
        {"an unknown opcode", [](Peer& peer) { peer.send(3, "x"); }, 1002,
         "the server sent a frame of unknown opcode 3; closed with 1002"},
        {"a fragmented control frame", [](Peer& peer) { peer.send(Peer::kPing, "x", false); }, 1002,
         "the server fragmented a control frame; closed with 1002"},
        {"a control frame over 125 bytes", [](Peer& peer) { peer.send(Peer::kPing, std::string(126, 'x')); }, 1002,
         "the server sent a control frame of more than 125 bytes; closed with 1002"},
        {"a continuation without a start", [](Peer& peer) { peer.send(Peer::kContinuation, "x"); }, 1002,
         "the server continued a message that it had not begun; closed with 1002"},
        {"a message inside a fragmented one",
         [](Peer& peer) {
             peer.send(Peer::kText, "a", false);
             peer.send(Peer::kBinary, "b");
         },
         1002, "the server began a message before it ended the one before; closed with 1002"},
        {"a length with its top bit set", [](Peer& peer) { peer.write("\x82\x7f\x80\0\0\0\0\0\0\0"s); }, 1002,
         "the server sent a frame length with its top bit set; closed with 1002"},
        {"5 bytes with a 16-bit length", [](Peer& peer) { peer.write("\x81\x7e\0\x05hello"s); }, 1002,
         "the server sent a frame length of 5 in 16 bits, a longer form than it needs; closed with 1002"},
        {"200 bytes with a 64-bit length",
         [](Peer& peer) { peer.write("\x82\x7f\0\0\0\0\0\0\0\xc8"s + std::string(200, 'x')); }, 1002,
         "the server sent a frame length of 200 in 64 bits, a longer form than it needs; closed with 1002"},
        {"65,535 bytes with a 64-bit length, inside a message",
         [](Peer& peer) {
             peer.send(Peer::kText, "begun ", false);
             // 0x80 is a final continuation and 0x7f announces a 64-bit length. 65535 is the
             // largest length that still fits 16 bits, so this is the edge of the rule, checked
             // here in the middle of a message.
             peer.write("\x80\x7f\0\0\0\0\0\0\xff\xff"s + std::string(65535, 'x'));
         },
         1002, "the server sent a frame length of 65535 in 64 bits, a longer form than it needs; closed with 1002"},
        {"a ping of 5 bytes with a 16-bit length", [](Peer& peer) { peer.write("\x89\x7e\0\x05hello"s); }, 1002,
         "the server sent a frame length of 5 in 16 bits, a longer form than it needs; closed with 1002"},
        {"a close of 2 bytes with a 64-bit length",
         [](Peer& peer) { peer.write("\x88\x7f\0\0\0\0\0\0\0\x02\x03\xe8"s); }, 1002,
         "the server sent a frame length of 2 in 64 bits, a longer form than it needs; closed with 1002"},
        {"a ping of 200 bytes", [](Peer& peer) { peer.send(Peer::kPing, std::string(200, 'x')); }, 1002,
         "the server sent a control frame of more than 125 bytes; closed with 1002"},
        {"a fragmented ping inside a message",
         [](Peer& peer) {
             peer.send(Peer::kBinary, "begun", false);
             peer.send(Peer::kPing, "x", false);
         },
         1002, "the server fragmented a control frame; closed with 1002"},
    };
    for (const auto& [what, breach, answer, cause] : cases) {
        // -1 means that the server has heard nothing yet. closeCodeOf gives 0 or more, so the wait
        // below also ends when the client sent something other than a close.
        std::atomic<int> answered = -1;
        const LoopbackServer server([&](Client& client) {
            Peer peer(client);
            breach(peer);
            answered = closeCodeOf(peer.receive());
            // The client has failed the connection, so a close from the server now goes unanswered.
            peer.send(Peer::kClose, closeCode(1000));
            EXPECT_EQ(peer.receive().first, Peer::kGone) << what;
        });
        EXPECT_EQ(lifeOf(webSocketUrl(server)), "open error close") << what;
        // The server's handler can still be reading the client's close when the socket is already
        // closed on this side, so the value has to be waited for.
        stepUntil([&] { return answered != -1; });
        EXPECT_EQ(answered, answer) << what;
        EXPECT_THAT(listener.causes, testing::ElementsAre(cause)) << what;
        listener.causes.clear();
    }
    // None of the broken messages may get through, and neither may the valid fragments that came
    // before a breach.
    EXPECT_TRUE(listener.messages.empty());
}

// Codes in the ranges that RFC 6455 reserves are answered with 1002 and an error; those defined for use or left to
// libraries and applications, and a text whose letters are split between fragments, are not breaches.
TEST_F(NetworkTest, WebSocketAnswersACloseByItsCode) {
    // Each pair is the code that the server sends and the code that the client must answer. Equal
    // numbers mean that the code is accepted and returned; 2999 and 3000 lie on either side of
    // where the range for libraries begins.
    const std::pair<int, int> answers[] = {{999, 1002},  {1004, 1002}, {1005, 1002}, {1006, 1002}, {1015, 1002},
                                           {2999, 1002}, {1000, 1000}, {1011, 1011}, {1012, 1012}, {1013, 1013},
                                           {1014, 1014}, {3000, 3000}, {4999, 4999}};
    for (const auto& [sent, answer] : answers) {
        std::atomic<int> answered = -1;
        const LoopbackServer server([&](Client& client) {
            Peer peer(client);
            // E2 82 AC is one letter, split here after its second byte. The first fragment alone
            // is not complete UTF-8, so a check of each fragment by itself would refuse a valid
            // message.
            peer.send(Peer::kText, "\xE2\x82", false);
            peer.send(Peer::kContinuation, "\xAC");
            peer.send(Peer::kClose, closeCode(sent) + "\xE2\x82\xAC");
            answered = closeCodeOf(peer.receive());
        });
        EXPECT_EQ(lifeOf(webSocketUrl(server)), sent == answer ? "open close" : "open error close") << sent;
        stepUntil([&] { return answered != -1; });
        EXPECT_EQ(answered, answer) << sent;
        // The text came before the close, so it is delivered even where the code of the close is
        // then treated as a breach.
        EXPECT_THAT(listener.messages, testing::ElementsAre(Peer::Message(Peer::kText, "\xE2\x82\xAC"))) << sent;
        listener.messages.clear();
    }
}

// A server may end its side of the stream right behind its last frame and still read what the client answers.
TEST_F(NetworkTest, WebSocketAnswersAServerThatEndsItsSideBehindItsLastFrame) {
    const struct {
        std::string frames;
        int answer;
        const char* life;
    } cases[] = {
        {Peer::frame(Peer::kClose, closeCode(1000)), 1000, "open close"},
        {Peer::frame(Peer::kClose, closeCode(4000) + "done"), 4000, "open close"},
        {Peer::frame(Peer::kPing, "?") + Peer::frame(Peer::kClose, ""), 0, "open close"},
        {Peer::frame(Peer::kText, "hidden", true, true), 1002, "open error close"},
    };
    for (const auto& [frames, answer, life] : cases) {
        std::atomic<int> answered = -1;  // 0 for a close without a code.
        const LoopbackServer server([&](Client& client) {
            Peer peer(client);
            peer.write(frames);
            // Ends only the sending side. A client that took the end of the stream for the end of
            // the connection would drop its answer.
            client.finish();
            Peer::Message message = peer.receive();
            // Only the case with a ping has a pong ahead of the close, so at most one is passed
            // over.
            if (message.first == Peer::kPong) message = peer.receive();
            // closeCodeOf gives 0 for a close without a code and also for other frames. The -2
            // keeps the two apart, because one case expects exactly 0.
            answered = message.first == Peer::kClose ? closeCodeOf(message) : -2;
        });
        EXPECT_EQ(lifeOf(webSocketUrl(server)), life) << answer;
        stepUntil([&] { return answered != -1; });
        EXPECT_EQ(answered, answer);
    }
}

// A server that pings without reading the pongs must not fill the client's memory with them: a pong answers the last
// ping that came before it could be sent, so each answers a later ping than the one before it, and the last the last.
TEST_F(NetworkTest, WebSocketKeepsOnePongForPingsThatCameWhileItCouldNotSend) {
    constexpr int kPings = 400'000;
    // With the number of the ping behind it the payload is at most 110 + 6 = 116 bytes, within the
    // 125 that a control frame may hold.
    const std::string padding(110, 'p');
    std::atomic<int> pongs = 0, answered = -1, lastAnswered = -1, outOfOrder = 0;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        std::string pings;
        for (int i = 0; i < kPings; ++i) {
            pings += Peer::frame(Peer::kPing, padding + std::to_string(i));
        }
        // Everything is written before the first pong is read, some 47 MB of pings, so the
        // client's pongs back up while it goes on reading.
        peer.write(pings + Peer::frame(Peer::kClose, closeCode(1000)));
        Peer::Message message;
        while ((message = peer.receive()).first == Peer::kPong) {
            ++pongs;
            const bool ours = message.second.starts_with(padding) && message.second.size() > padding.size();
            // The number behind the padding tells which ping is answered. A payload that is not
            // one of ours becomes -1, which also keeps stoi from being given an empty string.
            const int ping = ours ? std::stoi(message.second.substr(padding.size())) : -1;
            // Adds 1 when the number is not above the last one, so repeated, older and foreign
            // pongs all count. The start at -1 lets the answer to ping 0 pass.
            outOfOrder += ping <= lastAnswered;
            lastAnswered = ping;
        }
        answered = closeCodeOf(message);
    });
    EXPECT_EQ(lifeOf(webSocketUrl(server)), "open close");
    // `answered` is written last by the handler, so once it has changed the other counters are
    // final.
    EXPECT_TRUE(stepUntil([&] { return answered != -1; }));
    EXPECT_EQ(answered, 1000);
    EXPECT_GT(pongs, 0);
    // Fewer than 100,000 pongs for 400,000 pings shows that later pings replaced the waiting
    // answer instead of queuing one each.
    EXPECT_LT(pongs, kPings / 4);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(lastAnswered, kPings - 1);
}

// A pong goes behind what waited to be sent when its ping came, but ahead of what the script sends after it, so that
// a script that keeps a slow server busy cannot hold the answer back; one that waited for the pong before it follows
// once that has left, though the server sends nothing more.
TEST_F(NetworkTest, WebSocketAnswersAPingAheadOfWhatIsSentAfterIt) {
    // Far more than the stream's buffers take while the server reads nothing.
    constexpr std::size_t kLarge = 24 << 20;
    // Leads both sides through the test: 1 once "after" is queued, 2 once the client has taken the
    // second ping, 3 once the server has read everything.
    std::atomic<int> step = 0;
    // Neither this nor the three messages are atomic. The server writes them before it sets `step`
    // to 3, and the test reads them after it has seen the 3, which puts the accesses in order.
    std::size_t rest = 0;
    Peer::Message pong, after, again;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        client.read(1);  // The large message has begun to leave, and most of it waits.
        // The text goes right behind the ping, so its arrival at the listener tells the test that
        // the ping has been read as well.
        peer.write(Peer::frame(Peer::kPing, "ping") + Peer::frame(Peer::kText, "pinged"));
        client.idle([&] { return step == 1; });
        // The pong to the first ping is still waiting behind the large message, so this is the
        // case where a second answer has to wait for the first to leave.
        peer.write(Peer::frame(Peer::kPing, "again") + Peer::frame(Peer::kText, "pinged again"));
        client.idle([&] { return step == 2; });
        // What is left of its frame: the length's form and 8 bytes of length, the mask, the payload.
        rest = client.read(1 + 8 + 4 + kLarge).size();
        pong = peer.receive();
        after = peer.receive();
        again = peer.receive();
        step = 3;
        client.stall();
    });
    {
        WebSocket socket;
        socket.init(listener, webSocketUrl(server));
        ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
        socket.send(asBytes(std::string(kLarge, 'l')));
        ASSERT_TRUE(stepUntil([&] { return listener.messages.size() == 1; }));
        // Sent after the first ping was read, so it has to arrive behind the pong to "ping" but
        // ahead of the pong to "again".
        socket.send("after");
        step = 1;
        ASSERT_TRUE(stepUntil([&] { return listener.messages.size() == 2; }));
        step = 2;
        ASSERT_TRUE(stepUntil([&] { return step == 3; }));
    }
    // One byte was read at the start, so the rest of the frame is 1 + 8 + 4 bytes and the payload.
    // A smaller number would mean that something ended the large message early.
    EXPECT_EQ(rest, 1 + 8 + 4 + kLarge);
    EXPECT_EQ(pong, Peer::Message(Peer::kPong, "ping"));
    EXPECT_EQ(after, Peer::Message(Peer::kText, "after"));
    EXPECT_EQ(again, Peer::Message(Peer::kPong, "again"));
}

TEST_F(NetworkTest, WebSocketLetsGoOfALargeMessageOnceItHasLeft) {
    std::atomic<std::size_t> received = 0;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        // Receives the complete message before it reports, so the test does not look at the heap
        // while part of it still has to leave.
        received = peer.receive().second.size();
        client.stall();
    });
    // Twice what the test allows to stay, and small enough for the thread checker's pace.
    const std::string large(8 << 20, 'x');
    WebSocket socket;
    socket.init(listener, webSocketUrl(server));
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));
    // Measured after `large` has been built and the socket is open, so that only what the send
    // adds counts against the limit.
    const std::size_t before = heapInUse();
    socket.send(asBytes(large));
    ASSERT_TRUE(stepUntil([&] { return received == large.size(); }));
    // The memory may be given back a little after the server has the last byte, so the test waits
    // for it to fall instead of measuring once.
    EXPECT_TRUE(stepUntil([&] { return heapInUse() < before + (4 << 20); })) << heapInUse() - before;
}

// A server that does not read must not fill the client's memory: a send that would take what waits past the bound is
// refused, and the socket fails before the send returns, so that the server never gets what follows a lost message.
TEST_F(NetworkTest, WebSocketFailsASendThatWouldTakeWhatWaitsPastItsBound) {
    // A delegate may also end the socket as it hears of the error, which the send must then leave alone.
    struct Owner : Listener {
        // The delegate owns the socket, which lets onError destroy it while send is still running
        // on it.
        std::unique_ptr<WebSocket> socket = std::make_unique<WebSocket>();
        bool drops = false;
        void onError(WebSocket* from, const WebSocket::Error& error) override {
            // The base class records the error first, so the cause is kept even when the socket
            // goes away next.
            Listener::onError(from, error);
            if (drops) socket.reset();
        }
    };
    // The server takes the first message and then reads no more: what it took no longer waits, so more than the
    // bound's worth of messages is sent before one is refused.
    std::atomic<std::size_t> taken = 0;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        taken = peer.receive().second.size();
        client.idle();
    });
    const std::string megabyte(1 << 20, 'm');
    for (const bool drops : {false, true}) {
        Owner owner;
        owner.drops = drops;
        taken = 0;
        owner.socket->init(owner, webSocketUrl(server));
        ASSERT_TRUE(stepUntil([&] { return owner.socket->getReadyState() == WebSocket::State::Open; }));
        // The heap is compared with its state after the handshake, and `most` follows the peak
        // after each send, because the memory is likely to be free again once the socket has
        // failed.
        const std::size_t before = heapInUse();
        std::size_t most = before;
        owner.socket->send(asBytes(megabyte));
        ASSERT_TRUE(stepUntil([&] { return taken == megabyte.size(); }));
        int sends = 1;
        // The pointer is checked first, since the send before may have destroyed the socket
        // through onError. The limit of 200 ends the loop if no send is ever refused.
        while (owner.socket && owner.socket->getReadyState() == WebSocket::State::Open && sends < 200) {
            owner.socket->send(asBytes(megabyte));
            ++sends;
            most = std::max(most, heapInUse());
        }
        // What the connection's buffers hold beside the bound is far below this.
        EXPECT_LT(most, before + 3 * WebSocket::kLargestBacklog) << drops;
        // The first megabyte has already left, and up to 32 MiB may wait behind it, so more than
        // 32 messages of 1 MiB must go before the refusal.
        EXPECT_GT(sends, 32) << drops;
        // No engine step lies between the refused send and this check, so the error and the close
        // must both have been reported from within the send.
        EXPECT_EQ(owner.events.take(), "open error close") << drops;
        EXPECT_THAT(owner.causes, testing::ElementsAre("a message of 1048576 bytes is not sent: more than 32 MiB "
                                                       "would wait to be sent"))
            << drops;
        // Sending on the failed socket must be ignored without a second error. Where the delegate
        // dropped the socket there is nothing left to call.
        if (owner.socket) owner.socket->send("after");
        EXPECT_EQ(owner.events.take(), "") << drops;
    }
}

TEST_F(NetworkTest, WebSocketCloseSendsWhatIsQueuedWithoutAwaitingAnAnswer) {
    std::atomic<bool> heard = false;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        EXPECT_EQ(peer.receive().second, "bye");
        // The close frame has to come behind "bye": a close that threw the queue away would make
        // the check above fail.
        heard = peer.receive().first == Peer::kClose;
        client.stall();
    });
    WebSocket socket;
    socket.init(listener, webSocketUrl(server));
    stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; });
    socket.send("bye");
    socket.close();
    // A second close must do nothing, so the listener still sees a single "close".
    socket.close();
    // Read without a step in between: the socket reports its close at once, although the server
    // may not have received "bye" yet.
    EXPECT_EQ(listener.events.take(), "open close");
    EXPECT_TRUE(stepUntil([&] { return heard.load(); }));
}

// A server that sends faster than the engine thread takes its messages must not fill the client's memory: once what
// waits for the engine thread is at its bound the socket reads nothing more, so that the server waits; every message
// still arrives, in order, and so does the answer to a ping behind them.
TEST_F(NetworkTest, WebSocketStopsReadingWhileWhatWaitsForTheEngineThreadIsAtItsBound) {
    // Twelve messages of 16 MiB are 192 MiB. They are written in pieces of 64 KiB so that
    // `written` shows early where the server got stuck.
    constexpr std::size_t kSize = 16 << 20, kPiece = 64 << 10;
    // Far more than the bound, a message held back and what the stream's buffers take together.
    constexpr int kMessages = 12;
    std::atomic<std::size_t> written = 0;
    std::atomic<bool> allWritten = false;
    std::atomic<int> answered = -1;
    Peer::Message pong;
    const LoopbackServer server([&](Client& client) {
        Peer peer(client);
        std::string frame = Peer::frame(Peer::kBinary, std::string(kSize, 'b'));
        for (int i = 0; i < kMessages; ++i) {
            // One frame is reused, with the number of the message in its first payload byte. The
            // header takes 2 + 8 = 10 bytes, so the payload begins at index 10.
            frame[2 + 8] = static_cast<char>(i);  // The first byte of the payload, behind a 64-bit length.
            for (std::size_t at = 0; at < frame.size(); at += kPiece) {
                // A failed write means that the client has gone, so the handler gives up;
                // `allWritten` then stays false.
                if (!client.write(std::string_view(frame).substr(at, kPiece))) return;
                // The last piece is shorter: 16 MiB plus 10 bytes of header are 256 full pieces
                // and one of 10 bytes.
                written += std::min(kPiece, frame.size() - at);
            }
        }
        peer.send(Peer::kPing, "behind");
        allWritten = true;
        pong = peer.receive();
        peer.send(Peer::kClose, closeCode(1000));
        answered = closeCodeOf(peer.receive());
    });
    struct Counter : Listener {
        void onMessage(WebSocket* socket, const WebSocket::Message& message) override {
            // Measured during each delivery as well, since the socket goes on reading once room
            // comes back and could overshoot then.
            most = std::max(most, socket->undeliveredBytes());
            // Keeps the first byte and the size in place of the message, which is enough to check
            // order and completeness without holding 192 MiB.
            arrived.emplace_back(message.bytes[0], message.bytes.size());
        }
        std::vector<std::pair<int, std::size_t>> arrived;
        std::size_t most = 0;
    } counter;
    WebSocket socket;
    socket.init(counter, webSocketUrl(server));
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; }));

    // The engine thread takes nothing until what waits is at its bound and the server has stopped getting anywhere.
    // How long that takes decides only how much of a fault the test could see, never its verdict.
    std::size_t most = 0, seen = 0;
    int still = 0;
    for (const auto end = std::chrono::steady_clock::now() + kPatience;
         !allWritten && still < 200 && std::chrono::steady_clock::now() < end;) {
        // The loop does not step the engine, so no message is delivered and what the socket has
        // read can only pile up.
        const std::size_t waiting = socket.undeliveredBytes();
        most = std::max(most, waiting);
        // Counts polls in a row where one more message would not fit and the server has written
        // nothing new. Either change starts the count again, so 200 means about a fifth of a
        // second without progress.
        still = waiting + kSize > WebSocket::kLargestUndelivered && written == seen ? still + 1 : 0;
        seen = written;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The amount has to reach the bound exactly: more would break it, and less would mean that the
    // socket stopped reading too soon.
    EXPECT_EQ(most, WebSocket::kLargestUndelivered);
    EXPECT_FALSE(allWritten) << written;

    // The close event comes behind every message.
    ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Closed; }));
    ASSERT_TRUE(stepUntil([&] { return answered != -1; }));
    EXPECT_EQ(counter.events.take(), "open close");
    EXPECT_LE(counter.most, WebSocket::kLargestUndelivered);
    ASSERT_EQ(counter.arrived.size(), kMessages);
    for (int i = 0; i < kMessages; ++i) {
        EXPECT_EQ(counter.arrived[i], std::make_pair(i, kSize));
    }
    // The ping was sent behind the last message, so its answer shows that reading went on to the
    // end after the pause.
    EXPECT_EQ(pong, Peer::Message(Peer::kPong, "behind"));
    EXPECT_EQ(answered, 1000);
}

// A server that stops reading cannot hold a connection that closes: a breach drops what has not begun to leave and
// fails the connection at once, and a close from the server leaves what waits ahead of the answer a bounded time.
TEST_F(NetworkTest, WebSocketClosesWithinABoundOnAServerThatStopsReading) {
    // Together far more than the stream's buffers take while the server reads nothing, and within the bound.
    constexpr std::size_t kSize = 10 << 20;
    // Three messages of 10 MiB stay below the 32 MiB that may wait, so no send is refused and the
    // close comes only from the server's frame.
    constexpr int kMessages = 3;
    const struct {
        const char* what;
        std::string frame;
        // Whether the server goes on reading after its frame. Only then can it count what still
        // arrives and see the code of the close.
        bool readsOn;
        const char* life;
    } cases[] = {
        {"a breach, read behind", Peer::frame(Peer::kText, "hidden", true, true), true, "open error close"},
        {"a breach", Peer::frame(Peer::kText, "hidden", true, true), false, "open error close"},
        {"a close", Peer::frame(Peer::kClose, closeCode(1000)), false, "open close"},
    };
    for (const auto& [what, frame, readsOn, life] : cases) {
        std::atomic<int> later = -1, answered = -1;
        const LoopbackServer server([&](Client& client) {
            Peer peer(client);
            client.read(1);  // The first message has begun to leave, and most of what is sent waits.
            peer.write(frame);
            // The server keeps the connection open without reading, so the client has to reach its
            // closed state by itself.
            if (!readsOn) return (void)client.idle();
            client.read(1 + 8 + 4 + kSize);  // The rest of the first message.
            int count = 0;
            Peer::Message message;
            // Counts the large messages that still come behind the first one; the frame that ends
            // the loop should be the client's close.
            while ((message = peer.receive()).first == Peer::kBinary) {
                ++count;
            }
            later = count;
            answered = closeCodeOf(message);
        });
        WebSocket socket;
        socket.init(listener, webSocketUrl(server));
        ASSERT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Open; })) << what;
        for (int i = 0; i < kMessages; ++i) {
            socket.send(asBytes(std::string(kSize, 'l')));
        }
        EXPECT_TRUE(stepUntil([&] { return socket.getReadyState() == WebSocket::State::Closed; })) << what;
        EXPECT_EQ(listener.events.take(), life) << what;
        // In the other cases the server reads nothing more, `answered` stays -1 and waiting for it
        // would be in vain.
        if (readsOn) {
            ASSERT_TRUE(stepUntil([&] { return answered != -1; })) << what;
            EXPECT_EQ(answered, 1002) << what;
            EXPECT_LE(later, 1) << what;  // At most one that had begun to leave, besides the first.
        }
    }
    // The two breaches leave the same cause and the orderly close leaves none, so one matcher fits
    // whatever has been collected.
    EXPECT_THAT(listener.causes, testing::Each("the server masked a frame; closed with 1002"));
}

/// npm's WebSocket server in a process of its own, which sends each client the message that its path asks for.
class SizedMessageServer {
public:
    // Starts node with its standard output on a pipe and waits for the first line, which is the
    // port. If node cannot run, the pipe ends and the port stays empty, which `started` reports.
    SizedMessageServer() {
        int channel[2];
        // Both ends close when the child becomes node. The copy that dup2 makes on standard output
        // does not inherit that flag, so it is the one end that node keeps.
        EXPECT_EQ(pipe2(channel, O_CLOEXEC), 0);
        _process = fork();
        if (_process == 0) {
            // Ties the child to the test: if the thread that forked it ends without running the
            // destructor, the kernel kills the child. The setting stays in force across execlp.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(channel[1], STDOUT_FILENO);
            setenv("NODE_PATH", LANTERN_NODE_MODULES, true);
            execlp("node", "node", LANTERN_TESTS_FOLDER "/network/sized-messages.js", nullptr);
            // Reached only if execlp fails. _exit skips the exit handlers and the buffered output
            // that the child copied from the test process.
            _exit(EXIT_FAILURE);
        }
        // Without this the parent would hold a writing end itself, and reading from a server that
        // never started would wait forever instead of meeting the end.
        close(channel[1]);
        _output = fdopen(channel[0], "r");
        _port = nextLine();
    }
    ~SizedMessageServer() {
        kill(_process, SIGTERM);
        // Collects the child after the signal, so that no zombie process stays behind.
        waitpid(_process, nullptr, 0);
        std::fclose(_output);
    }

    bool started() const { return !_port.empty(); }
    /// Asks for a message of `size` bytes in as many frames.
    std::string url(const std::string& path) const { return "ws://127.0.0.1:" + _port + path; }
    /// What it printed next: a connection's path and the code with which the client closed it.
    std::string nextLine() {
        char line[256] = "";
        // Blocks until the server prints a line and gives an empty string once its output has
        // ended.
        if (!std::fgets(line, sizeof line, _output)) return "";
        return std::string(line).substr(0, std::strcspn(line, "\n"));
    }

private:
    pid_t _process = 0;
    std::FILE* _output = nullptr;
    std::string _port;
};

// A script gets a binary message as a table of its bytes, so those have a smaller bound than text.
TEST_F(NetworkTest, WebSocketRefusesTextBeyond64MiBAndBytesBeyond16MiBWithCode1009) {
    constexpr std::size_t kMiB = 1 << 20;
    // Each list has sizes at its limit: exactly 64 MiB of text and 16 MiB of bytes pass, one byte
    // more is refused. The cases with many fragments show that the joined size counts, as no
    // single frame there is over the bound.
    const struct {
        std::size_t size;
        int fragments;
        bool text;
    } accepted[] = {{64 * kMiB, 64, true}, {16 * kMiB, 16, false}},
      refused[] = {
          {64 * kMiB + 1, 1, true}, {65 * kMiB, 1000, true}, {16 * kMiB + 1, 1, false},
          {17 * kMiB, 1000, false}, {64 * kMiB, 64, false},
      };
    const auto path = [](const auto& message) {
        // 64 MiB of text in 64 frames becomes /67108864/64/text; a binary message has no last
        // part.
        return "/" + std::to_string(message.size) + "/" + std::to_string(message.fragments) +
               (message.text ? "/text" : "");
    };
    SizedMessageServer server;
    ASSERT_TRUE(server.started()) << "No ws server: tools/install-packages installs it";
    for (const auto& message : accepted) {
        {
            // The inner block ends the socket's life on purpose: its destruction closes the
            // connection, which the server reports with 1000 and the listener as "close".
            WebSocket socket;
            socket.init(listener, server.url(path(message)));
            // Text is checked letter by letter, which takes the thread checker long.
            ASSERT_TRUE(stepUntil([&] { return listener.messages.size() == 1; }));
            EXPECT_EQ(listener.messages[0],
                      Peer::Message(message.text ? Peer::kText : Peer::kBinary, std::string(message.size, 'm')));
            // Lets go of up to 64 MiB and makes the wait for a single message hold for the next
            // case too.
            listener.messages.clear();
        }
        EXPECT_EQ(server.nextLine(), path(message) + " 1000");
        EXPECT_EQ(listener.events.take(), "open close");
    }
    for (const auto& message : refused) {
        EXPECT_EQ(lifeOf(server.url(path(message))), "open error close") << path(message);
        // The server's line shows the code that really went over the connection, while the causes
        // below show what the delegate was told.
        EXPECT_EQ(server.nextLine(), path(message) + " 1009");
        EXPECT_THAT(listener.causes,
                    testing::ElementsAre(message.text ? "the server sent a text message larger than 64 MiB; "
                                                        "closed with 1009"
                                                      : "the server sent a binary message larger than 16 MiB; "
                                                        "closed with 1009"))
            << path(message);
        listener.causes.clear();
    }
    EXPECT_TRUE(listener.messages.empty());
}

// A bound that is mistyped keeps its default, and says so once rather than at every download.
TEST(DownloadBoundTest, ASettingThatIsNotANumberOfBytesKeepsTheDefaultWithOneLine) {
    using Limits = DownloadBound::Limits;
    const ScopedEnvironment limit("LANTERN_DOWNLOAD_LIMIT", "4G"), reserve("LANTERN_DOWNLOAD_RESERVE", "-1");
    LogCapture log;
    // Two rounds, yet the log is expected to hold one line for each setting.
    for (int time = 0; time < 2; ++time) {
        const Limits limits = Limits::fromSettings();
        EXPECT_EQ(limits.ceiling, Limits::kDefaultCeiling);
        EXPECT_EQ(limits.reserve, Limits::kDefaultReserve);
    }
    EXPECT_THAT(log.take(), testing::ElementsAre("Download: LANTERN_DOWNLOAD_LIMIT is skipped: \"4G\" is not a number "
                                                 "of bytes, so 4294967296 is kept",
                                                 "Download: LANTERN_DOWNLOAD_RESERVE is skipped: \"-1\" is not a "
                                                 "number of bytes, so 67108864 is kept"));
    // Overrides the mistyped value for the rest of the test and shows that a plain number is still
    // taken after an earlier one was refused.
    const ScopedEnvironment plain("LANTERN_DOWNLOAD_LIMIT", "200000");
    EXPECT_EQ(Limits::fromSettings().ceiling, 200000u);
}

/// A disk that only the downloads of a test write to, in blocks of 4 KiB, and the least it had free after any write.
class SharedDiskFixture {
public:
    static constexpr std::uint64_t kBlock = 4096;

    explicit SharedDiskFixture(std::uint64_t free) : _free(free), _least(free) {}

    // Each bound gets the same `_disk`, so that downloads are counted together, and a function
    // that reads the free space of this fixture. The function holds `this`, so the fixture has to
    // outlive the bounds made from it.
    DownloadBound::FreeSpace freeSpace() {
        return {_disk, [this] { return std::optional(DownloadBound::Free{.bytes = _free.load(), .block = kBlock}); }};
    }
    /// A file that grows from `size` by `count` bytes takes the blocks that its new end begins.
    void write(std::uint64_t size, std::uint64_t count) {
        // Rounds the old and the new end up to whole blocks and takes the difference. From 10000
        // to 20000 bytes the file goes from 3 blocks to 5, so 2 blocks or 8192 bytes are taken;
        // growth within the last block takes nothing.
        const std::uint64_t taken = ((size + count + kBlock - 1) / kBlock - (size + kBlock - 1) / kBlock) * kBlock;
        // fetch_sub gives the value from before, so `taken` is subtracted once more to get what
        // this write left.
        const std::uint64_t left = _free.fetch_sub(taken) - taken;
        // Lowers the minimum without a lock. When another thread changed it in between, the
        // exchange fails and reloads `least`, and the loop ends as soon as the stored value is no
        // higher than ours.
        for (std::uint64_t least = _least.load(); left < least && !_least.compare_exchange_weak(least, left);) {
        }
    }
    std::uint64_t least() const { return _least.load(); }

private:
    std::shared_ptr<DownloadBound::Disk> _disk = std::make_shared<DownloadBound::Disk>();
    std::atomic<std::uint64_t> _free;
    std::atomic<std::uint64_t> _least;
};

// Each download counts what it is about to write against what all of them may still take, so that no interleaving of
// downloads side by side, each in pieces that begin blocks of their own, takes the disk into its reserve.
TEST(DownloadBoundTest, DownloadsSideBySideTogetherLeaveTheReserveFree) {
    constexpr std::uint64_t kReserve = 8 << 20;
    constexpr std::size_t kPiece = 10000;
    // 12 MiB lie above the reserve, while 100 downloads of about 1 MiB want around 100 MiB, so
    // most of them have to be refused.
    SharedDiskFixture disk(kReserve + (12 << 20));
    std::atomic<int> refused = 0;
    {
        std::vector<std::jthread> downloads;
        std::latch start(100);
        for (int each = 0; each < 100; ++each) {
            downloads.emplace_back([&] {
                DownloadBound bound({.reserve = kReserve}, disk.freeSpace());
                // Holds each thread until all 100 have their bound, so that they compete for the
                // space from the first piece on.
                start.arrive_and_wait();
                std::uint64_t size = 0;
                // Asks before each write, and the write happens only if the piece is admitted.
                // Settling follows the write, so the piece is not counted as pending and as used
                // space at once for longer than needed.
                for (; size < (1 << 20) && bound.admits(kPiece, 0); size += kPiece) {
                    disk.write(size, kPiece);
                    bound.settle();
                }
                if (bound.passed() == DownloadBound::Passed::Reserve) ++refused;
            });
        }
    }
    EXPECT_GE(disk.least(), kReserve);
    EXPECT_GT(refused, 0);
    // Nothing is refused long before the reserve: what each piece may begin counts only until it is written.
    EXPECT_LT(disk.least(), kReserve + (2 << 20));
}

// The same, on a real disk that fills up, from a real server: nothing is removed, so what the disk has free at the end
// is the least it had.
TEST(DownloadBoundTest, DownloadsSideBySideLeaveTheReserveOfARealDiskFree) {
    const TemporaryFolder root;
    // Mounted inside `root` and declared after it, so the disk is taken down before its folder is
    // removed.
    const SmallDisk disk(root.path() / "disk", "40m");
    if (!disk.isMounted()) GTEST_SKIP() << "only root mounts a disk";
    // Derived from what the new disk really has free, so 16 MiB can be used whatever the file
    // system keeps for itself.
    const std::uint64_t reserve = disk.freeBytes() - (16 << 20);
    FileServer server;
    // One byte over 1 MiB, so each file begins one more block than its size in MiB suggests. A
    // hundred of them want about 100 MiB of the 16.
    server.put("/body", std::string((1 << 20) + 1, 'x'));

    std::atomic<int> whole = 0, refused = 0;
    {
        std::vector<std::jthread> downloads;
        for (int each = 0; each < 100; ++each) {
            // The path is built when the thread is created and belongs to the lambda, because
            // `each` moves on while the threads run.
            downloads.emplace_back([&, file = disk.path() / std::to_string(each)] {
                std::optional<AppendingFile> stream = AppendingFile::open(file);
                ASSERT_TRUE(stream);
                Transfer transfer(server.url("/body"));
                DownloadBound bound({.reserve = reserve}, DownloadBound::freeSpaceOf(file));
                const CURLcode code =
                    transfer.download([&](ByteSpan bytes) { return stream->write(bytes); }, {}, bound);
                if (code == CURLE_OK) ++whole;
                if (bound.passed() == DownloadBound::Passed::Reserve) ++refused;
            });
        }
    }
    EXPECT_GE(disk.freeBytes(), reserve);
    // Some downloads must finish and some must be refused; a bound that refused everything would
    // also keep the reserve free.
    EXPECT_GT(whole, 0);
    EXPECT_GT(refused, 0);
}

// Neither ends by itself: the response comes a byte at a time and the socket is pinged, so that nothing but the exit
// stops them.
TEST(NetworkShutdownTest, TransfersInFlightDoNotHoldUpTheExit) {
    std::atomic<int> clients = 0;
    std::atomic<bool> outlasted = false;
    const LoopbackServer endless([&](Client& client) {
        ++clients;
        if (!client.answerHttpWithoutEnd()) outlasted = true;
    });
    const LoopbackServer pinging([&](Client& client) {
        Peer{client};
        ++clients;
        if (!client.trickle(Peer::frame(Peer::kPing, ""))) outlasted = true;
    });
    Listener listener;
    WebSocket socket;
    // The optional lets the test end the engine in the middle, while the listener, the socket and
    // the request are still alive.
    std::optional<EngineHarness> engine(std::in_place);
    const auto request = makeRequest(Get, endless.url());
    // The transfer has no result before the exit, and the exit must not invent one by calling
    // back.
    request->callback = [](HttpClient*, const HttpResponse&) { ADD_FAILURE(); };
    HttpClient::getInstance()->sendOnOwnThread(request);
    socket.init(listener, webSocketUrl(pinging));
    // The WebSocket server counts its client after the handshake, so at 2 both connections are
    // really in use.
    ASSERT_TRUE(engine->stepUntil([&] { return clients == 2; }));

    engine.reset();
    // Set by a handler whose sending ended without the client having gone away first, so it stays
    // false only if the exit cut both connections in time.
    EXPECT_FALSE(outlasted);
    // Only the local reference is left, so the client has let go of a request that never finished.
    EXPECT_EQ(request->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace engine::test
