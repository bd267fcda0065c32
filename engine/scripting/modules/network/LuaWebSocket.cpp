#include <array>
#include <optional>

#include "engine/foundation/legacy/Array.h"
#include "engine/foundation/legacy/String.h"
#include "engine/network/WebSocket.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/scripting/modules/network/NetworkModule.h"

namespace engine::lua {
namespace {

using network::WebSocket;

/// A socket that reports to Lua functions. Its userdata owns it, so any handler may be the end of it.
class LuaWebSocket : public WebSocket, private WebSocket::Delegate {
public:
    static std::shared_ptr<LuaWebSocket> create(const std::string& url, const std::vector<std::string>& protocols) {
        auto socket = std::make_shared<LuaWebSocket>();
        socket->init(*socket, url, protocols);
        return socket;
    }

    ~LuaWebSocket() override {
        _handlers = {};
        close();
    }

    /// No event has any other kind, so nothing is kept for one.
    void setHandler(int kind, const LuaHandler& handler) {
        if (kind >= 0 && kind < kKindCount) _handlers[kind] = handler;
    }

    /// Nil sends nothing; a zero byte inside makes the message binary.
    void sendString(const std::optional<std::string>& data) {
        if (!data) return;
        data->find('\0') == std::string::npos ? send(std::string_view(*data)) : send(asBytes(*data));
    }

private:
    enum Kind { kOpen, kMessage, kClose, kError, kKindCount };

    void onOpen(WebSocket*) override { _handlers[kOpen](""); }
    void onClose(WebSocket*) override { _handlers[kClose](""); }
    void onError(WebSocket*, const Error& error) override { _handlers[kError](error.cause); }

    void onMessage(WebSocket*, const Message& message) override {
        if (!message.isBinary) {
            _handlers[kMessage](std::string_view(message.bytes));
        } else if (!message.bytes.empty()) {
            _handlers[kMessage](asBytes(message.bytes));
        }
    }

    std::array<LuaHandler, kKindCount> _handlers;
};

std::shared_ptr<LuaWebSocket> createByProtocolArray(Arguments& args) {
    const auto url = args.get<std::string>(1);
    std::vector<std::string> protocols;
    for (const Ref* element : *args.get<__Array*>(2)) {
        const auto* name = dynamic_cast<const __String*>(element);
        if (!name) args.failArgument(2, "CCArray of CCString");
        protocols.emplace_back(name->getCString());
    }
    if (args.count() > 2) args.failArgument(3, "[no object]");
    return LuaWebSocket::create(url, protocols);
}

}  // namespace

void registerWebSocket(lua_State* L) {
    Class<LuaWebSocket>(Module(L, "cc", "lua_engine"), "WebSocket")
        .style({typeErrors()})
        .function("create", [](const std::string& url) { return LuaWebSocket::create(url, {}); })
        .function("createByAProtocol",
                  [](const std::string& url, const std::string& name) { return LuaWebSocket::create(url, {name}); })
        .function("createByProtocolArray", &createByProtocolArray)
        .method("getReadyState", &LuaWebSocket::getReadyState)
        .method("close", &LuaWebSocket::close)
        .method("sendString", &LuaWebSocket::sendString)
        .method("registerScriptHandler",
                [](LuaWebSocket& socket, RequiredHandler handler, int kind) { socket.setHandler(kind, handler); })
        .method("unregisterScriptHandler", [](LuaWebSocket& socket, int kind) { socket.setHandler(kind, {}); });
}

}  // namespace engine::lua
