#include "game/net/TCPSocket.h"

#include "game/net/AMF3Serializer.h"
#include "game/net/FrameConnection.h"
#include "game/net/MessageFrame.h"
#include "game/threads/Dispatcher.h"

using engine::RefPtr;

namespace {

/// Calls a copy, since a handler may replace itself.
template <class Handler, class... Args>
void notify(Handler handler, const Args&... args) {
    if (handler) handler(args...);
}

/// A payload that fails to decode gives what was read of it.
Params decode(engine::ByteSpan payload) {
    Params body;
    IOBuffer buffer(payload);
    AMF3Serializer::readValue(buffer, body.node());
    return body;
}

}  // namespace

void TCPSocket::connect() {
    if (_closed || std::exchange(_started, true)) return;

    Dispatcher* dispatcher = Dispatcher::getInstance();
    const Hold hold = std::make_shared<RefPtr<TCPSocket>>(this);
    const auto report = [dispatcher, hold](std::function<void(TCPSocket&)> step) {
        dispatcher->runOnEngineThread([hold, step = std::move(step)] {
            if (const RefPtr<TCPSocket> socket = *hold) step(*socket);
        });
    };
    FrameConnection::Listener listener{
        .onConnected = [report] { report([](TCPSocket& socket) { notify(socket._onConnect, &socket); }); },
        .onFrames =
            [report](std::string frames) {
                report([frames = std::move(frames)](TCPSocket& socket) { socket.deliver(frames); });
            },
        .onFailed = [report] { report(&TCPSocket::close); },
    };

    auto connection = std::make_shared<FrameConnection>(dispatcher->getSerialService(), std::move(listener));
    _hold = hold;
    _connection = connection;
    dispatcher->postToSerial([connection, host = _host, port = _port] { connection->connect(host, port); });
}

void TCPSocket::sendMessage(int messageId, const Params& body) {
    IOBuffer payload;
    payload.reserve(1);
    if (_closed || !AMF3Serializer::writeValue(payload, body.node())) return;
    _pending += MessageFrame{static_cast<std::uint16_t>(messageId), engine::asBytes(payload.content())}.encode();
    if (!_started) return;
    tellConnection([frames = std::exchange(_pending, {})](FrameConnection& connection) { connection.send(frames); });
}

void TCPSocket::close() {
    if (std::exchange(_closed, true)) return;
    const RefPtr<TCPSocket> self = this;
    tellConnection(&FrameConnection::close);
    if (const Hold hold = _hold.lock()) hold->reset();
    notify(_onDisconnect, this);
}

void TCPSocket::deliver(const std::string& frames) {
    tellConnection([size = frames.size()](FrameConnection& connection) { connection.acknowledge(size); });
    engine::ByteSpan stream = engine::asBytes(frames);
    while (const auto frame = _closed ? std::nullopt : MessageFrame::take(stream)) {
        notify(_onMessage, this, frame->messageId, decode(frame->payload));
    }
}

void TCPSocket::tellConnection(std::function<void(FrameConnection&)> call) {
    if (auto connection = _connection.lock()) {
        Dispatcher::getInstance()->postToSerial([connection, call = std::move(call)] { call(*connection); });
    }
}
