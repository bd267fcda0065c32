/*
 * Ties a socket used on the engine thread to a connection that runs on a job's thread. The
 * connection reports through closures posted over the job's link, and these call the delegate, so
 * that the connection's thread does not. Errors, the server's end and the owner's wish all lead to
 * close, which tells the delegate once.
 */
#include "engine/network/WebSocket.h"

#include "engine/network/WebSocketConnection.h"

namespace engine::network {

WebSocket::WebSocket() = default;

WebSocket::~WebSocket() {
    close();
}

bool WebSocket::init(Delegate& delegate, const std::string& url, const std::vector<std::string>& protocols) {
    // The delegate doubles as the mark of a socket already started.
    if (_delegate || _state != State::Connecting) return false;
    _delegate = &delegate;
    _connection = WebSocketConnection::create(url, protocols);
    _job.start([this](const BackgroundJob::Link& link) { serve(link); });
    return _connection != nullptr;
}

void WebSocket::serve(const BackgroundJob::Link& link) {
    const WebSocketConnection::Listener listener{
        .onOpen = [&] { link.post([this] { opened(); }); },
        .onMessage = [&](Message message) { link.post([this, message = std::move(message)] { deliver(message); }); },
    };
    std::optional<Error> error = _connection ? _connection->run(listener, link.stopToken())
                                             : Error{ErrorCode::UnusableUrl, "the URL or a protocol name is unusable"};

    // The token is captured by value, since onError may destroy the socket and its job before it
    // is asked.
    link.post([this, error = std::move(error), stop = link.stopToken()] {
        if (error) _delegate->onError(this, *error);
        if (!stop.stop_requested()) close();  // Otherwise the delegate has closed or destroyed the socket.
    });
}

void WebSocket::opened() {
    _state = State::Open;
    _delegate->onOpen(this);
}

void WebSocket::deliver(const Message& message) {
    const std::weak_ptr<const bool> alive = _alive;
    _delegate->onMessage(this, message);
    // The delegate may have closed the socket, or destroyed it.
    if (!alive.expired() && _connection) _connection->delivered(message.bytes.size());
}

std::size_t WebSocket::undeliveredBytes() const {
    return _connection ? _connection->undeliveredBytes() : 0;
}

void WebSocket::enqueue(Message message) {
    if (_state != State::Open) return;
    // Taken before the move, for the error's text.
    const std::size_t size = message.bytes.size();
    if (_connection->send(std::move(message))) return;
    const std::weak_ptr<const bool> alive = _alive;
    _delegate->onError(
        this, {ErrorCode::SendRefused, "a message of " + std::to_string(size) + " bytes is not sent: more than " +
                                           std::to_string(kLargestBacklog >> 20) + " MiB would wait to be sent"});
    if (!alive.expired()) close();
}

void WebSocket::close() {
    if (_state == State::Closed) return;
    // Set before the delegate is told, so that a close from within onClose returns at once.
    _state = State::Closed;
    // Stopped first, as the job's thread runs the connection freed next.
    _job.stop();
    _connection.reset();
    if (_delegate) _delegate->onClose(this);
}

}  // namespace engine::network
