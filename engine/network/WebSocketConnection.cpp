/*
 * Speaks the client's side of the WebSocket protocol, over TCP or TLS, on the thread that calls
 * run. That thread looks the host up, tries its addresses until one completes the handshake, and
 * then loops in serve: queued messages are framed into _output, what is read gathers in _input and
 * is parsed by receive, and await sleeps until the socket or the eventfd stirs. The owner's thread
 * comes in through send, delivered and undeliveredBytes, which share the outbox and the counters
 * under _mutex. A message that the owner has no room for yet stays in _held, and reading pauses
 * until it has gone on. Once a close frame is queued, no other frame is queued behind it.
 */
#include "engine/network/WebSocketConnection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utf8.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

#include "engine/network/CurlLibrary.h"
#include "engine/network/NamedAuthorities.h"

namespace engine::network {
namespace {

constexpr std::size_t kLargestMessage = 64 << 20;
/// A script gets a binary message as a table of its bytes, which takes 16 bytes of memory for each of them.
constexpr std::size_t kLargestBinaryMessage = 16 << 20;
constexpr std::size_t kLargestResponse = 16 << 10;  ///< The handshake's answer, status line and headers.
constexpr std::size_t kReadSize = 64 << 10;
constexpr std::size_t kKeptOutput = 1 << 20;  ///< What the bytes to write keep of their room once they have left.
constexpr int kReadsPerTurn = 16;             ///< So that a flood from the server leaves room for writes and stops.
constexpr auto kHandshakeTime = std::chrono::seconds(30);
constexpr auto kCloseWait = std::chrono::seconds(1);    ///< For the server to end the stream after our close.
constexpr auto kClosingTime = std::chrono::seconds(5);  ///< For what waits ahead of our answer to the server's close.
constexpr std::string_view kAcceptSuffix = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t kLargestControlPayload = 125;
constexpr std::size_t kLargestFrameHeader = 2 + 8 + 4;  ///< With a 64-bit length and a mask.

enum Opcode : unsigned { kContinuation = 0, kText = 1, kBinary = 2, kClose = 8, kPing = 9, kPong = 10 };
enum CloseCode : unsigned { kNormal = 1000, kProtocolError = 1002, kInvalidPayload = 1007, kTooLarge = 1009 };

// Gives the addresses as numeric text in the resolver's order, which is the order that run tries
// them in. A failed look-up and a name without addresses both give an empty list.
std::vector<std::string> lookUp(const std::string& host) {
    // Without a socket type, each address would come once for every type that it supports.
    const addrinfo hints{.ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[NI_MAXHOST];
        if (getnameinfo(entry->ai_addr, entry->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0) {
            addresses.emplace_back(text);
        }
    }
    freeaddrinfo(found);
    return addresses;
}

/// What OpenSSL's defaults would trust, but with the settings' authorities checked before anything reads them. A file
/// or folder that is missing leaves fewer authorities, not a failure.
void trustAuthorities(SSL_CTX* context) {
    const NamedAuthorities named = NamedAuthorities::fromEnvironment();
    SSL_CTX_load_verify_file(context, named.file.empty() ? X509_get_default_cert_file() : named.file.c_str());
    SSL_CTX_load_verify_dir(context, named.folder.empty() ? X509_get_default_cert_dir() : named.folder.c_str());
    // A file or folder that did not load leaves its error in the thread's queue, where
    // SSL_get_error would later take it for the failure of a read or write.
    ERR_clear_error();
}

/// A look-up cannot be interrupted, so it gets a thread that shares nothing else and that a stop leaves behind.
std::vector<std::string> resolve(const std::string& host, const std::stop_token& stop) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<std::vector<std::string>> addresses;
    };
    // Owned by both threads, so that whichever is done last frees it.
    const auto answer = std::make_shared<Answer>();
    // The host is copied as well: after a stop the caller returns, and its string may go while the
    // look-up still runs.
    std::thread([host, answer] {
        std::vector<std::string> addresses = lookUp(host);
        const std::lock_guard lock(answer->mutex);
        answer->addresses = std::move(addresses);
        answer->arrived.notify_one();
    }).detach();

    std::unique_lock lock(answer->mutex);
    // The condition also catches an answer that came before the wait began. A stop ends the wait
    // with no addresses, which run tells from an unknown host by asking the token.
    answer->arrived.wait(lock, stop, [&] { return answer->addresses.has_value(); });
    return answer->addresses.value_or(std::vector<std::string>());
}

// The URL and the protocol names go into the request's text, where a space or a line break would
// split a line or begin a new one. Bytes from 0x80 up pass, and so does an empty text.
bool isVisibleText(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return c > ' ' && c != 0x7F; });
}

bool isUtf8(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

/// The codes that a close frame may carry: those defined for use, and those kept for libraries and applications. The
/// others are reserved, or stand for a close without a frame, and mean a broken peer.
bool isSendableCloseCode(unsigned code) {
    // So 1000, 1011 and 4000 pass, while 1005, 1006, 2000 and 5000 do not.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

std::string withCode(std::string cause, unsigned code) {
    return cause + "; closed with " + std::to_string(code);
}

std::string base64(std::string_view bytes) {
    // Each three bytes, or what is left of three, become four characters: the 16 bytes of a
    // handshake key make 4 * 6 = 24. EVP_EncodeBlock also writes a final null, which falls on the
    // string's own.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    return text;
}

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("no random bytes");  // Only when the system has no source of them at all.
    }
    return bytes;
}

std::string lowered(std::string_view text) {
    std::string result(text);
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // that a plain char may have.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    // A blank text has no start, and substr would throw for it.
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

/// Whether the comma-separated `list` holds `token`, in any case.
bool listHolds(std::string_view list, std::string_view token) {
    // Only the list is lowered, so the token must come in lower case. In "keep-alive, Upgrade" the
    // first item ends at 10 and the second starts at 11, and is trimmed before it is compared with
    // "upgrade".
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        if (lowered(trimmed(list.substr(start, end - start))) == token) return true;
        start = end + 1;
    }
    return false;
}

// The first letter is lowered because the text ends a sentence that run begins, as in "cannot
// connect to ...: connection refused".
std::string failureOf(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Decides whether a certificate is checked for an address or for a name. The host must come
// without the brackets of an IPv6 address, which inet_pton refuses and parse takes off.
bool isAddress(const std::string& host) {
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

}  // namespace

/// A connected socket, plain or under TLS, whose reads and writes never wait.
class WebSocketConnection::Stream {
public:
    // WouldBlock asks for another try after await. Ended is the server's orderly end of the
    // stream, and Failed is the rest.
    enum class Result { Done, WouldBlock, Ended, Failed };
    struct Transfer {
        Result result;
        std::size_t count = 0;
    };

    // Takes the descriptor over and closes it in the end.
    explicit Stream(int socket) : _socket(socket) {}
    ~Stream() {
        // Both calls accept null, so a plain stream and one whose TLS was set up only halfway go
        // the same way. The descriptor is closed here because SSL_set_fd does not take it over.
        SSL_free(_tls);
        SSL_CTX_free(_context);
        close(_socket);
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    int socket() const { return _socket; }
    /// Whether the last read or handshake step waits for room to write, as TLS may.
    bool waitsForRoom() const { return _waitsForRoom; }

    /// Answers why TLS cannot be set up, if it cannot.
    std::optional<std::string> startTls(const std::string& host) {
        _context = SSL_CTX_new(TLS_client_method());
        if (!_context) return "TLS cannot be set up";
        // Makes the handshake itself fail on a certificate that does not verify, so that no
        // request is sent to such a server.
        SSL_CTX_set_verify(_context, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_min_proto_version(_context, TLS1_2_VERSION);
        // A server that drops the connection without TLS's own goodbye then counts as Ended rather
        // than Failed. Whether the end was in order is judged in run, by the close frame.
        SSL_CTX_set_options(_context, SSL_OP_IGNORE_UNEXPECTED_EOF);
        // What is left to write may move, as more is queued behind it.
        SSL_CTX_set_mode(_context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        trustAuthorities(_context);
        _tls = SSL_new(_context);
        if (!_tls || SSL_set_fd(_tls, _socket) != 1) return "TLS cannot be set up";
        // Each name in this list follows a byte with its length, here 8. The size less one leaves
        // out the string's final null.
        static constexpr unsigned char kAlpn[] = "\x08http/1.1";
        SSL_set_alpn_protos(_tls, kAlpn, sizeof kAlpn - 1);
        // An address is matched with the addresses in the certificate, and is not sent as the
        // server name, which is for host names only.
        if (isAddress(host)) {
            X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(_tls), host.c_str());
        } else {
            SSL_set_tlsext_host_name(_tls, host.c_str());
            SSL_set1_host(_tls, host.c_str());
        }
        // SSL_do_handshake needs to know which side it plays.
        SSL_set_connect_state(_tls);
        return std::nullopt;
    }

    /// A step of TLS's handshake: Done once it is over.
    Result shakeHands() { return outcome(SSL_do_handshake(_tls), true); }

    std::string tlsFailure() const {
        // The verdict on the certificate comes first, as it says more than the queued error does.
        // Where the certificate is fine, the last queued error takes the place of the general
        // words, if there is one.
        const long verified = SSL_get_verify_result(_tls);
        if (verified != X509_V_OK) {
            return "the server's certificate is not trusted: " + std::string(X509_verify_cert_error_string(verified));
        }
        char text[256] = "the TLS handshake failed";
        if (const unsigned long error = ERR_peek_last_error()) ERR_error_string_n(error, text, sizeof text);
        return text;
    }

    Transfer read(char* into, std::size_t size) {
        if (_tls) {
            // Starts at 0 because readSome cuts its buffer to the count whatever the result is.
            std::size_t count = 0;
            const Result result = outcome(SSL_read_ex(_tls, into, size, &count), true);
            return {result, count};
        }
        for (;;) {
            const ssize_t count = recv(_socket, into, size, 0);
            if (count > 0) return {Result::Done, static_cast<std::size_t>(count)};
            if (count == 0) return {Result::Ended};
            if (errno != EINTR) return {errno == EAGAIN || errno == EWOULDBLOCK ? Result::WouldBlock : Result::Failed};
        }
    }

    Transfer write(const char* from, std::size_t size) {
        if (_tls) {
            std::size_t count = 0;
            const Result result = outcome(SSL_write_ex(_tls, from, size, &count), false);
            return {result, count};
        }
        for (;;) {
            // Writing to a connection that the server has reset then gives EPIPE instead of a
            // SIGPIPE. OpenSSL's writes do without this flag, which is why run blocks the signal.
            const ssize_t count = ::send(_socket, from, size, MSG_NOSIGNAL);
            if (count >= 0) return {Result::Done, static_cast<std::size_t>(count)};
            if (errno != EINTR) return {errno == EAGAIN || errno == EWOULDBLOCK ? Result::WouldBlock : Result::Failed};
        }
    }

private:
    // TLS may have to write before it can read on. Reads and handshake steps note that in
    // _waitsForRoom, so that the next wait also watches for room. A write leaves the note alone,
    // since what the last read needs still holds.
    Result outcome(int answer, bool reading) {
        if (reading) _waitsForRoom = false;
        if (answer == 1) return Result::Done;
        switch (SSL_get_error(_tls, answer)) {
            case SSL_ERROR_WANT_WRITE:
                if (reading) _waitsForRoom = true;
                [[fallthrough]];
            case SSL_ERROR_WANT_READ: return Result::WouldBlock;
            case SSL_ERROR_ZERO_RETURN: return Result::Ended;
            default: return Result::Failed;
        }
    }

    int _socket;
    // Both stay null on a plain connection, and read and write choose their way by whether _tls is
    // set.
    SSL_CTX* _context = nullptr;
    SSL* _tls = nullptr;
    bool _waitsForRoom = false;
};

// Non-blocking, so that draining it returns at once even when no wake is pending. A failure shows
// as a negative descriptor, which create checks.
WebSocketConnection::WebSocketConnection() : _wakes(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WebSocketConnection::~WebSocketConnection() {
    if (_wakes >= 0) close(_wakes);
}

std::unique_ptr<WebSocketConnection> WebSocketConnection::create(const std::string& url,
                                                                 const std::vector<std::string>& protocols) {
    auto connection = std::make_unique<WebSocketConnection>();
    if (connection->_wakes < 0) return nullptr;
    for (const std::string& name : protocols) {
        if (!isVisibleText(name)) return nullptr;
        // Empty names are left out and the others joined without spaces, so "chat" and "log"
        // become "chat,log", the form that checkResponse walks through.
        if (!name.empty()) connection->_protocols += (connection->_protocols.empty() ? "" : ",") + name;
    }
    return isVisibleText(url) && connection->parse(url) ? std::move(connection) : nullptr;
}

bool WebSocketConnection::parse(const std::string& url) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return false;
    const std::unique_ptr<CURLU, decltype(curl->curl_url_cleanup)> parsed(curl->curl_url(), curl->curl_url_cleanup);
    // The flag lets ws and wss through even where the library was built without them. The scheme
    // is checked at the end instead.
    if (!parsed || curl->curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    const auto part = [&](CURLUPart which) {
        // A part that the URL lacks leaves this null, and comes out as an empty string.
        char* text = nullptr;
        curl->curl_url_get(parsed.get(), which, &text, 0);
        const std::unique_ptr<char, decltype(curl->curl_free)> owner(text, curl->curl_free);
        return std::string(text ? text : "");
    };

    const std::string scheme = part(CURLUPART_SCHEME);
    const std::string host = part(CURLUPART_HOST);
    const std::string port = part(CURLUPART_PORT);
    const std::string query = part(CURLUPART_QUERY);
    const std::string path = part(CURLUPART_PATH);
    _secure = scheme == "wss";
    // "[::1]" becomes "::1" for the look-up and the certificate, while the Host header keeps the
    // brackets.
    _host = host.starts_with('[') ? host.substr(1, host.size() - 2) : host;
    // The library has refused a port that is not a number up to 65535 by now, so std::stoi does
    // not throw.
    _port = port.empty() ? (_secure ? 443 : 80) : std::stoi(port);
    _hostHeader = port.empty() ? host : host + ":" + port;
    // A path "/chat" and a query "x=1" give "/chat?x=1". A fragment is not sent, as it means
    // nothing to a server.
    _path = (path.empty() ? "/" : path) + (query.empty() ? "" : "?" + query);
    return (_secure || scheme == "ws") && !_host.empty();
}

std::optional<WebSocket::Error> WebSocketConnection::run(const Listener& listener, const std::stop_token& stop) {
    // OpenSSL writes to the socket itself, and a server that has gone must not end the process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // This holds for the calling thread alone, and lasts after run has returned.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    _listener = &listener;
    // Runs on the thread that asks for the stop, or right here if that has happened already. It
    // only ends a sleep in await: the loops look at the token themselves.
    const std::stop_callback onStop(stop, [this] { wake(); });
    const std::vector<std::string> addresses = resolve(_host, stop);
    if (addresses.empty() && !stop.stop_requested()) {
        return Error{ErrorCode::ConnectionFailed, _host + " is not found"};
    }
    std::optional<std::string> failure;
    for (const std::string& address : addresses) {
        if (stop.stop_requested()) return std::nullopt;
        // Each address gets 30 seconds of its own, which its TCP, TLS and HTTP handshakes share.
        const Clock::time_point deadline = Clock::now() + kHandshakeTime;
        failure = connect(address, deadline, stop);
        if (!failure) failure = shakeHands(deadline, stop);
        if (!failure) break;
        // Closes the socket before the next address is tried. If none succeeds, the last one's
        // failure is reported.
        _stream.reset();
    }
    // Asked before the failure, because a stop makes await answer Over, which connect and
    // shakeHands put down as a server that is late.
    if (stop.stop_requested()) return std::nullopt;
    if (failure) return Error{ErrorCode::ConnectionFailed, "cannot connect to " + _hostHeader + ": " + *failure};

    _listener->onOpen();
    serve(stop);
    // The socket goes before the last message is handed on, since the wait for room may be long
    // and has no use for the connection.
    _stream.reset();
    handOnLast(stop);
    // A breach is reported even after a stop, while a missing close is then no error.
    if (_breach) return Error{ErrorCode::ConnectionLost, withCode(_breach->cause, _breach->code)};
    if (!_closeReceived && !stop.stop_requested()) {
        return Error{ErrorCode::ConnectionLost, "the connection ended without a close"};
    }
    return std::nullopt;
}

std::optional<std::string> WebSocketConnection::connect(const std::string& address, Clock::time_point deadline,
                                                        const std::stop_token& stop) {
    const std::string port = std::to_string(_port);
    // The address is numeric already, so this call only converts it and does not wait for a name
    // server.
    const addrinfo hints{.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(address.c_str(), port.c_str(), &hints, &found)) return gai_strerror(error);
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
    const int socket = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) return failureOf(errno);
    // Owned at once, so that the returns below do not leak the socket, and because await takes the
    // socket from the stream.
    _stream = std::make_unique<Stream>(socket);
    if (::connect(socket, found->ai_addr, found->ai_addrlen) != 0) {
        // A non-blocking connect goes on in the background, and the socket stirs once it is
        // settled.
        if (errno != EINPROGRESS) return failureOf(errno);
        // A message queued meanwhile only wakes the wait, which then starts again with the same
        // deadline. Woken is the first value just to enter the loop.
        for (Wait wait = Wait::Woken; wait != Wait::Ready;) {
            wait = await(true, true, deadline, stop);
            if (wait == Wait::Over) return "the server did not answer in time";
        }
        // That the socket stirred does not tell whether it is connected: the outcome of the
        // background connect is kept in SO_ERROR.
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return failureOf(errno);
        if (error != 0) return failureOf(error);
    }
    const int on = 1;
    // Small frames leave at once instead of waiting until the server has acknowledged the ones
    // before.
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!_secure) return std::nullopt;

    if (auto failure = _stream->startTls(_host)) return failure;
    for (;;) {
        const Stream::Result result = _stream->shakeHands();
        if (result == Stream::Result::Done) return std::nullopt;
        if (result != Stream::Result::WouldBlock) return _stream->tlsFailure();
        // Room to write is watched for only when TLS needs it. A socket nearly always has some, so
        // the loop would otherwise spin.
        if (await(true, _stream->waitsForRoom(), deadline, stop) == Wait::Over)
            return "the server did not answer in time";
    }
}

std::optional<std::string> WebSocketConnection::shakeHands(Clock::time_point deadline, const std::stop_token& stop) {
    _input.clear();  // Nothing of an address tried before counts.
    _inputStart = 0;
    const std::string key = base64(randomBytes(16));
    _output = "GET " + _path + " HTTP/1.1\r\nHost: " + _hostHeader +
              "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
              "\r\nSec-WebSocket-Version: 13\r\n" +
              (_protocols.empty() ? "" : "Sec-WebSocket-Protocol: " + _protocols + "\r\n") + "\r\n";
    _outputStart = 0;
    const char* const kLate = "the server did not answer in time";
    // Once the whole request has left, writeSome empties _output and sets _outputStart back to 0,
    // which ends the loop. When the socket is full it answers true and leaves the rest for after
    // the wait.
    while (_outputStart < _output.size()) {
        if (!writeSome()) return "the connection ended during the handshake";
        if (_outputStart < _output.size() && await(true, true, deadline, stop) == Wait::Over) return kLate;
    }

    std::size_t end;
    while ((end = _input.find("\r\n\r\n")) == std::string::npos) {
        if (_input.size() > kLargestResponse) {
            return "the server's answer to the handshake is larger than " + std::to_string(kLargestResponse >> 10) +
                   " KiB";
        }
        char bytes[4096];
        const auto [result, count] = _stream->read(bytes, sizeof bytes);
        if (result == Stream::Result::Done) {
            _input.append(bytes, count);
        } else if (result != Stream::Result::WouldBlock) {
            return "the connection ended during the handshake";
        } else if (await(true, _stream->waitsForRoom(), deadline, stop) == Wait::Over) {
            return kLate;
        }
    }
    // The last read may have brought the end along with too much: from 16,384 bytes, which pass
    // the check above, _input can grow to 20,480. An answer that ends at 18,000 is refused here.
    if (end + 4 > kLargestResponse) {
        return "the server's answer to the handshake is larger than " + std::to_string(kLargestResponse >> 10) + " KiB";
    }
    // The last header keeps its line break, so that checkResponse finds one at the end of each
    // line.
    const std::string response = _input.substr(0, end + 2);
    _input.erase(0, end + 4);  // What follows is frames.
    return checkResponse(response, key);
}

std::optional<std::string> WebSocketConnection::checkResponse(std::string_view response, const std::string& key) const {
    const std::size_t lineEnd = response.find("\r\n");
    const std::string_view status = response.substr(0, lineEnd);
    const std::size_t space = status.find(' ');
    // In "HTTP/1.1 101 Switching Protocols" the space is at 8, the code at 9 to 11, and a space
    // must follow at 12 unless the line ends there. So "1010" is not taken for 101.
    if (!status.starts_with("HTTP/1.1 ") || status.substr(space + 1, 3) != "101" ||
        (status.size() > space + 4 && status[space + 4] != ' ')) {
        return "the server answered the handshake with " + std::string(status) + ", not 101";
    }

    std::vector<std::pair<std::string, std::string>> headers;
    for (std::size_t start = lineEnd + 2; start < response.size();) {
        const std::size_t end = response.find("\r\n", start);
        const std::string_view line = response.substr(start, end - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return "the server's answer to the handshake is malformed";
        headers.emplace_back(lowered(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        start = end + 2;
    }
    // Takes the name in lower case. A header that comes more than once is joined with commas, as
    // HTTP lets a list be spread over lines; an Upgrade sent twice reads "websocket,websocket" and
    // is refused.
    const auto header = [&](std::string_view name) -> std::optional<std::string> {
        std::optional<std::string> value;
        for (const auto& [found, text] : headers) {
            if (found == name) value = value ? *value + "," + text : text;
        }
        return value;
    };

    if (lowered(header("upgrade").value_or("")) != "websocket") {
        return "the server's answer to the handshake does not upgrade to a WebSocket";
    }
    if (!listHolds(header("connection").value_or(""), "upgrade")) {
        return "the server's answer to the handshake does not keep the connection for the upgrade";
    }
    // The server proves that it understood the request by hashing the key's text, not the bytes
    // behind it, followed by the fixed suffix. The 20 bytes of the digest make 28 characters of
    // base64.
    const std::string proof = key + std::string(kAcceptSuffix);
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(proof.data()), proof.size(), digest);
    // A missing header compares unequal too, and so is refused as well.
    if (header("sec-websocket-accept") != base64({reinterpret_cast<const char*>(digest), sizeof digest})) {
        return "the server's Sec-WebSocket-Accept does not answer the key";
    }
    if (const auto chosen = header("sec-websocket-protocol")) {
        bool offered = false;
        // Compares whole names, in their exact case. A server that names no protocol is accepted
        // even when some were offered. Without any offered, the loop sees one empty name, hence
        // the check for an empty choice below.
        for (std::size_t start = 0; start <= _protocols.size() && !offered;) {
            const std::size_t end = std::min(_protocols.find(',', start), _protocols.size());
            offered = _protocols.compare(start, end - start, *chosen) == 0;
            start = end + 1;
        }
        if (!offered || chosen->empty()) return "the server chose the protocol " + *chosen + ", which was not offered";
    }
    // An extension could give meaning to the reserved bits, which breachIn refuses in any frame.
    if (header("sec-websocket-extensions")) return "the server chose an extension, though none was offered";
    return std::nullopt;
}

// Ready means that the socket stirred, be it by an error or a hang-up, which the next read or
// write then finds. Woken means that wake was called. Over stands for a passed deadline, a stop or
// a failed poll. The clock's largest time means no deadline.
WebSocketConnection::Wait WebSocketConnection::await(bool toRead, bool toWrite, Clock::time_point deadline,
                                                     const std::stop_token& stop) {
    while (!stop.stop_requested()) {
        int timeout = -1;
        if (deadline != Clock::time_point::max()) {
            // Rounded up, so that the last 0.3 ms are waited for as 1 ms instead of counting as
            // none.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Wait::Over;
            timeout = static_cast<int>(std::min<decltype(left)>(left, INT_MAX));
        }
        // A socket left out is not watched at all, where a hang-up would be reported without being asked for.
        pollfd watched[] = {{.fd = toRead || toWrite ? _stream->socket() : -1,
                             .events = static_cast<short>((toRead ? POLLIN : 0) | (toWrite ? POLLOUT : 0))},
                            {.fd = _wakes, .events = POLLIN}};
        // After an interrupting signal, revents are still zero and the loop goes round with the
        // time that is left. A poll that ran out of time does the same and ends at the check
        // above.
        if (poll(watched, 2, timeout) < 0 && errno != EINTR) return Wait::Over;
        // Drained even when the socket stirred too, or the next poll would return at once for a
        // wake already dealt with.
        if (watched[1].revents) drainWakes();
        if (watched[0].revents) return Wait::Ready;
        if (watched[1].revents && !stop.stop_requested()) return Wait::Woken;
    }
    return Wait::Over;
}

// Wakes add up in the eventfd's counter, so several of them before the next drain end one sleep.
// The write fails only when the counter is full, and then the sleeper is woken anyway.
void WebSocketConnection::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(_wakes, &one, sizeof one);
}

void WebSocketConnection::drainWakes() {
    // One read takes the whole count and sets it back to zero.
    std::uint64_t count;
    [[maybe_unused]] const ssize_t read = ::read(_wakes, &count, sizeof count);
}

bool WebSocketConnection::send(Message message) {
    {
        const std::lock_guard lock(_mutex);
        // What waits is the messages in the outbox and the framed bytes that the socket has not
        // taken. With 20 MiB waiting, a message of 12 MiB is still accepted and one of 13 MiB is
        // refused.
        if (_outboxSize + _unsent + message.bytes.size() > WebSocket::kLargestBacklog) return false;
        _outboxSize += message.bytes.size();
        _outbox.push_back(std::move(message));
    }
    // Woken after the lock is released, so that the other thread does not run straight into it.
    wake();
    return true;
}

// Must be called once for each message handed on, with that message's size: the counters are
// unsigned, and a larger number would wrap around.
void WebSocketConnection::delivered(std::size_t size) {
    bool awaited = false;
    {
        const std::lock_guard lock(_mutex);
        _undeliveredBytes -= size;
        --_undeliveredCount;
        // Read under the lock that handOn sets it under. Either handOn sees the new room or this
        // sees the flag, so a held message is not left waiting.
        awaited = std::exchange(_awaitsRoom, false);
    }
    if (awaited) wake();
}

std::size_t WebSocketConnection::undeliveredBytes() const {
    const std::lock_guard lock(_mutex);
    return _undeliveredBytes;
}

void WebSocketConnection::serve(const std::stop_token& stop) {
    _output.clear();
    _outputStart = 0;
    // The server may send frames right behind its answer, and no read would report them, as they
    // have left the socket.
    receive();                                   // What came behind the handshake's answer.
    std::optional<Clock::time_point> waitUntil;  // For the server to end the stream, once our close has left.
    while (!_ended && !stop.stop_requested()) {
        // First in the turn, since a wake may mean that send has queued something.
        takeOutbox();
        // What was read behind a message held back is handled once the message has gone on.
        if (_held && handOn()) receive();
        // A server may end its side right behind a close, or a breach, and still read what answers it. Nothing is
        // read while a message is held back, so that TCP makes the server wait.
        const bool open = _held || readSome();
        // Only one pong at a time is in _output: the next is queued when the one before has left.
        // Pings from a server that does not read thus cannot pile up answers.
        if (_outputStart >= _pongEnd) queuePong();
        if (!writeSome() || !open) return;
        // A pong that waits for the one before it goes out in the next turn.
        const bool flushed = _outputStart == _output.size() && !_pong;
        if (_closeSent && flushed && !waitUntil) waitUntil = Clock::now() + kCloseWait;
        const Clock::time_point deadline =
            std::min(waitUntil.value_or(Clock::time_point::max()), _closeBy.value_or(Clock::time_point::max()));
        // Asked here as well as in await, because a server that keeps sending makes turns that
        // skip the wait.
        if (Clock::now() >= deadline) return;
        // TLS may hold bytes already read from the socket, which a wait on it would not see.
        if (!_readCutShort) await(!_held, !flushed || _stream->waitsForRoom(), deadline, stop);
    }
    // With no close sent and the stream still open, only a stop has ended the loop.
    if (_ended || _closeSent) return;
    // A stop: what is queued, and the close, leave as far as they go without waiting.
    takeOutbox();
    queueClose(kNormal);
    writeSome();
}

void WebSocketConnection::takeOutbox() {
    std::deque<Message> taken;
    {
        const std::lock_guard lock(_mutex);
        // The lock covers only the swap, so that send does not wait while megabytes are framed and
        // masked.
        taken.swap(_outbox);
        _unsent += std::exchange(_outboxSize, 0);  // Until they are framed and counted.
    }
    // No message may follow a close. Those taken after it are dropped, and countUnsent below stops
    // counting them.
    if (!_closeSent) {
        // Room for all at once, and each message let go of once it is framed, so that they are not held twice.
        std::size_t size = _output.size();
        for (const Message& message : taken) {
            size += kLargestFrameHeader + message.bytes.size();
        }
        _output.reserve(size);
        for (; !taken.empty(); taken.pop_front()) {
            queueFrame(taken.front().isBinary ? kBinary : kText, taken.front().bytes);
        }
    }
    countUnsent();
}

// Sets the number afresh instead of adjusting it, which also replaces what takeOutbox added for
// unframed messages. _output belongs to the serving thread, so the lock is there for _unsent,
// which send reads.
void WebSocketConnection::countUnsent() {
    const std::lock_guard lock(_mutex);
    _unsent = _output.size() - _outputStart;
}

// Answers false once nothing more can be read, and true when reading has only paused.
bool WebSocketConnection::readSome() {
    _readCutShort = false;
    for (int turn = 0; turn < kReadsPerTurn; ++turn) {
        // The parsed bytes are cut off when they make up at least half. With 40 of 100 parsed
        // nothing moves; with 50, the other 50 move to the front. The cost of moving thus stays in
        // proportion to the bytes read.
        if (_inputStart > 0 && _inputStart * 2 >= _input.size()) {
            _input.erase(0, _inputStart);
            _inputStart = 0;
        }
        const std::size_t before = _input.size();
        _input.resize(before + kReadSize);
        const auto [result, count] = _stream->read(_input.data() + before, kReadSize);
        _input.resize(before + count);
        switch (result) {
            case Stream::Result::Done:
                receive();
                // What came behind the held message stays in _input, and serve has it parsed once
                // the message has gone on.
                if (_held) return true;
                break;
            case Stream::Result::WouldBlock: return true;
            case Stream::Result::Ended: _ended = true; return false;
            case Stream::Result::Failed: return false;
        }
    }
    // After 16 reads of up to 64 KiB, 1 MiB at most, there may be more. Serve then skips the wait,
    // so that the next turn follows its writes at once.
    _readCutShort = true;
    return true;
}

// Answers false only when the connection has failed. A full socket is no failure, and the rest
// stays in _output.
bool WebSocketConnection::writeSome() {
    while (_outputStart < _output.size()) {
        const auto [result, count] = _stream->write(_output.data() + _outputStart, _output.size() - _outputStart);
        if (result != Stream::Result::Done) {
            countUnsent();
            return result == Stream::Result::WouldBlock;
        }
        _outputStart += count;
        // Frame ends are positions in the whole stream, with _outputBase as that of the first byte
        // in _output, so they stay right when its front is cut. With a base of 0, frames ending at
        // 10 and 30 and 15 bytes written, the 10 is dropped and _frameStart becomes 10, where the
        // frame now under way begins.
        for (; !_frameEnds.empty() && _frameEnds.front() <= _outputBase + _outputStart; _frameEnds.pop_front()) {
            _frameStart = _frameEnds.front();
        }
    }
    _outputBase += _output.size();
    _frameStart = _outputBase;
    // A large message's room goes with it.
    if (_output.capacity() > kKeptOutput) std::string().swap(_output);
    _output.clear();
    _outputStart = 0;
    _pongEnd = 0;
    countUnsent();
    return true;
}

// Parses as far as the bytes reach, and picks up there the next time: _frame keeps the header
// whose payload is still coming, and _message the data gathered so far.
void WebSocketConnection::receive() {
    while (!_breach && !_closeReceived && !_held) {
        if (!_frame) {
            if (!readHeader()) break;
            continue;
        }
        const std::size_t available = _input.size() - _inputStart;
        if (_frame->opcode >= kClose) {
            // A control frame is handled whole, which costs little at 125 bytes at most. It may
            // come between the fragments of a message, and leaves _message as it is.
            if (available < _frame->size) break;
            const FrameHeader header = *std::exchange(_frame, std::nullopt);
            std::string payload = _input.substr(_inputStart, header.size);
            _inputStart += header.size;
            handleControl(header, std::move(payload));
            continue;
        }
        // Data moves on as it comes instead of filling _input. If a frame of 100 bytes has 30
        // here, they are taken and 70 stay to be awaited.
        const std::size_t taken = std::min<std::uint64_t>(available, _frame->size);
        _message.append(_input, _inputStart, taken);
        _inputStart += taken;
        _frame->size -= taken;
        if (_frame->size > 0) break;
        // Clears the frame and asks the old one whether it was the last. If not, the message waits
        // for its continuation.
        if (std::exchange(_frame, std::nullopt)->last) deliver();
    }
    // Nothing the server sends after its close, or after its breach, is handed on or answered.
    if (_breach || _closeReceived || _inputStart == _input.size()) {
        _input.clear();
        _inputStart = 0;
    }
}

// Answers false both when bytes are missing and after a breach. Nothing is consumed before the
// header is complete, so the next call begins it again.
bool WebSocketConnection::readHeader() {
    const std::string_view bytes = std::string_view(_input).substr(_inputStart);
    if (bytes.size() < 2) return false;
    const auto first = static_cast<unsigned char>(bytes[0]), second = static_cast<unsigned char>(bytes[1]);
    std::optional<Breach> breach = breachIn(first, second, _messageIsBinary.has_value());
    const unsigned opcode = first & 0x0F, shortSize = second & 0x7F;
    // A short size of 126 announces two more bytes and 127 eight. Anything below is the length
    // itself.
    const std::size_t sizeBytes = shortSize == 127 ? 8 : shortSize == 126 ? 2 : 0;
    if (!breach && bytes.size() < 2 + sizeBytes) return false;

    std::uint64_t size = sizeBytes == 0 ? shortSize : 0;
    for (std::size_t i = 0; i < sizeBytes && !breach; ++i) {
        // The highest byte comes first: 0x01 and 0x2C give 300.
        size = size << 8 | static_cast<unsigned char>(bytes[2 + i]);
    }
    if (!breach) breach = breachIn(opcode, sizeBytes, size);
    // A continuation does not name its kind, which is that of the message's first frame.
    const bool isBinary = opcode == kBinary || (opcode == kContinuation && _messageIsBinary.value_or(false));
    const std::size_t largest = isBinary ? kLargestBinaryMessage : kLargestMessage;
    // Checked before any of the payload is kept. Earlier fragments passed the same test, so
    // _message is no larger than the limit and the subtraction cannot wrap. When 10 MiB of a
    // binary message have come, the next frame may hold 6.
    if (!breach && opcode < kClose && size > largest - _message.size()) {
        breach = Breach{kTooLarge, "the server sent a " + std::string(isBinary ? "binary" : "text") +
                                       " message larger than " + std::to_string(largest >> 20) + " MiB"};
    }
    if (breach) {
        fail(breach->code, std::move(breach->cause));
        return false;
    }
    _inputStart += 2 + sizeBytes;
    _frame = FrameHeader{.last = (first & 0x80) != 0, .opcode = opcode, .size = size};
    // Has a value only while a message is under way, which is how breachIn knows whether a
    // continuation is due.
    if (opcode == kText || opcode == kBinary) _messageIsBinary = opcode == kBinary;
    return true;
}

// What the first two bytes of a frame show at once, before its length has come.
std::optional<WebSocketConnection::Breach> WebSocketConnection::breachIn(unsigned first, unsigned second,
                                                                         bool inMessage) {
    // The top bit marks the last fragment and the low four bits hold the opcode, so 0x89 is an
    // unfragmented ping.
    const bool last = first & 0x80, masked = second & 0x80;
    const unsigned opcode = first & 0x0F;
    const bool isControl = opcode >= kClose;
    if (first & 0x70) return Breach{kProtocolError, "the server set reserved bits of a frame"};
    if (masked) return Breach{kProtocolError, "the server masked a frame"};
    if (opcode > kBinary && opcode != kClose && opcode != kPing && opcode != kPong) {
        return Breach{kProtocolError, "the server sent a frame of unknown opcode " + std::to_string(opcode)};
    }
    if (isControl && !last) return Breach{kProtocolError, "the server fragmented a control frame"};
    if (opcode == kContinuation && !inMessage) {
        return Breach{kProtocolError, "the server continued a message that it had not begun"};
    }
    if (opcode != kContinuation && !isControl && inMessage) {
        return Breach{kProtocolError, "the server began a message before it ended the one before"};
    }
    return std::nullopt;
}

// What a frame's length breaks, as its header gives it in `sizeBytes` beyond the first two.
std::optional<WebSocketConnection::Breach> WebSocketConnection::breachIn(unsigned opcode, std::size_t sizeBytes,
                                                                         std::uint64_t size) {
    if (size >> 63) return Breach{kProtocolError, "the server sent a frame length with its top bit set"};
    if (opcode >= kClose && size > kLargestControlPayload) {
        return Breach{kProtocolError, "the server sent a control frame of more than 125 bytes"};
    }
    // Each length has one form: the shortest that holds it.
    if (sizeBytes == 2 ? size < 126 : sizeBytes == 8 && size <= 0xFFFF) {
        // Such as 100 in 16 bits, or 65,535 in 64.
        return Breach{kProtocolError, "the server sent a frame length of " + std::to_string(size) + " in " +
                                          std::to_string(sizeBytes * 8) + " bits, a longer form than it needs"};
    }
    return std::nullopt;
}

// A pong from the server needs no answer and falls through both branches.
void WebSocketConnection::handleControl(const FrameHeader& header, std::string payload) {
    if (header.opcode == kPing) {
        // A newer ping replaces one not answered yet, as the protocol lets a client answer only
        // the latest.
        if (!_closeSent) _pong = std::move(payload);
    } else if (header.opcode == kClose) {
        if (const std::optional<Breach> breach = breachIn(payload)) return fail(breach->code, breach->cause);
        _closeReceived = true;
        // Our close went first, so this one is its answer and gets none.
        if (_closeSent) return;
        // The answer repeats the server's code, as 0x03 0xE8 for 1000, or has none where the
        // server gave none.
        queueClose(payload.size() < 2 ? std::nullopt
                                      : std::optional<unsigned>(static_cast<unsigned char>(payload[0]) << 8 |
                                                                static_cast<unsigned char>(payload[1])));
    }
}

void WebSocketConnection::deliver() {
    Message message{std::exchange(_message, {}), _messageIsBinary.value_or(false)};
    _messageIsBinary.reset();
    // Checked over the whole message, because a character may be split between two fragments.
    if (!message.isBinary && !isUtf8(message.bytes)) {
        return fail(kInvalidPayload, "the server sent a text message that is not UTF-8");
    }
    _held = std::move(message);
    handOn();
}

// Expects a message in _held, and answers false while it has to stay there. With 20 MiB
// undelivered, one of 12 MiB goes on and one of 13 MiB waits.
bool WebSocketConnection::handOn() {
    {
        const std::lock_guard lock(_mutex);
        const bool room =
            _undeliveredCount == 0 || (_undeliveredCount < WebSocket::kMostUndelivered &&
                                       _undeliveredBytes + _held->bytes.size() <= WebSocket::kLargestUndelivered);
        if (!room) {
            _awaitsRoom = true;
            return false;
        }
        // Counted before the message goes out, as the owner's thread may call delivered for it
        // before onMessage returns.
        _undeliveredBytes += _held->bytes.size();
        ++_undeliveredCount;
    }
    // Outside the lock, so that the listener's code does not run while send and delivered wait for
    // it.
    _listener->onMessage(*std::exchange(_held, std::nullopt));
    return true;
}

void WebSocketConnection::handOnLast(const std::stop_token& stop) {
    while (_held && !stop.stop_requested() && !handOn()) {
        // The stream is gone by now, and with both flags false await does not touch it. Only
        // delivered, send or a stop ends the sleep, and a wake by send just leads to another try.
        await(false, false, Clock::time_point::max(), stop);
    }
}

void WebSocketConnection::fail(unsigned code, std::string cause) {
    // The first breach is the one reported.
    if (_breach) return;
    // Set before queueClose, which shortens its time limit when there is a breach.
    _breach = Breach{code, std::move(cause)};
    // Swapped rather than cleared, to give back the memory of a message that may have been large.
    std::string().swap(_message);
    _messageIsBinary.reset();
    _frame.reset();
    _pong.reset();
    if (_closeSent) return;
    // What was queued goes first, or the close would have to wait behind it.
    dropUnsent();
    queueClose(code);
}

void WebSocketConnection::dropUnsent() {
    {
        const std::lock_guard lock(_mutex);
        _outbox.clear();
        _outboxSize = 0;
    }
    // A frame that has partly left must be finished, or the server would read the close as the
    // rest of its payload. With a base of 0, frames ending at 10, 30 and 50 and 15 bytes written,
    // _output is cut at 30. With just 10 written, no frame is begun and the cut is at 10.
    const bool begun = !_frameEnds.empty() && _frameStart < _outputBase + _outputStart;
    _output.resize(begun ? _frameEnds.front() - _outputBase : _outputStart);
    _frameEnds.resize(begun ? 1 : 0);
    _pongEnd = std::min(_pongEnd, _output.size());
    countUnsent();
}

// A close carries nothing, or two bytes of code with the higher first and then a reason in UTF-8.
// The bytes 0x03 0xED make 1005, which is refused.
std::optional<WebSocketConnection::Breach> WebSocketConnection::breachIn(std::string_view closePayload) {
    if (closePayload.size() == 1) return Breach{kProtocolError, "the server's close holds half a code"};
    if (closePayload.size() < 2) return std::nullopt;
    const unsigned code =
        static_cast<unsigned char>(closePayload[0]) << 8 | static_cast<unsigned char>(closePayload[1]);
    if (!isSendableCloseCode(code)) {
        return Breach{kProtocolError,
                      "the server closed with " + std::to_string(code) + ", a code that a close must not carry"};
    }
    if (!isUtf8(closePayload.substr(2)))
        return Breach{kInvalidPayload, "the server's reason for its close is not UTF-8"};
    return std::nullopt;
}

void WebSocketConnection::queuePong() {
    if (!_pong) return;
    queueFrame(kPong, *std::exchange(_pong, std::nullopt));
    // Unlike the frame ends, this is an index into _output, so it has to be adjusted wherever that
    // is cut.
    _pongEnd = _output.size();
}

void WebSocketConnection::queueClose(std::optional<unsigned> code) {
    // A pong still waiting goes ahead, since nothing may follow the close.
    queuePong();
    // 1002 becomes 0x03 0xEA. Without a code the two bytes are made but not sent.
    const char payload[] = {static_cast<char>(code.value_or(0) >> 8), static_cast<char>(code.value_or(0) & 0xFF)};
    queueFrame(kClose, {payload, code ? sizeof payload : 0});
    _closeSent = true;
    // What waits ahead of the close may take this long to leave, so that a server that stops reading cannot hold the
    // connection; a failed connection waits only for the server to end its side.
    if (!_closeBy) _closeBy = Clock::now() + (_breach ? kCloseWait : kClosingTime);
}

// Every frame to the server is masked, each with a key of its own.
void WebSocketConnection::queueFrame(unsigned opcode, std::string_view payload) {
    // Cuts off what has left once it is half or more of the buffer, so that a long backlog does
    // not keep growing at its end. The base moves on by as much, which keeps the recorded frame
    // ends right.
    if (_outputStart > 0 && _outputStart * 2 >= _output.size()) {
        _outputBase += _outputStart;
        _output.erase(0, _outputStart);
        _pongEnd -= std::min(_pongEnd, _outputStart);
        _outputStart = 0;
    }
    // The top bit is set on each frame, as messages are sent unfragmented.
    _output += static_cast<char>(0x80 | opcode);
    const std::size_t size = payload.size();
    if (size < 126) {
        _output += static_cast<char>(0x80 | size);
    } else {
        // The shortest form that holds the length: 300 goes as 126 followed by 0x01 and 0x2C, and
        // lengths from 65,536 take eight bytes behind 127.
        const int sizeBytes = size < 65536 ? 2 : 8;
        _output += static_cast<char>(0x80 | (sizeBytes == 2 ? 126 : 127));
        for (int i = sizeBytes - 1; i >= 0; --i) {
            _output += static_cast<char>(size >> 8 * i);
        }
    }
    const std::string mask = randomBytes(4);
    _output += mask;
    const std::size_t start = _output.size();
    _output += payload;
    char* masked = _output.data() + start;
    for (std::size_t i = 0; i < size; ++i) {
        // The four bytes of the key repeat over the payload, and i & 3 is the remainder of i by
        // four.
        masked[i] ^= mask[i & 3];
    }
    // Lets dropUnsent cut the queue between two frames.
    _frameEnds.push_back(_outputBase + _output.size());
}

}  // namespace engine::network
