#include "engine/console/ConsoleServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <utility>

#include "engine/console/ConsoleInput.h"
#include "engine/foundation/Log.h"

namespace engine {
namespace {

/// A client with this much unread is not reading.
constexpr std::size_t kMaxBacklog = 16 << 20;

std::atomic<int> lastClientId = 0;

long long secondsFrom(ConsoleServer::Clock::time_point start, ConsoleServer::Clock::time_point end) {
    return std::chrono::duration_cast<std::chrono::seconds>(end - start).count();
}

bool wouldBlock() {
    return errno == EAGAIN || errno == EINTR;
}

}  // namespace

struct ConsoleServer::Client {
    Client(int socket, const std::filesystem::path& uploadFolder, const TimeSource& now)
        : socket(socket), input(uploadFolder), now(now) {}
    Client(const Client&) = delete;
    ~Client() { close(socket); }

    void receive() {
        std::array<char, 16384> bytes;
        const Clock::time_point start = now();
        const ssize_t size = recv(socket, bytes.data(), bytes.size(), 0);
        if (size > 0) {
            lastTraffic = start;
            spoken = true;
            return input.append({bytes.data(), static_cast<std::size_t>(size)});
        }
        leaving |= size == 0 || !wouldBlock();
    }

    void flush() {
        if (output.empty()) return;
        // The time before the traffic, which a client that has heard it can already have passed.
        const Clock::time_point start = now();
        const ssize_t size = ::send(socket, output.data(), output.size(), MSG_NOSIGNAL);
        if (size > 0) {
            lastTraffic = start;
            output.erase(0, size);
        }
        leaving |= size < 0 && !wouldBlock();
        if (output.size() > kMaxBacklog && !leaving) {
            log("Console: closed a connection that leaves its replies unread: %zu MiB of them wait",
                output.size() >> 20);
            leaving = true;
        }
    }

    void conclude(Sequel sequel) {
        busy = false;
        lastTraffic = now();
        switch (sequel) {
            case Sequel::Prompt: output += kPrompt; break;
            case Sequel::Upload: input.beginUpload(); break;
            case Sequel::Close: leaving = true; break;
        }
    }

    const int id = ++lastClientId;
    const int socket;
    ConsoleInput input;
    const TimeSource& now;
    std::string output{kPrompt};
    bool busy = false;  ///< The main thread has one of its lines. Meanwhile nothing is read, which holds a flood back.
    bool leaving = false;
    bool spoken = false;  ///< It has sent something.
    Clock::time_point lastTraffic = now();
};

ConsoleServer::ConsoleServer(int listener, std::filesystem::path uploadFolder, TimeSource now)
    : _listener(listener),
      _wakeSignal(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      _uploadFolder(std::move(uploadFolder)),
      _now(std::move(now)) {
    fcntl(_listener, F_SETFL, O_NONBLOCK);
    _thread = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
}

ConsoleServer::~ConsoleServer() {
    _thread.request_stop();
    wake();
    _thread.join();
    close(_wakeSignal);
    close(_listener);
}

std::vector<ConsoleServer::Request> ConsoleServer::takeRequests() {
    const std::lock_guard lock(_mutex);
    return std::exchange(_requests, {});
}

void ConsoleServer::send(int client, std::string_view text) {
    post({client, std::string(text), std::nullopt});
}

void ConsoleServer::finish(int client, Sequel sequel) {
    post({client, {}, sequel});
}

void ConsoleServer::post(Order order) {
    const std::lock_guard lock(_mutex);
    _orders.push_back(std::move(order));
    if (_orders.size() == 1) wake();
}

void ConsoleServer::wake() {
    eventfd_write(_wakeSignal, 1);
}

void ConsoleServer::run(std::stop_token stop) {
    for (bool last = false; !last;) {
        waitForTraffic();
        last = stop.stop_requested();
        carryOutOrders();
        for (Client& client : _clients) {
            readInput(client);
            client.flush();
        }
        closeIdleClients();
        _clients.remove_if([](const Client& client) { return client.leaving; });
    }
}

void ConsoleServer::waitForTraffic() {
    std::vector<pollfd> watched{{_wakeSignal, POLLIN, 0}, {_listener, POLLIN, 0}};
    for (const Client& client : _clients) {
        const int events = (client.busy ? 0 : POLLIN) | (client.output.empty() ? 0 : POLLOUT);
        watched.push_back({client.socket, static_cast<short>(events), 0});
    }
    if (poll(watched.data(), watched.size(), untilNextIdleClose()) < 0) return;

    eventfd_t ignored;
    eventfd_read(_wakeSignal, &ignored);
    auto state = watched.begin() + 2;
    for (Client& client : _clients) {
        if (state++->revents & ~POLLOUT) client.receive();
    }
    if (watched[1].revents) acceptClient();
}

void ConsoleServer::acceptClient() {
    const int socket = accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket < 0) return;
    // One that has just left, in the same wait, still has its place until the end of this turn.
    const auto staying = std::ranges::count_if(_clients, [](const Client& client) { return !client.leaving; });
    const bool full = static_cast<std::size_t>(staying) >= kMaxClients;
    if (!full || makeRoom()) {
        if (_refusedWhileFull > 1) log("Console: refused %d more connections while full", _refusedWhileFull - 1);
        _refusedWhileFull = 0;
        if (!full) {
            if (_closedForRoom > 1)
                log("Console: closed %d more connections to make room for new ones", _closedForRoom - 1);
            _closedForRoom = 0;
        }
        _clients.emplace_back(socket, _uploadFolder, _now);
        return;
    }
    // Once for each time that it fills up, so that a flood of connections does not flood the log as well.
    if (_refusedWhileFull++ == 0) {
        log("Console: refused a connection: %zu clients are connected already, each waiting for a command",
            kMaxClients);
    }
    close(socket);
}

// Connections that wait for nothing, forgotten or opened to keep the others out, are closed before one that a person
// has used; among those alike, the one idle for longest.
bool ConsoleServer::makeRoom() {
    Client* idlest = nullptr;
    for (Client& client : _clients) {
        if (client.busy || client.leaving) continue;
        if (!idlest || std::pair(client.spoken, client.lastTraffic) < std::pair(idlest->spoken, idlest->lastTraffic))
            idlest = &client;
    }
    if (!idlest) return false;
    // Like refusals, once for each time that it fills up.
    if (_closedForRoom++ == 0) {
        log("Console: closed a connection idle for %lld s to make room for a new one",
            secondsFrom(idlest->lastTraffic, _now()));
    }
    idlest->leaving = true;
    return true;
}

void ConsoleServer::closeIdleClients() {
    const Clock::time_point now = _now();
    for (Client& client : _clients) {
        if (client.busy || client.leaving || now - client.lastTraffic < kIdleLimit) continue;
        log("Console: closed a connection idle for %lld s", secondsFrom(client.lastTraffic, now));
        client.leaving = true;
    }
}

/// In milliseconds, for poll; -1 for as long as it takes.
int ConsoleServer::untilNextIdleClose() const {
    std::optional<Clock::time_point> next;
    for (const Client& client : _clients) {
        if (!client.busy) next = std::min(next.value_or(Clock::time_point::max()), client.lastTraffic + kIdleLimit);
    }
    if (!next) return -1;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - _now()).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, std::numeric_limits<int>::max()));
}

void ConsoleServer::carryOutOrders() {
    std::unique_lock lock(_mutex);
    const std::vector<Order> orders = std::exchange(_orders, {});
    lock.unlock();

    for (const Order& order : orders) {
        for (Client& client : _clients) {
            if (client.leaving || (order.client != client.id && order.client != kEveryClient)) continue;
            client.output += order.text;
            if (order.sequel) client.conclude(*order.sequel);
        }
    }
}

void ConsoleServer::readInput(Client& client) {
    while (!client.busy && !client.leaving) {
        std::optional<ConsoleInput::Item> item = client.input.next();
        if (!item) return;
        if (item->kind == ConsoleInput::Item::Kind::UploadEnded || item->kind == ConsoleInput::Item::Kind::TooLong) {
            client.output += item->text;
            client.conclude(Sequel::Prompt);
        } else if (item->kind == ConsoleInput::Item::Kind::Refused) {
            log("Console: closed a connection that sent %s; none of its lines ran", item->text.c_str());
            client.output.clear();
            client.leaving = true;
        } else {
            client.busy = true;
            const std::lock_guard lock(_mutex);
            _requests.push_back({client.id, std::move(item->text)});
        }
    }
}

}  // namespace engine
