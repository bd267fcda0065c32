#include "engine/scripting/modules/network/NetworkModule.h"

#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/String.h"
#include "engine/scripting/binding/Binding.h"
#include "tests/support/LuaTest.h"
#include "tests/support/WebSocketPeer.h"

namespace engine::test {
namespace {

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
        if (request.empty()) return;
        if (request.starts_with("POST")) request += client.read(2);
        client.write("HTTP/1.0 " + request.substr(request.find('/') + 1, 3) + " OK\r\nKind: plain\r\n\r\n" + request);
    });
    run("URL = '" + server.url() + "'");
    runFile("scripting/modules/network/requests.lua");
}

TEST_F(NetworkModuleTest, WebSockets) {
    const LoopbackServer server([](LoopbackServer::Client& client) {
        WebSocketPeer peer(client);
        peer.send(WebSocketPeer::kText, "offered " + peer.header("Sec-WebSocket-Protocol"));
        peer.echo();
    });
    run("URL = '" + webSocketUrl(server) + "'");
    runFile("scripting/modules/network/websockets.lua");
}

}  // namespace
}  // namespace engine::test
