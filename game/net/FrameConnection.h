#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <string>

/// The serial thread's half of a `TCPSocket`: a stream that is read in whole frames. Every call, its own and its
/// listener's, happens on that thread. It lives as long as an operation is pending or somebody holds it.
class FrameConnection : public std::enable_shared_from_this<FrameConnection> {
public:
    struct Listener {
        std::function<void()> onConnected;
        /// One or more whole frames. Reading pauses while too many bytes wait for `acknowledge`.
        std::function<void(std::string frames)> onFrames;
        /// Once, for any error or the end of the stream; never after `close`.
        std::function<void()> onFailed;
    };

    FrameConnection(asio::io_context& service, Listener listener);

    /// The host is a numeric IPv4 or IPv6 address.
    void connect(const std::string& host, std::uint16_t port);
    void send(std::string_view bytes);
    void acknowledge(std::size_t byteCount);
    void close();

private:
    void receive();
    void handOverFrames();
    void flush();
    void fail();

    asio::ip::tcp::socket _socket;
    std::string _peer;  ///< The address and port, for the log.
    Listener _listener;
    bool _closed = false;

    std::array<char, 65536> _chunk;
    std::string _received;  ///< The start of a frame whose rest is still to come.
    std::size_t _unacknowledged = 0;
    asio::steady_timer _pause;  ///< Never expires; waiting on it keeps the connection alive while it does not read.

    std::string _unsent;
    bool _writable = false;  ///< Connected, and not waiting for room in the socket.
};
