#include "engine/console/Console.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/console/EngineCommands.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/RefPtr.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

using namespace std::string_literals;
using Sequel = ConsoleServer::Sequel;

constexpr int kBacklog = 50;

Console* sharedConsole = nullptr;

std::string trimmed(const std::string& word) {
    constexpr const char* kWhiteSpace = " \t\n\v\f\r";
    const std::size_t first = word.find_first_not_of(kWhiteSpace);
    return first == word.npos ? "" : word.substr(first, word.find_last_not_of(kWhiteSpace) - first + 1);
}

/// -1 after saying why on the standard error.
int openListener(int port) {
    const char* chosen = std::getenv("LANTERN_CONSOLE_ADDRESS");
    const std::string service = std::to_string(port);
    const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* found = nullptr;
    if (const int error = getaddrinfo(chosen && *chosen ? chosen : "127.0.0.1", service.c_str(), &hints, &found)) {
        std::fprintf(stderr, "net_listen error for %s: %s", service.c_str(), gai_strerror(error));
        return -1;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);

    for (const addrinfo* address = found; address; address = address->ai_next) {
        const int listener = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (listener < 0) continue;
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(listener, address->ai_addr, address->ai_addrlen) == 0 && listen(listener, kBacklog) == 0) {
            const auto& bound = *reinterpret_cast<const sockaddr_in*>(address->ai_addr);
            engine::log("Console: listening on  %s : %d", inet_ntoa(bound.sin_addr), ntohs(bound.sin_port));
            return listener;
        }
        close(listener);
    }
    std::perror("net_listen:");
    return -1;
}

bool isListening(int descriptor) {
    int listening = 0;
    socklen_t size = sizeof listening;
    return getsockopt(descriptor, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening;
}

}  // namespace

std::vector<std::string> splitAtSpaces(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; std::getline(stream, word, ' ');) {
        words.push_back(word);
    }
    return words;
}

Console* Console::getInstance() {
    if (!sharedConsole) {
        sharedConsole = new Console;
        // At both moments, because a scene's exit handler may ask for the console in between.
        for (const auto moment : {Director::Hook::StopThreads, Director::Hook::Shutdown}) {
            Director::getInstance()->addHook(moment, &sharedConsole, [] {
                if (const auto console = RefPtr<Console>::adopt(std::exchange(sharedConsole, nullptr))) console->stop();
            });
        }
    }
    return sharedConsole;
}

Console::Console() : _writablePath(FileUtils::getInstance()->getWritablePath()) {
    addOwnCommands();
    addEngineCommands(*this);
}

Console::~Console() {
    stop();
}

bool Console::listenOnTCP(int port) {
    return !refuseSecondStart() && listenOnFileDescriptor(openListener(port));
}

bool Console::listenOnFileDescriptor(int descriptor) {
    if (refuseSecondStart() || !isListening(descriptor)) return false;
    {
        const std::lock_guard lock(_serverMutex);
        _server = std::make_unique<ConsoleServer>(descriptor, _writablePath);
    }
    _previousSink = setLogSink([this](std::string_view line) { log(line); });
    Director::getInstance()->addHook(Director::Hook::EveryLoop, this, [this] { runRequests(); });
    return true;
}

bool Console::refuseSecondStart() const {
    if (_server) engine::log("Console already started. 'stop' it before calling 'listen' again");
    return _server != nullptr;
}

void Console::stop() {
    if (!_server) return;
    if (Director* director = Director::getExistingInstance()) director->removeHooks(this);
    setLogSink(_previousSink);
    const std::lock_guard lock(_serverMutex);
    _server.reset();
}

void Console::addCommand(Command command) {
    const std::string name = command.name;
    _commands[name] = std::move(command);
}

void Console::send(int client, std::string_view text) {
    if (_server && client != ConsoleServer::kEveryClient) _server->send(client, text);
}

void Console::log(std::string_view text) {
    if (!_forwarding) return;
    const std::lock_guard lock(_serverMutex);
    if (_server) _server->send(ConsoleServer::kEveryClient, text);
}

void Console::runRequests() {
    const RefPtr<Console> self = this;
    for (const auto& [client, line] : _server->takeRequests()) {
        _sequel = Sequel::Prompt;
        runLine(client, line);
        if (!_server) return;
        _server->finish(client, _sequel);
    }
}

void Console::runLine(int client, const std::string& line) {
    const std::vector<std::string> words = splitAtSpaces(line);
    const auto command = words.empty() ? _commands.end() : _commands.find(trimmed(words[0]));
    if (command == _commands.end()) return send(client, "Unknown command. Type 'help' for options\n\0"s);

    std::string arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        arguments += (i > 1 ? " " : "") + trimmed(words[i]);
    }
    // A copy, since the command may replace itself.
    if (const auto callback = command->second.callback) callback(client, arguments);
}

void Console::addOwnCommands() {
    addCommand({"debugmsg", "Whether or not to forward the debug messages on the console. Args: [on | off]",
                [this](int client, const std::string& argument) { send(client, switchForwarding(argument)); }});
    addCommand({"exit", "Close connection to the console", [this](int, auto&) { _sequel = Sequel::Close; }});
    addCommand({"help", "Print this message", [this](int client, auto&) { send(client, listCommands()); }});
    addCommand({"upload", "upload file. Args: [filename base64_encoded_data]",
                [this](int, auto&) { _sequel = Sequel::Upload; }});
}

std::string Console::listCommands() const {
    constexpr std::size_t kTabWidth = 8;
    constexpr std::size_t kTabsToHelp = 3;
    std::string text = "\nAvailable commands:\n\0"s;
    for (const auto& [name, command] : _commands) {
        const std::string tabs(kTabsToHelp - std::min(kTabsToHelp, name.size() / kTabWidth), '\t');
        text += "\t" + name + tabs + command.help + "\n";
    }
    return text;
}

std::string Console::switchForwarding(const std::string& argument) {
    if (argument != "on" && argument != "off") return "Debug message is: "s + (_forwarding ? "on" : "off") + "\n";
    _forwarding = argument == "on";
    return "";
}

}  // namespace engine
