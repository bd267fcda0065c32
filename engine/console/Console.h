#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/console/ConsoleServer.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Ref.h"

namespace engine {

/// A text console for development, reached over TCP while the game runs. It listens only when asked to, and only on
/// 127.0.0.1 unless the environment variable LANTERN_CONSOLE_ADDRESS names another address.
///
/// Commands run on the main thread between frames, also while the Director is paused or stopped.
class Console : public Ref {
public:
    struct Command {
        std::string name;
        std::string help;
        /// Gets the number by which `send` reaches the client, and the line's other words joined by single spaces.
        std::function<void(int client, const std::string& arguments)> callback;
    };

    /// The Director's console, which ends with it.
    static Console* getInstance();

    Console();
    ~Console() override;

    bool listenOnTCP(int port);
    /// Takes over a socket that is already listening.
    bool listenOnFileDescriptor(int descriptor);
    void stop();

    /// Replaces a command of the same name.
    void addCommand(Command command);
    /// Does nothing once the client has gone.
    void send(int client, std::string_view text);
    /// Sends the text to every client while `debugmsg` is on. Any thread may call it.
    void log(std::string_view text);

private:
    bool refuseSecondStart() const;
    void runRequests();
    void runLine(int client, const std::string& line);

    void addOwnCommands();
    std::string listCommands() const;
    std::string switchForwarding(const std::string& argument);

    std::map<std::string, Command> _commands;
    std::string _writablePath;
    std::atomic<bool> _forwarding = false;
    ConsoleServer::Sequel _sequel = ConsoleServer::Sequel::Prompt;  ///< Of the command that is running.
    LogSink _previousSink;

    std::mutex _serverMutex;  ///< For `log`; the main thread needs it only to change the pointer.
    std::unique_ptr<ConsoleServer> _server;
};

/// Cuts at every space. Two spaces have an empty word between them; a final one adds none.
std::vector<std::string> splitAtSpaces(const std::string& text);

}  // namespace engine
