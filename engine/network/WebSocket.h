#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/Data.h"
#include "engine/main-loop/BackgroundJob.h"

namespace engine::network {

class WebSocketConnection;

/// A client for ws and wss URLs, whose network work has a thread of its own. For the engine thread.
class WebSocket {
public:
    /// Scripts see these numbers. Closing takes no time here, so a socket is never found in that state.
    enum class State { Connecting, Open, Closing, Closed };
    enum class ErrorCode { UnusableUrl, ConnectionFailed, ConnectionLost, SendRefused };
    struct Error {
        ErrorCode code;
        std::string cause;  ///< For people: what went wrong, and the close code that we sent for it, if any.
    };

    struct Message {
        std::string bytes;
        bool isBinary = false;
    };

    /// Any of these may close or destroy the socket. An error is followed by the close.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* socket) = 0;
        virtual void onMessage(WebSocket* socket, const Message& message) = 0;
        virtual void onClose(WebSocket* socket) = 0;
        virtual void onError(WebSocket* socket, const Error& error) = 0;
    };

    /// What may wait to be sent while the server does not read. A message that would take it further is refused, and
    /// the socket fails before the send returns, so that the server never gets what follows a message that was lost.
    static constexpr std::size_t kLargestBacklog = 32 << 20;
    /// What may have come from the server and wait for the engine thread to deliver it, in bytes and in messages.
    /// Beyond it the socket reads nothing more, so that a server that sends faster than the script takes its messages
    /// waits; a message larger than the bound goes once nothing else waits.
    static constexpr std::size_t kLargestUndelivered = 32 << 20;
    static constexpr std::size_t kMostUndelivered = 1 << 16;

    WebSocket();
    /// Closes the socket, so the delegate must still be there unless that has happened before.
    virtual ~WebSocket();

    /// Starts to connect; a socket does so only once. False when the URL or a protocol name is unusable, which the
    /// delegate then hears of as of any other error: after this call has returned.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>& protocols = {});
    State getReadyState() const { return _state; }
    /// The bytes of the messages that have come and wait for the engine thread.
    std::size_t undeliveredBytes() const;

    /// Both do nothing unless the socket is open.
    void send(std::string_view text) { enqueue({std::string(text), false}); }
    void send(ByteSpan bytes) { enqueue({std::string(asText(bytes)), true}); }

    /// Sends as much of what is queued as goes without waiting, and tells the delegate before it returns.
    void close();

private:
    void enqueue(Message message);
    void serve(const BackgroundJob::Link& link);
    void opened();
    void deliver(const Message& message);

    Delegate* _delegate = nullptr;
    State _state = State::Connecting;
    std::unique_ptr<WebSocketConnection> _connection;
    BackgroundJob _job;
    /// Gone with the socket, for what the delegate may have destroyed.
    const std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace engine::network
