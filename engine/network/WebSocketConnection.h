#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "engine/network/WebSocket.h"

namespace engine::network {

/// The blocking half of a `WebSocket`: the client's side of the protocol over TCP, or over TLS whose certificates and
/// host names are verified.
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

    WebSocketConnection();
    ~WebSocketConnection();

    /// Connects and serves until either side closes; answers what went wrong, if anything did.
    std::optional<Error> run(const Listener& listener, const std::stop_token& stop);
    /// From any thread. False, and nothing sent, when the message would take what waits to be sent past the socket's
    /// bound.
    bool send(Message message);
    /// From any thread: a message of `size` bytes that was handed on has been delivered.
    void delivered(std::size_t size);
    std::size_t undeliveredBytes() const;

private:
    class Stream;
    using Clock = std::chrono::steady_clock;

    /// A breach of the protocol by the server, which ends the connection with `code`.
    struct Breach {
        unsigned code;
        std::string cause;
    };

    /// The header of the frame being read.
    struct FrameHeader {
        bool last = false;
        unsigned opcode = 0;
        std::uint64_t size = 0;
    };

    bool parse(const std::string& url);
    /// Each answers why it failed, if it did.
    std::optional<std::string> connect(const std::string& address, Clock::time_point deadline,
                                       const std::stop_token& stop);
    std::optional<std::string> shakeHands(Clock::time_point deadline, const std::stop_token& stop);
    std::optional<std::string> checkResponse(std::string_view response, const std::string& key) const;
    enum class Wait { Ready, Woken, Over };
    /// Waits until the stream may go on (Ready), a send or a delivery wakes it, or the deadline passes or a stop comes
    /// (Over). With neither reading nor writing, only a wake ends it.
    Wait await(bool toRead, bool toWrite, Clock::time_point deadline, const std::stop_token& stop);

    void serve(const std::stop_token& stop);
    /// Moves what was sent from other threads into the bytes to write.
    void takeOutbox();
    /// Tells senders how much of what they sent has not yet left.
    void countUnsent();
    /// These answer false once the stream has ended or failed.
    bool readSome();
    bool writeSome();
    /// Handles the bytes read so far, as far as they make whole headers or payload.
    void receive();
    bool readHeader();
    void handleControl(const FrameHeader& header, std::string payload);
    void deliver();
    /// Hands on the message held back, once what waits for the engine thread leaves room for it; answers whether
    /// nothing is held back any more.
    bool handOn();
    /// At the end: the message held back waits for room, unless a stop comes.
    void handOnLast(const std::stop_token& stop);
    /// What has not begun to leave is dropped: only the rest of a frame on its way goes ahead of the close.
    void dropUnsent();
    /// Nothing more is handed on or answered; our close goes out with `code`.
    void fail(unsigned code, std::string cause);
    void queueFrame(unsigned opcode, std::string_view payload);
    /// The answer to the last ping goes behind what is queued, once the answer before it has left: pings from a server
    /// that does not read cannot pile up pongs, and messages that keep coming cannot hold the answer back.
    void queuePong();
    /// Without a code, the close carries none.
    void queueClose(std::optional<unsigned> code);
    static std::optional<Breach> breachIn(unsigned firstByte, unsigned secondByte, bool inMessage);
    static std::optional<Breach> breachIn(unsigned opcode, std::size_t sizeBytes, std::uint64_t size);
    static std::optional<Breach> breachIn(std::string_view closePayload);
    void wake();
    void drainWakes();

    bool _secure = false;
    std::string _host;
    int _port = 0;
    std::string _hostHeader;
    std::string _path;
    std::string _protocols;

    const Listener* _listener = nullptr;
    std::unique_ptr<Stream> _stream;
    int _wakes = -1;  ///< An eventfd that a send or a stop signals.
    bool _closeSent = false;
    bool _closeReceived = false;  ///< A close from the server that ends the connection in order.
    bool _ended = false;          ///< The server has closed its side of the stream.
    bool _readCutShort = false;   ///< The last turn stopped reading before the stream ran dry.
    std::optional<Breach> _breach;
    std::optional<Clock::time_point> _closeBy;  ///< Set once the connection begins to close.

    std::string _input;  ///< Read, and not yet handled from `_inputStart` on.
    std::size_t _inputStart = 0;
    std::optional<FrameHeader> _frame;  ///< Whose payload is being read.
    std::string _message;               ///< The fragments of a data message so far.
    std::optional<bool> _messageIsBinary;
    std::optional<std::string> _pong;  ///< The payload of the last ping, not yet answered.
    std::string _output;               ///< Framed and masked, from `_outputStart` on.
    std::size_t _outputStart = 0;
    std::size_t _pongEnd = 0;  ///< Where the last pong queued in `_output` ends; it has left once the start is there.
    std::size_t _outputBase = 0;         ///< What has left ahead of `_output`, counted from the first byte written.
    std::deque<std::size_t> _frameEnds;  ///< Where the frames in `_output` that have not wholly left end, so counted.
    std::size_t _frameStart = 0;         ///< Where the first of them begins.
    std::optional<Message> _held;        ///< Whole, and waiting for room among what waits for the engine thread.

    mutable std::mutex _mutex;  ///< Guards the outbox, the counts of what waits to be sent and what waits delivery.
    std::deque<Message> _outbox;
    std::size_t _outboxSize = 0;  ///< The bytes of its messages.
    std::size_t _unsent = 0;      ///< Those of `_output` that have not left, as the last count found them.
    std::size_t _undeliveredBytes = 0;
    std::size_t _undeliveredCount = 0;
    bool _awaitsRoom = false;  ///< A message is held back until a delivery makes room.
};

}  // namespace engine::network
