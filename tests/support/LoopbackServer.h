#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

namespace engine::test {

/// A real TCP server on 127.0.0.1 and a free port. Each client is served on a thread of its own and closed when `serve`
/// returns. Destroying the server ends every wait inside it.
class LoopbackServer {
public:
    class Client {
    public:
        Client(int socket, std::stop_token stop) : _socket(socket), _stop(std::move(stop)) {}

        /// Both give less than asked for when the client has gone.
        std::string read(size_t count);
        std::string readThrough(std::string_view ending);
        bool write(std::string_view bytes);

        /// Reads an HTTP request's head and answers it. A `missing` above 0 announces more bytes than are sent.
        std::string answerHttp(int status, std::string_view body, std::string_view headers = "", size_t missing = 0);
        /// Makes the close a reset.
        void abort();
        /// Waits until the client has gone.
        void stall() { read(std::string::npos); }

    private:
        int _socket;
        std::stop_token _stop;
    };

    explicit LoopbackServer(std::function<void(Client&)> serve);
    ~LoopbackServer();

    std::uint16_t port() const { return _port; }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    /// A port on which connections are refused.
    static std::uint16_t closedPort() { return LoopbackServer(nullptr).port(); }

private:
    void acceptClients(std::stop_token stop);

    std::function<void(Client&)> _serve;
    int _listener;
    std::uint16_t _port = 0;
    std::jthread _acceptor;
};

}  // namespace engine::test
