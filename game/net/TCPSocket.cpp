#include "game/net/TCPSocket.h"

#include <optional>

#include "engine/foundation/Log.h"
#include "engine/main-loop/Director.h"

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

/// An empty payload is a message without a body. One that cannot be read whole gives nothing, so that no script acts
/// on part of a message as if it were all of it.
std::optional<Params> decode(engine::ByteSpan payload, std::string& cause) {
    Params body;
    if (payload.empty()) return body;
    IOBuffer buffer(payload);
    if (!AMF3Serializer::readValue(buffer, body.node(), &cause)) return std::nullopt;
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
                report([frames = std::move(frames)](TCPSocket& socket) mutable { socket.receive(std::move(frames)); });
            },
        .onFailed = [report] { report(&TCPSocket::closeOnceDelivered); },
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
    std::string().swap(_received);
    _delivered = 0;
    notify(_onDisconnect, this);
}

// What came before the end of the stream is still handed over, as it would have been without a budget.
void TCPSocket::closeOnceDelivered() {
    _deliveryQueued ? void(_closeWhenDelivered = true) : close();
}

void TCPSocket::receive(std::string frames) {
    if (_closed) return;
    if (_delivered == _received.size()) {
        _received = std::move(frames);
        _delivered = 0;
        return deliver();
    }
    if (_delivered >= _received.size() / 2) _received.erase(0, std::exchange(_delivered, 0));
    _received += frames;
    if (!_deliveryQueued) deliver();
}

// The server learns of the room only as messages are handed over, so that no more than the connection's bound waits
// here.
void TCPSocket::deliver() {
    const RefPtr<TCPSocket> self = this;
    const std::size_t before = _delivered;
    // Each frame's budget is shared by all the turns of that frame, and each frame hands over one message at least.
    bool handedNone = false;
    if (const unsigned frame = engine::Director::getInstance()->getTotalFrames(); frame != _budgetFrame) {
        _budgetFrame = frame;
        _budgetSpent = {};
        handedNone = true;
    }
    const TimePoint start = _clock();
    engine::ByteSpan rest = engine::asBytes(_received).subspan(_delivered);
    for (; !_closed && (std::exchange(handedNone, false) || _budgetSpent + (_clock() - start) < kDeliveryBudget);) {
        const auto frame = MessageFrame::take(rest);
        if (!frame) break;
        _delivered = _received.size() - rest.size();
        std::string cause;
        if (const std::optional<Params> body = decode(frame->payload, cause)) {
            notify(_onMessage, this, frame->messageId, *body);
        } else {
            engine::log("TCPSocket: message %u from %s port %u is refused: its payload of %zu bytes %s",
                        frame->messageId, engine::printable(_host).c_str(), _port, frame->payload.size(),
                        cause.c_str());
        }
    }
    if (_closed) return;
    _budgetSpent += _clock() - start;
    tellConnection([size = _delivered - before](FrameConnection& connection) { connection.acknowledge(size); });

    _deliveryQueued = _delivered < _received.size();
    if (!_deliveryQueued && _closeWhenDelivered) return close();
    if (!_deliveryQueued) return;
    Dispatcher::getInstance()->runOnEngineThread([hold = _hold.lock()] {
        if (const RefPtr<TCPSocket> socket = hold ? *hold : nullptr) socket->deliver();
    });
}

void TCPSocket::tellConnection(std::function<void(FrameConnection&)> call) {
    if (auto connection = _connection.lock()) {
        Dispatcher::getInstance()->postToSerial([connection, call = std::move(call)] { call(*connection); });
    }
}
