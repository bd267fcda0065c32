#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/foundation/RefPtr.h"
#include "game/values/Params.h"

class FrameConnection;

/// The connection to the game server: messages of an id and a `Params` tree, in order, over one TCP stream. A socket
/// connects once and keeps itself alive until it is closed. All calls and handlers are on the engine thread, where
/// messages are handed over for no more than `kDeliveryBudget` a frame, so that a server that sends without pause
/// cannot stop the drawing; the rest wait, in order, for the next frame, and the server for room.
class TCPSocket : public engine::Ref {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::steady_clock::duration kDeliveryBudget = std::chrono::milliseconds(4);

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
    /// Times the handlers against `kDeliveryBudget` by another clock than the system's monotonic one.
    void setClock(std::function<TimePoint()> clock) { _clock = std::move(clock); }

    void connect();
    /// Sends the low 16 bits of the id. Messages given before `connect` leave with the first one given after it.
    void sendMessage(int messageId, const Params& body);
    void close();

private:
    /// The open socket's hold on itself, which the serial thread passes along without touching the count. It is empty
    /// once the socket is closed, so that reports still on their way find nobody.
    using Hold = std::shared_ptr<engine::RefPtr<TCPSocket>>;

    void closeOnceDelivered();
    void receive(std::string frames);
    void deliver();
    void tellConnection(std::function<void(FrameConnection&)> call);

    std::string _host;
    std::uint16_t _port;
    bool _started = false;
    bool _closed = false;
    std::weak_ptr<FrameConnection> _connection;
    Hold::weak_type _hold;
    std::string _pending;

    std::string _received;  ///< Whole frames, of which the first `_delivered` bytes have been handed over.
    std::size_t _delivered = 0;
    bool _deliveryQueued = false;      ///< A later frame goes on with the frames that this one had no time for.
    bool _closeWhenDelivered = false;  ///< The stream has ended behind them.
    unsigned _budgetFrame = 0;         ///< The Director's frame whose budget `_budgetSpent` counts.
    std::chrono::steady_clock::duration _budgetSpent{};
    std::function<TimePoint()> _clock = std::chrono::steady_clock::now;

    StateHandler _onConnect;
    StateHandler _onDisconnect;
    MessageHandler _onMessage;
};
