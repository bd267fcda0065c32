#include "engine/network/WebSocketConnection.h"

#include <netdb.h>
#include <openssl/ssl.h>

#include <utf8.h>

#include <algorithm>
#include <condition_variable>
#include <utility>

#include "engine/network/CurlLibrary.h"
#include "engine/network/NamedAuthorities.h"

namespace engine::network {
namespace {

constexpr const char* kLocalProtocol = "client";
constexpr std::size_t kBufferSize = 64 << 10;
constexpr std::size_t kLargestMessage = 64 << 20;
constexpr unsigned kHandshakeSeconds = 30;
constexpr unsigned kMostDescriptors = 16;
/// Turns of the loop that a close takes, beside one for each queued message.
constexpr std::size_t kGoodbyeTurns = 8;

/// Making and destroying a context touches the library's global state.
std::mutex contextMutex;

std::vector<std::string> lookUp(const std::string& host) {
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

/// What the library would trust by OpenSSL's defaults, but with the settings' authorities checked before anything
/// reads them. A file or folder that is missing leaves fewer authorities, not a failure.
void trustAuthorities(SSL_CTX* context) {
    const NamedAuthorities named = NamedAuthorities::fromEnvironment();
    SSL_CTX_load_verify_file(context, named.file.empty() ? X509_get_default_cert_file() : named.file.c_str());
    SSL_CTX_load_verify_dir(context, named.folder.empty() ? X509_get_default_cert_dir() : named.folder.c_str());
    ERR_clear_error();
}

/// A look-up cannot be interrupted, so it gets a thread that shares nothing else and that a stop leaves behind.
std::vector<std::string> resolve(const std::string& host, const std::stop_token& stop) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable_any arrived;
        std::optional<std::vector<std::string>> addresses;
    };
    const auto answer = std::make_shared<Answer>();
    std::thread([host, answer] {
        std::vector<std::string> addresses = lookUp(host);
        const std::lock_guard lock(answer->mutex);
        answer->addresses = std::move(addresses);
        answer->arrived.notify_one();
    }).detach();

    std::unique_lock lock(answer->mutex);
    answer->arrived.wait(lock, stop, [&] { return answer->addresses.has_value(); });
    return answer->addresses.value_or(std::vector<std::string>());
}

bool isVisibleText(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return c > ' ' && c != 0x7F; });
}

/// The codes that a close frame may carry: those defined for use, and those kept for libraries and applications. The
/// others are reserved, or stand for a close without a frame, and mean a broken peer.
bool isSendableCloseCode(unsigned code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

std::string withCode(std::string cause, lws_close_status code) {
    return cause + "; closed with " + std::to_string(code);
}

}  // namespace

std::unique_ptr<WebSocketConnection> WebSocketConnection::create(const std::string& url,
                                                                 const std::vector<std::string>& protocols) {
    auto connection = std::make_unique<WebSocketConnection>();
    for (const std::string& name : protocols) {
        if (!isVisibleText(name)) return nullptr;
        if (!name.empty()) connection->_protocols += (connection->_protocols.empty() ? "" : ",") + name;
    }
    return isVisibleText(url) && connection->parse(url) ? std::move(connection) : nullptr;
}

bool WebSocketConnection::parse(const std::string& url) {
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) return false;
    const std::unique_ptr<CURLU, decltype(curl->curl_url_cleanup)> parsed(curl->curl_url(), curl->curl_url_cleanup);
    if (!parsed || curl->curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        curl->curl_url_get(parsed.get(), which, &text, 0);
        const std::unique_ptr<char, decltype(curl->curl_free)> owner(text, curl->curl_free);
        return std::string(text ? text : "");
    };

    const std::string scheme = part(CURLUPART_SCHEME);
    const std::string host = part(CURLUPART_HOST);
    const std::string port = part(CURLUPART_PORT);
    const std::string query = part(CURLUPART_QUERY);
    _secure = scheme == "wss";
    _host = host.starts_with('[') ? host.substr(1, host.size() - 2) : host;
    _port = port.empty() ? (_secure ? 443 : 80) : std::stoi(port);
    _hostHeader = port.empty() ? host : host + ":" + port;
    _path = part(CURLUPART_PATH) + (query.empty() ? "" : "?" + query);
    return (_secure || scheme == "ws") && !_host.empty();
}

std::optional<WebSocket::Error> WebSocketConnection::run(const Listener& listener, const std::stop_token& stop) {
    _listener = &listener;
    const std::stop_callback onStop(stop, [this] { wake(); });
    const std::vector<std::string> addresses = resolve(_host, stop);
    for (const std::string& address : addresses) {
        if (_wasOpen || stop.stop_requested() || !createContext()) break;
        serve(address, stop);
        destroyContext();
    }
    if (!_wasOpen) {
        if (addresses.empty()) return Error{ErrorCode::ConnectionFailed, _host + " is not found"};
        return Error{ErrorCode::ConnectionFailed, "cannot connect to " + _hostHeader + ": " + _connectError};
    }
    if (_breach) return Error{ErrorCode::ConnectionLost, withCode(_breach->cause, _breach->code)};
    if (!_closing) return Error{ErrorCode::ConnectionLost, "the connection ended without a close"};
    return std::nullopt;
}

bool WebSocketConnection::createContext() {
    static constexpr lws_protocols kProtocols[] = {
        {.name = kLocalProtocol, .callback = onEvent, .rx_buffer_size = kBufferSize}, {}};
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = kProtocols;
    // OpenSSL's own defaults would read the settings unchecked; `trustAuthorities` stands in for them.
    info.options = _secure ? LWS_SERVER_OPTION_DO_SSL_GLOBAL_INIT | LWS_SERVER_OPTION_DISABLE_OS_CA_CERTS : 0;
    info.gid = info.uid = -1;
    info.timeout_secs = kHandshakeSeconds;
    info.fd_limit_per_thread = kMostDescriptors;
    info.user = this;

    std::unique_lock global(contextMutex);
    lws_set_log_level(0, nullptr);
    lws_context* context = lws_create_context(&info);
    global.unlock();

    const std::lock_guard lock(_mutex);
    _context = context;
    return context != nullptr;
}

void WebSocketConnection::destroyContext() {
    std::unique_lock lock(_mutex);
    lws_context* context = std::exchange(_context, nullptr);
    lock.unlock();

    const std::lock_guard global(contextMutex);
    lws_context_destroy(context);
}

void WebSocketConnection::wake() {
    const std::lock_guard lock(_mutex);
    if (_context) lws_cancel_service(_context);
}

void WebSocketConnection::send(const Message& message) {
    {
        const std::lock_guard lock(_mutex);
        _outbox.push_back({std::string(LWS_PRE, '\0') + message.bytes, message.isBinary});
    }
    wake();
}

std::size_t WebSocketConnection::queuedCount() {
    const std::lock_guard lock(_mutex);
    return _outbox.size();
}

void WebSocketConnection::serve(const std::string& address, const std::stop_token& stop) {
    lws_client_connect_info info{};
    info.context = _context;
    info.address = address.c_str();
    info.port = _port;
    info.ssl_connection = _secure ? LCCSCF_USE_SSL : 0;
    info.host = _hostHeader.c_str();  // Also the name that the certificate must bear.
    info.path = _path.c_str();
    info.protocol = _protocols.empty() ? nullptr : _protocols.c_str();
    info.local_protocol_name = kLocalProtocol;
    info.alpn = "http/1.1";

    _phase = Phase::Connecting;
    if (!lws_client_connect_via_info(&info)) return;
    while (_phase != Phase::Ended && !stop.stop_requested()) {
        if (_phase == Phase::Open && queuedCount() > 0) lws_callback_on_writable(_link);
        if (lws_service(_context, 0) < 0) return;
    }
    if (_phase == Phase::Open) sayGoodbye();
}

void WebSocketConnection::sayGoodbye() {
    constexpr int kWithoutWaiting = -1;
    _closing = true;
    lws_callback_on_writable(_link);
    for (std::size_t turns = queuedCount() + kGoodbyeTurns; turns > 0 && _phase == Phase::Open; --turns) {
        lws_service(_context, kWithoutWaiting);
    }
}

int WebSocketConnection::onEvent(lws* link, lws_callback_reasons reason, void* user, void* bytes, size_t size) {
    const auto self = [link]() -> WebSocketConnection& {
        return *static_cast<WebSocketConnection*>(lws_context_user(lws_get_context(link)));
    };
    switch (reason) {
        case LWS_CALLBACK_OPENSSL_LOAD_EXTRA_CLIENT_VERIFY_CERTS:
            trustAuthorities(static_cast<SSL_CTX*>(user));
            return 0;
        case LWS_CALLBACK_CLIENT_ESTABLISHED:
            self()._link = link;
            self()._phase = Phase::Open;
            self()._wasOpen = true;
            self()._listener->onOpen();
            return 0;
        case LWS_CALLBACK_CLIENT_RECEIVE: return self().receive({static_cast<const char*>(bytes), size}) ? 0 : -1;
        case LWS_CALLBACK_CLIENT_WRITEABLE: return self().writeNext() ? 0 : -1;
        case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
            // Answering other than 0 ends the connection with the close reason set, instead of an echo.
            return self().acceptClose({static_cast<const char*>(bytes), size}) ? 0 : -1;
        case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            self()._connectError = bytes && size ? std::string(static_cast<const char*>(bytes), size) : "it failed";
            [[fallthrough]];
        case LWS_CALLBACK_CLIENT_CLOSED:
        case LWS_CALLBACK_WSI_DESTROY:
            self()._phase = Phase::Ended;
            self().wake();  // A time-out comes before the loop's wait, which would then never end.
            return 0;
        default: return 0;
    }
}

// The library goes on parsing the rest of its buffer after this returns, even when the answer is to end the
// connection, which frees the link under it. So a refused message is dropped here and the close leaves from the next
// write turn.
bool WebSocketConnection::receive(std::string_view bytes) {
    if (_breach) return true;
    if (_incoming.size() + bytes.size() > kLargestMessage) {
        refuse(LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE,
               "the server sent a message larger than " + std::to_string(kLargestMessage >> 20) + " MiB");
        return true;
    }
    _incoming += bytes;
    if (!lws_is_final_fragment(_link) || lws_remaining_packet_payload(_link) > 0) return true;

    Message message{std::exchange(_incoming, {}), lws_frame_is_binary(_link) != 0};
    if (!message.isBinary && !utf8::is_valid(message.bytes.begin(), message.bytes.end())) {
        refuse(LWS_CLOSE_STATUS_INVALID_PAYLOAD, "the server sent a text message that is not UTF-8");
        return true;
    }
    _listener->onMessage(std::move(message));
    return true;
}

void WebSocketConnection::refuse(lws_close_status code, std::string cause) {
    _breach = Breach{code, std::move(cause)};
    std::string().swap(_incoming);
    lws_callback_on_writable(_link);
}

// A close that comes behind a breach, in the same read, is not answered in kind: the breach's code goes out instead.
bool WebSocketConnection::acceptClose(std::string_view payload) {
    if (!_breach) _breach = breachIn(payload);
    if (_breach) {
        lws_close_reason(_link, _breach->code, nullptr, 0);
        return false;
    }
    _closing = true;
    return true;
}

std::optional<WebSocketConnection::Breach> WebSocketConnection::breachIn(std::string_view closePayload) {
    if (closePayload.size() == 1) return Breach{LWS_CLOSE_STATUS_PROTOCOL_ERR, "the server's close holds half a code"};
    if (closePayload.size() < 2) return std::nullopt;
    const unsigned code =
        static_cast<unsigned char>(closePayload[0]) << 8 | static_cast<unsigned char>(closePayload[1]);
    if (!isSendableCloseCode(code)) {
        return Breach{LWS_CLOSE_STATUS_PROTOCOL_ERR,
                      "the server closed with " + std::to_string(code) + ", a code that a close must not carry"};
    }
    const std::string_view reason = closePayload.substr(2);
    if (!utf8::is_valid(reason.begin(), reason.end())) {
        return Breach{LWS_CLOSE_STATUS_INVALID_PAYLOAD, "the server's reason for its close is not UTF-8"};
    }
    return std::nullopt;
}

bool WebSocketConnection::writeNext() {
    if (_breach) {
        lws_close_reason(_link, _breach->code, nullptr, 0);
        return false;
    }
    std::unique_lock lock(_mutex);
    if (_outbox.empty()) {
        if (_closing) lws_close_reason(_link, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return !_closing;
    }
    Message message = std::move(_outbox.front());
    _outbox.pop_front();
    lock.unlock();

    auto* payload = reinterpret_cast<unsigned char*>(message.bytes.data()) + LWS_PRE;
    const lws_write_protocol kind = message.isBinary ? LWS_WRITE_BINARY : LWS_WRITE_TEXT;
    if (lws_write(_link, payload, message.bytes.size() - LWS_PRE, kind) < 0) return false;
    lws_callback_on_writable(_link);
    return true;
}

}  // namespace engine::network
