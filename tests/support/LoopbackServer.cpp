/*
 * Serves test clients over TCP on the loopback interface, in plain or under TLS. The constructor
 * listens and starts an accepting thread, which gives each connection a thread of its own, where
 * the test's callback talks through a Client. Waits on sockets are cut into short polls that watch
 * one shared stop token, so the destructor can end the threads even when a client stays silent.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/support/Patience.h"

namespace engine::test {
namespace {

// Notices a stop within about 10 ms. An error or a hang-up also counts as ready, so the caller's
// next socket call is what reports it.
bool waitFor(int socket, short events, const std::stop_token& stop) {
    pollfd watched{socket, events, 0};
    while (!stop.stop_requested()) {
        if (poll(&watched, 1, 10) > 0) return true;
    }
    return false;
}

/// What a TLS call that did not finish waits for, or nothing when it failed.
std::optional<short> eventsAwaited(SSL* tls, int result) {
    switch (SSL_get_error(tls, result)) {
        case SSL_ERROR_WANT_READ: return POLLIN;
        case SSL_ERROR_WANT_WRITE: return POLLOUT;
        default: return std::nullopt;
    }
}

}  // namespace

bool LoopbackServer::Client::waitFor(short events) const {
    // Bytes that OpenSSL has already decrypted are no longer in the socket, so poll would miss
    // them: after a read of 1 byte from a record of 100, the other 99 wait here.
    return (events == POLLIN && _tls && SSL_pending(_tls) > 0) || test::waitFor(_socket, events, _stop);
}

bool LoopbackServer::Client::idle(const std::function<bool()>& done) const {
    while (!_stop.stop_requested()) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives fewer than `count` bytes when the client closes, the connection fails or the server stops.
std::string LoopbackServer::Client::read(size_t count) {
    std::string bytes;
    char chunk[16384];
    short awaited = POLLIN;
    while (bytes.size() < count && waitFor(awaited)) {
        const int wanted = static_cast<int>(std::min(sizeof chunk, count - bytes.size()));
        const ssize_t size = _tls ? SSL_read(_tls, chunk, wanted) : recv(_socket, chunk, wanted, 0);
        if (size <= 0 && _tls) {
            const std::optional<short> again = eventsAwaited(_tls, static_cast<int>(size));
            if (!again) break;
            // A TLS read may first have to write, so the next wait is for whatever OpenSSL asked
            // for.
            awaited = *again;
            continue;
        }
        if (size <= 0) break;
        awaited = POLLIN;
        bytes.append(chunk, size);
    }
    return bytes;
}

std::string LoopbackServer::Client::readThrough(std::string_view ending) {
    std::string bytes;
    while (!bytes.ends_with(ending)) {
        // Byte by byte, so that nothing past the ending is consumed and a body stays there for the
        // next read.
        const std::string next = read(1);
        if (next.empty()) break;
        bytes += next;
    }
    return bytes;
}

bool LoopbackServer::Client::write(std::string_view bytes) {
    short awaited = POLLOUT;
    while (!bytes.empty() && waitFor(awaited)) {
        if (_tls) {
            // The cap keeps the length within an int. After an unfinished call `bytes` is
            // unchanged, so the retry offers the same data, as OpenSSL requires.
            const int size = SSL_write(_tls, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
            if (size <= 0) {
                const std::optional<short> again = eventsAwaited(_tls, size);
                if (!again) break;
                awaited = *again;
                continue;
            }
            awaited = POLLOUT;
            bytes.remove_prefix(size);
            continue;
        }
        // The plain socket is a blocking one: without MSG_DONTWAIT a full send buffer would hold
        // the thread here, deaf to the stop. MSG_NOSIGNAL turns a vanished client into an error
        // instead of a SIGPIPE.
        const ssize_t size = send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (size < 0 && errno != EAGAIN) break;
        bytes.remove_prefix(std::max<ssize_t>(size, 0));
    }
    return bytes.empty();
}

// True once a write fails, because the client left or the server is stopping; false if the client
// still takes pieces after kPatience.
bool LoopbackServer::Client::trickle(std::string_view piece) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (write(piece)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool LoopbackServer::Client::answerHttpWithoutEnd() {
    readThrough("\r\n\r\n");
    // With neither a length nor chunks, only the closing of the connection ends this body, so the
    // client cannot tell that it is complete while pieces keep coming.
    return !write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") || trickle();
}

bool LoopbackServer::Client::floodHttpWithoutEnd() {
    // The size is in hexadecimal: 4000 is 16384 bytes. The chunk of size 0 that would end the body
    // is never sent.
    const std::string chunk = "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    if (!write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n")) return true;
    while (write(chunk)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
    return true;
}

std::string LoopbackServer::Client::answerHttp(int status, std::string_view body, std::string_view headers,
                                               size_t missing) {
    const std::string request = readThrough("\r\n\r\n");
    // A body of 10 bytes with 5 missing announces 15, so the client sees the connection close too
    // early. Each line in `headers` must bring its own line ending, since the blank line follows
    // directly.
    write("HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size() + missing) +
          "\r\nConnection: close\r\n" + std::string(headers) + "\r\n" + std::string(body));
    return request;
}

void LoopbackServer::Client::abort() {
    // Lingering for zero seconds makes the later close reset the connection and drop unsent data,
    // rather than end it in order.
    const linger none{1, 0};
    setsockopt(_socket, SOL_SOCKET, SO_LINGER, &none, sizeof none);
}

void LoopbackServer::Client::finish() {
    if (_tls) SSL_shutdown(_tls);
    // Closes the sending half only: the client reads the end, yet what it sends can still be
    // received.
    shutdown(_socket, SHUT_WR);
}

void LoopbackServer::FreeContext::operator()(SSL_CTX* context) const {
    SSL_CTX_free(context);
}

LoopbackServer::LoopbackServer(std::function<void(Client&)> serve, const std::optional<TlsIdentity>& tls)
    : _serve(std::move(serve)), _listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (tls) {
        _tls.reset(SSL_CTX_new(TLS_server_method()));
        // The certificate goes first, so that loading the key also checks that the two belong
        // together.
        if (!_tls || SSL_CTX_use_certificate_chain_file(_tls.get(), tls->certificate.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(_tls.get(), tls->key.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("loopback server: cannot use " + tls->certificate);
        }
        // Partial writes let a long write return between records and notice the stop; the moving
        // buffer allows a retry from another address.
        SSL_CTX_set_mode(_tls.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        std::signal(SIGPIPE, SIG_IGN);  // OpenSSL writes to a client that may have gone.
    }
    // The port is left at 0, so the system picks a free one, and getsockname then writes it back
    // into `address`.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(_listener, generic, size) || listen(_listener, SOMAXCONN) || getsockname(_listener, generic, &size)) {
        throw std::system_error(errno, std::generic_category(), "loopback server");
    }
    _port = ntohs(address.sin_port);
    // Started last, when the listener and the context that its threads use are ready.
    _acceptor = std::jthread([this](std::stop_token stop) { acceptClients(std::move(stop)); });
}

LoopbackServer::~LoopbackServer() {
    // Assigning an empty thread requests the stop and joins the old one, which must be over before
    // the listener it polls is closed.
    _acceptor = {};
    close(_listener);
}

void LoopbackServer::acceptClients(std::stop_token stop) {
    // Leaving the function joins these threads. They watch the acceptor's token, not their own, so
    // by then they have all been told to stop.
    std::vector<std::jthread> threads;
    while (waitFor(_listener, POLLIN, stop)) {
        // The capture accepts on this thread, before the new one starts, so the next poll does not
        // see the same connection again.
        threads.emplace_back([this, stop, socket = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC)] {
            serveClient(socket, stop);
            close(socket);
        });
    }
}

// A TLS client is served without blocking, so that the stop can end every wait, the handshake's too.
void LoopbackServer::serveClient(int socket, const std::stop_token& stop) {
    // Small pieces go out at once instead of being held back to be merged.
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (!_tls) {
        Client client(socket, stop);
        if (_serve) _serve(client);
        return;
    }
    fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
    const std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(_tls.get()), SSL_free);
    SSL_set_fd(tls.get(), socket);
    for (int result; (result = SSL_accept(tls.get())) != 1;) {
        const std::optional<short> awaited = eventsAwaited(tls.get(), result);
        // A client whose handshake fails or is cut off by the stop never reaches the callback.
        if (!awaited || !waitFor(socket, *awaited, stop)) return ERR_clear_error();
    }
    Client client(socket, stop, tls.get());
    if (_serve) _serve(client);
    // Tells the client that the data ended on purpose and was not cut short.
    SSL_shutdown(tls.get());
}

}  // namespace engine::test
