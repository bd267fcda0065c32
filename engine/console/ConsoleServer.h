#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

/// The console's thread and its sockets. It hands command lines to the main thread, one at a time for each client, and
/// sends what it is given; neither side ever waits for the other or for a client. Clients are known by numbers that are
/// never reused, so a late reply cannot reach a stranger. Up to 64 clients are served at a time; one that neither sends
/// nor is sent anything for a while is closed, and when the console is full the idlest one makes room for a newcomer,
/// so that forgotten connections cannot keep the others out. Only while every client waits for a command is a newcomer
/// refused.
class ConsoleServer {
public:
    using Clock = std::chrono::steady_clock;
    using TimeSource = std::function<Clock::time_point()>;

    static constexpr std::string_view kPrompt = "> ";
    static constexpr int kEveryClient = 0;
    static constexpr std::size_t kMaxClients = 64;
    static constexpr Clock::duration kIdleLimit = std::chrono::minutes(10);

    struct Request {
        int client;
        std::string line;
    };

    /// What becomes of a client once its command has run.
    enum class Sequel { Prompt, Upload, Close };

    /// Takes over a listening socket. Idle time is told by `now`, which the console's thread calls.
    ConsoleServer(int listener, std::filesystem::path uploadFolder, TimeSource now = Clock::now);
    ~ConsoleServer();

    // Any thread may call these.

    std::vector<Request> takeRequests();
    void send(int client, std::string_view text);
    /// Ends a request; only then is the client's next line read.
    void finish(int client, Sequel sequel);

private:
    struct Client;

    struct Order {
        int client;
        std::string text;
        std::optional<Sequel> sequel;
    };

    void post(Order order);
    void wake();

    void run(std::stop_token stop);
    void waitForTraffic();
    void acceptClient();
    bool makeRoom();
    void closeIdleClients();
    int untilNextIdleClose() const;
    void carryOutOrders();
    void readInput(Client& client);

    const int _listener;
    const int _wakeSignal;
    const std::filesystem::path _uploadFolder;
    const TimeSource _now;
    int _refusedWhileFull = 0;
    int _closedForRoom = 0;  ///< Since the console last had room.

    std::mutex _mutex;  ///< Guards the two queues.
    std::vector<Request> _requests;
    std::vector<Order> _orders;

    std::list<Client> _clients;
    std::jthread _thread;
};

}  // namespace engine
