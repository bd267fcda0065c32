#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/RefPtr.h"
#include "game/values/Params.h"

class FrameConnection;

/// The connection to the game server: messages of an id and a `Params` tree, in order, over one TCP stream. A socket
/// connects once and keeps itself alive until it is closed. All calls and handlers are on the engine thread.
class TCPSocket : public engine::Ref {
public:
    using StateHandler = std::function<void(TCPSocket*)>;
    using MessageHandler = std::function<void(TCPSocket*, int messageId, const Params& body)>;

    /// The host is a numeric address; names are not resolved.
    static TCPSocket* create(const std::string& host, std::uint16_t port) {
        return engine::makeAutoreleased<TCPSocket>(host, port);
    }
    TCPSocket(std::string host, std::uint16_t port) : _host(std::move(host)), _port(port) {}

    void setConnectHandler(StateHandler handler) { _onConnect = std::move(handler); }
    /// Called once, whatever closed the socket: `close`, the server, a failed connect or any error.
    void setDisconnectHandler(StateHandler handler) { _onDisconnect = std::move(handler); }
    void setMessageHandler(MessageHandler handler) { _onMessage = std::move(handler); }

    void connect();
    /// Sends the low 16 bits of the id. Messages given before `connect` leave with the first one given after it.
    void sendMessage(int messageId, const Params& body);
    void close();

private:
    /// The open socket's hold on itself, which the serial thread passes along without touching the count. It is empty
    /// once the socket is closed, so that reports still on their way find nobody.
    using Hold = std::shared_ptr<engine::RefPtr<TCPSocket>>;

    void deliver(const std::string& frames);
    void tellConnection(std::function<void(FrameConnection&)> call);

    std::string _host;
    std::uint16_t _port;
    bool _started = false;
    bool _closed = false;
    std::weak_ptr<FrameConnection> _connection;
    Hold::weak_type _hold;
    std::string _pending;

    StateHandler _onConnect;
    StateHandler _onDisconnect;
    MessageHandler _onMessage;
};
