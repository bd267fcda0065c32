#pragma once

#include <libwebsockets.h>

#include <deque>
#include <mutex>
#include <optional>

#include "engine/network/WebSocket.h"

namespace engine::network {

/// The blocking half of a `WebSocket`. Certificates and host names are verified.
class WebSocketConnection {
public:
    using Message = WebSocket::Message;
    using ErrorCode = WebSocket::ErrorCode;
    using Error = WebSocket::Error;

    /// Called on the thread that runs the connection.
    struct Listener {
        std::function<void()> onOpen;
        std::function<void(Message)> onMessage;
    };

    /// Null when the URL or a protocol name is unusable.
    static std::unique_ptr<WebSocketConnection> create(const std::string& url,
                                                       const std::vector<std::string>& protocols);

    /// Connects and serves until either side closes; answers what went wrong, if anything did.
    std::optional<Error> run(const Listener& listener, const std::stop_token& stop);
    /// From any thread.
    void send(const Message& message);

private:
    enum class Phase { Connecting, Open, Ended };

    /// A breach of the protocol by the server, which ends the connection with `code`.
    struct Breach {
        lws_close_status code;
        std::string cause;
    };

    static int onEvent(lws* link, lws_callback_reasons reason, void* user, void* bytes, size_t size);

    bool parse(const std::string& url);
    bool createContext();
    void destroyContext();
    void wake();
    void serve(const std::string& address, const std::stop_token& stop);
    void sayGoodbye();
    std::size_t queuedCount();
    /// These answer false to end the connection.
    bool receive(std::string_view bytes);
    bool writeNext();
    /// Whether the server's close is one to answer in kind; otherwise the breach is recorded.
    bool acceptClose(std::string_view payload);
    static std::optional<Breach> breachIn(std::string_view closePayload);
    /// Nothing more is read, and the close leaves from the next write turn.
    void refuse(lws_close_status code, std::string cause);

    bool _secure = false;
    std::string _host;
    int _port = 0;
    std::string _hostHeader;
    std::string _path;
    std::string _protocols;

    const Listener* _listener = nullptr;
    lws* _link = nullptr;
    Phase _phase = Phase::Connecting;
    bool _wasOpen = false;
    bool _closing = false;  ///< One side has asked for the close, so that it is no error.
    std::optional<Breach> _breach;
    std::string _connectError;  ///< Why the last address could not be reached.
    std::string _incoming;

    std::mutex _mutex;  ///< Guards the outbox, and the context against its waking.
    lws_context* _context = nullptr;
    std::deque<Message> _outbox;  ///< Each with room in front for the frame's header.
};

}  // namespace engine::network
