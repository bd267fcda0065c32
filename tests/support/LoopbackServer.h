#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

using SSL = struct ssl_st;
using SSL_CTX = struct ssl_ctx_st;

namespace engine::test {

/// A server's certificate and key, in PEM files.
struct TlsIdentity {
    std::string certificate;
    std::string key;
};

/// A real TCP server on 127.0.0.1 and a free port, which speaks TLS when given an identity. Each client is served on a
/// thread of its own and closed when `serve` returns. Destroying the server ends every wait inside it.
class LoopbackServer {
public:
    class Client {
    public:
        Client(int socket, std::stop_token stop, SSL* tls = nullptr)
            : _socket(socket), _stop(std::move(stop)), _tls(tls) {}

        /// Both give less than asked for when the client has gone.
        std::string read(size_t count);
        std::string readThrough(std::string_view ending);
        bool write(std::string_view bytes);

        /// Reads an HTTP request's head and answers it. A `missing` above 0 announces more bytes than are sent.
        std::string answerHttp(int status, std::string_view body, std::string_view headers = "", size_t missing = 0);
        /// Makes the close a reset.
        void abort();
        /// Ends what the server sends, leaving the client's side open to read from.
        void finish();
        /// Waits until the client has gone.
        void stall() { read(std::string::npos); }
        /// Reads nothing until `done` answers true, or until the server goes; answers which.
        bool idle(const std::function<bool()>& done = [] { return false; }) const;
        /// Sends `piece` again and again, a tenth of a second apart, so that no limit on silence ends what the client
        /// receives, until the client goes. False when the tests' patience runs out first.
        bool trickle(std::string_view piece = "x");
        /// Reads an HTTP request's head and answers it with a body that trickles for ever; false as `trickle` is.
        bool answerHttpWithoutEnd();
        /// Answers an HTTP request whose head has been read with a chunked body that comes as fast as the client
        /// takes it and never ends, until the client goes; false when the tests' patience runs out first.
        bool floodHttpWithoutEnd();

    private:
        bool waitFor(short events) const;

        int _socket;
        std::stop_token _stop;
        SSL* _tls;
    };

    explicit LoopbackServer(std::function<void(Client&)> serve, const std::optional<TlsIdentity>& tls = {});
    ~LoopbackServer();

    std::uint16_t port() const { return _port; }
    std::string url(const std::string& path = "/") const {
        return (_tls ? "https" : "http") + ("://127.0.0.1:" + std::to_string(_port)) + path;
    }

    /// A port on which connections are refused.
    static std::uint16_t closedPort() { return LoopbackServer(nullptr).port(); }

private:
    void acceptClients(std::stop_token stop);
    void serveClient(int socket, const std::stop_token& stop);

    struct FreeContext {
        void operator()(SSL_CTX* context) const;
    };

    std::function<void(Client&)> _serve;
    std::unique_ptr<SSL_CTX, FreeContext> _tls;
    int _listener;
    std::uint16_t _port = 0;
    std::jthread _acceptor;
};

}  // namespace engine::test
