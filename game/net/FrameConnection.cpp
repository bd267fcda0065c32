/*
 * Runs one non-blocking TCP stream for a `Listener`. Once connected, a chain of reads gathers
 * bytes in `_received` and hands over the whole frames at their start, while `send` queues bytes
 * in `_unsent` and writes what the socket takes. Frames handed over count in `_unacknowledged`
 * until `acknowledge` takes them off; above the bound the reads wait. Pending handlers share
 * ownership of the connection, so a `shared_ptr` must own it before `connect`.
 */
#include "game/net/FrameConnection.h"

#include <utility>

#include "engine/foundation/Log.h"
#include "game/net/MessageFrame.h"

namespace {

/// The engine thread takes nothing while the game is in the background; beyond this the server has to wait.
constexpr std::size_t kMaxUnacknowledged = 1 << 20;

}  // namespace

FrameConnection::FrameConnection(asio::io_context& service, Listener listener)
    : _socket(service), _listener(std::move(listener)), _pause(service, asio::steady_timer::time_point::max()) {}

void FrameConnection::connect(const std::string& host, std::uint16_t port) {
    _peer = host + " port " + std::to_string(port);
    asio::error_code parseError;
    const asio::ip::address address = asio::ip::make_address(host, parseError);
    // A host that is no numeric address fails here, so `onFailed` runs before `connect` returns.
    if (parseError) return fail();

    _socket.async_connect({address, port}, [this, self = shared_from_this()](asio::error_code error) {
        if (!error) _socket.non_blocking(true, error);
        if (error || _closed) return fail();
        _listener.onConnected();
        _writable = true;
        flush();
        receive();
    });
}

void FrameConnection::send(std::string_view bytes) {
    _unsent += bytes;
    flush();
}

void FrameConnection::acknowledge(std::size_t byteCount) {
    // `byteCount` must not exceed what was handed over, or the unsigned count wraps round.
    // Cancelling the wait runs `receive`, which checks the bound again: 1,100,000 less 40,000 is
    // still above 1,048,576, so it waits on.
    _unacknowledged -= byteCount;
    _pause.cancel();
}

void FrameConnection::close() {
    // Set first, since the socket operations cancelled below end in `fail`, which then reports
    // nothing.
    _closed = true;
    asio::error_code ignored;
    _socket.close(ignored);
    _pause.cancel();
}

void FrameConnection::receive() {
    if (_closed) return;
    if (_unacknowledged > kMaxUnacknowledged) {
        return _pause.async_wait([self = shared_from_this()](asio::error_code) { self->receive(); });
    }
    _socket.async_read_some(asio::buffer(_chunk),
                            [this, self = shared_from_this()](asio::error_code error, size_t size) {
                                if (error || _closed) return fail();
                                _received.append(_chunk.data(), size);
                                handOverFrames();
                                receive();
                            });
}

void FrameConnection::handOverFrames() {
    if (const std::size_t whole = MessageFrame::wholeFramesSize(engine::asBytes(_received))) {
        _unacknowledged += whole;
        _listener.onFrames(_received.substr(0, whole));
        _received.erase(0, whole);
    }
    // An oversized frame never counts as whole, so without this check the stream would pile up
    // behind it.
    if (MessageFrame::isOversized(engine::asBytes(_received))) {
        engine::log(
            "TCPSocket: the connection to %s is closed: a message announces %u bytes, more than the %zu of "
            "the largest that is received",
            engine::printable(_peer).c_str(), MessageFrame::announcedSize(engine::asBytes(_received)),
            MessageFrame::kMaxReceivedPayload);
        fail();
    }
}

// Writes at once whatever fits, so that messages sent just before a close still leave.
void FrameConnection::flush() {
    if (_closed || !_writable || _unsent.empty()) return;
    asio::error_code error;
    _unsent.erase(0, _socket.write_some(asio::buffer(_unsent), error));
    if (error && error != asio::error::would_block) return fail();
    if (_unsent.empty()) return;

    // Until the wait ends, `send` only appends to `_unsent`, so no second wait is started.
    _writable = false;
    _socket.async_wait(asio::socket_base::wait_write, [this, self = shared_from_this()](asio::error_code waitError) {
        if (waitError) return fail();
        _writable = true;
        flush();
    });
}

void FrameConnection::fail() {
    if (_closed) return;
    close();
    _listener.onFailed();
}
