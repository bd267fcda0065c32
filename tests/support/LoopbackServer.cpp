#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace engine::test {
namespace {

bool waitFor(int socket, short events, const std::stop_token& stop) {
    pollfd watched{socket, events, 0};
    while (!stop.stop_requested()) {
        if (poll(&watched, 1, 10) > 0) return true;
    }
    return false;
}

}  // namespace

std::string LoopbackServer::Client::read(size_t count) {
    std::string bytes;
    char chunk[16384];
    while (bytes.size() < count && waitFor(_socket, POLLIN, _stop)) {
        const ssize_t size = recv(_socket, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
        if (size <= 0) break;
        bytes.append(chunk, size);
    }
    return bytes;
}

std::string LoopbackServer::Client::readThrough(std::string_view ending) {
    std::string bytes;
    while (!bytes.ends_with(ending)) {
        const std::string next = read(1);
        if (next.empty()) break;
        bytes += next;
    }
    return bytes;
}

bool LoopbackServer::Client::write(std::string_view bytes) {
    while (!bytes.empty() && waitFor(_socket, POLLOUT, _stop)) {
        const ssize_t size = send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (size < 0 && errno != EAGAIN) break;
        bytes.remove_prefix(std::max<ssize_t>(size, 0));
    }
    return bytes.empty();
}

std::string LoopbackServer::Client::answerHttp(int status, std::string_view body, std::string_view headers,
                                               size_t missing) {
    const std::string request = readThrough("\r\n\r\n");
    write("HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size() + missing) +
          "\r\nConnection: close\r\n" + std::string(headers) + "\r\n" + std::string(body));
    return request;
}

void LoopbackServer::Client::abort() {
    const linger none{1, 0};
    setsockopt(_socket, SOL_SOCKET, SO_LINGER, &none, sizeof none);
}

LoopbackServer::LoopbackServer(std::function<void(Client&)> serve)
    : _serve(std::move(serve)), _listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    socklen_t size = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (bind(_listener, generic, size) || listen(_listener, SOMAXCONN) || getsockname(_listener, generic, &size)) {
        throw std::system_error(errno, std::generic_category(), "loopback server");
    }
    _port = ntohs(address.sin_port);
    _acceptor = std::jthread([this](std::stop_token stop) { acceptClients(std::move(stop)); });
}

LoopbackServer::~LoopbackServer() {
    _acceptor = {};
    close(_listener);
}

void LoopbackServer::acceptClients(std::stop_token stop) {
    std::vector<std::jthread> threads;
    while (waitFor(_listener, POLLIN, stop)) {
        threads.emplace_back([this, stop, socket = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC)] {
            const int on = 1;
            setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            Client client(socket, stop);
            if (_serve) _serve(client);
            close(socket);
        });
    }
}

}  // namespace engine::test
