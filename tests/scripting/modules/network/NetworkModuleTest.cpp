/*
 * Runs Lua scripts on the HTTP and WebSocket bindings against loopback servers that answer from
 * callbacks in the test. A server's address reaches its script as a Lua global, so run sets the
 * global before runFile starts the script. The answers are judged in the scripts, as the C++ side
 * holds no expectations.
 */
#include "engine/scripting/modules/network/NetworkModule.h"

#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/String.h"
#include "engine/scripting/binding/Binding.h"
#include "tests/support/LuaTest.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/WebSocketPeer.h"
#include "tests/support/ZipBytes.h"

namespace engine::test {
namespace {

// Binds, under the Lua names CCArray and CCString, just the calls that make an array, add to it
// and make a string.
void declareContainers(lua_State* L) {
    const lua::Module globals(L, "", "lua_test", lua::Module::TypeNames::Bare);
    lua::Class<__Array, Ref>(globals, "CCArray")
        .function("create", &__Array::create)
        .method("addObject", &__Array::addObject);
    lua::Class<__String, Ref>(globals, "CCString").function("create", &__String::create);
}

struct NetworkModuleTest : LuaTest {
    NetworkModuleTest() : LuaTest({declareContainers, lua::registerNetwork}) {}
};

TEST_F(NetworkModuleTest, Requests) {
    // Answers with the status that the path names, and with the request as the body.
    const LoopbackServer server([](LoopbackServer::Client& client) {
        std::string request = client.readThrough("\r\n\r\n");
        // Without a head there is no path to take a status from.
        if (request.empty()) return;
        // The body comes after the blank line and is taken to be two bytes long.
        if (request.starts_with("POST")) request += client.read(2);
        // For "GET /404 HTTP/1.1" the first slash is at 4, and the three characters after it,
        // "404", become the status. No Content-Length is sent, so the end of the connection ends
        // the body.
        client.write("HTTP/1.0 " + request.substr(request.find('/') + 1, 3) + " OK\r\nKind: plain\r\n\r\n" + request);
    });
    run("URL = '" + server.url() + "'");
    runFile("scripting/modules/network/requests.lua");
}

TEST_F(NetworkModuleTest, ContentEncodings) {
    // Answers with the text packed as the path names, or with bytes that only claim to be gzip, and the request's head
    // as a header.
    const LoopbackServer server([](LoopbackServer::Client& client) {
        const std::string request = client.readThrough("\r\n\r\n");
        // Skips the five characters of "GET /" and stops at the next space: "GET /gzip HTTP/1.1"
        // gives "gzip".
        const std::string encoding = request.substr(5, request.find(' ', 5) - 5);
        const std::string text(100000, 'a');
        const bool broken = encoding == "broken";
        const std::string body = broken                   ? "not gzip"
                                 : encoding == "identity" ? text
                                                          : packedBytes(text, encoding == "deflate");
        // The 17 added below is the length of "Accept-Encoding: ", which leaves the header's value
        // up to its line end.
        const size_t accepted = request.find("Accept-Encoding: ");
        client.write("HTTP/1.1 200 OK\r\nContent-Encoding: " + (broken ? "gzip" : encoding) +
                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nAsked: " +
                     request.substr(accepted + 17, request.find('\r', accepted) - accepted - 17) + "\r\n\r\n" + body);
    });
    run("URL = '" + server.url() + "'");
    runFile("scripting/modules/network/encodings.lua");
}

TEST_F(NetworkModuleTest, SecureRequests) {
    forEachTrustCase([&](const TlsIdentity& identity, bool trusted) {
        // Each trust case gets a server with its own identity, and the script learns from TRUSTED
        // which outcome to expect.
        const LoopbackServer server([](LoopbackServer::Client& client) { client.answerHttp(200, "private"); },
                                    identity);
        run("URL = '" + server.url() + "' TRUSTED = " + (trusted ? "true" : "false"));
        runFile("scripting/modules/network/secure-requests.lua");
    });
}

TEST_F(NetworkModuleTest, WebSockets) {
    const LoopbackServer server([](LoopbackServer::Client& client) {
        WebSocketPeer peer(client);
        peer.send(WebSocketPeer::kText, "offered " + peer.header("Sec-WebSocket-Protocol"));
        peer.echo();
    });
    const LoopbackServer silent([](LoopbackServer::Client& client) {
        WebSocketPeer peer(client);
        client.idle();
    });
    // Sends an empty binary message and a text, then tells of each message it gets: its kind and its bytes in hex.
    const LoopbackServer describing([](LoopbackServer::Client& client) {
        WebSocketPeer peer(client);
        // Both frames go out in one write, so the client can receive them together.
        peer.write(WebSocketPeer::frame(WebSocketPeer::kBinary, "") +
                   WebSocketPeer::frame(WebSocketPeer::kText, "after an empty binary message"));
        for (auto [opcode, bytes] = peer.receive(); opcode != WebSocketPeer::kGone;
             std::tie(opcode, bytes) = peer.receive()) {
            std::string description = opcode == WebSocketPeer::kBinary ? "binary" : "text";
            for (const unsigned char byte : bytes) {
                // Each byte is written as a decimal number: a binary message of the bytes 0 and
                // 255 comes back as "binary 0 255". The unsigned type keeps bytes above 127 from
                // turning negative.
                description += " " + std::to_string(byte);
            }
            peer.send(WebSocketPeer::kText, description);
        }
    });
    run("URL, SILENT_URL, DESCRIBING_URL = '" + webSocketUrl(server) + "', '" + webSocketUrl(silent) + "', '" +
        webSocketUrl(describing) + "'");
    runFile("scripting/modules/network/websockets.lua");
}

}  // namespace
}  // namespace engine::test
