// The console's commands, as a development tool sends them over TCP.

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/console/Console.h"
#include "engine/foundation/FileUtils.h"
#include "engine/main-loop/Director.h"
#include "engine/main-loop/GLView.h"
#include "fuzz/Stage.h"
#include "fuzz/Target.h"

namespace engine::fuzz {
namespace {

/// Enough for a command to change what the next one finds.
constexpr std::size_t kMaxLines = 16;
/// Beyond this a reply is taken as lost; libFuzzer's own limit tells a hang.
constexpr float kReplySeconds = 1;

/// The command `upload` is answered only once the upload that follows it has ended. A line that begins with the word
/// is an upload in itself, which the console takes before any command.
bool awaitsUpload(std::string_view line) {
    constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
    std::string_view word = line.substr(0, line.find(' '));
    word.remove_prefix(std::min(word.find_first_not_of(kWhiteSpace), word.size()));
    word = word.substr(0, word.find_last_not_of(kWhiteSpace) + 1);
    return word == "upload" && !line.starts_with(word);
}

/// A listening socket on a free port of the loopback, or -1.
int openListener() {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address{AF_INET, 0, {htonl(INADDR_LOOPBACK)}};
    if (listener >= 0 && bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 1) == 0) {
        return listener;
    }
    if (listener >= 0) close(listener);
    return -1;
}

/// A real client, which lets frames run while it waits.
class Client {
public:
    Client(const Stage& stage, int listener) : _stage(stage), _socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
        _open = connect(_socket, reinterpret_cast<const sockaddr*>(&address), size) == 0 && hearPrompt();
    }
    ~Client() { close(_socket); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    /// False once the console has hung up or stopped answering.
    bool ask(std::string_view line) {
        _open = _open && send(_socket, line.data(), line.size(), MSG_NOSIGNAL) == std::ssize(line) &&
                (awaitsUpload(line) || hearPrompt());
        return _open;
    }

private:
    bool hearPrompt() {
        std::string heard;
        bool hungUp = false;
        const bool answered = _stage.stepUntil(
            [&] {
                char chunk[4096];
                ssize_t size = 0;
                while ((size = recv(_socket, chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
                    heard.append(chunk, static_cast<std::size_t>(size));
                }
                hungUp = size == 0 || errno != EAGAIN;
                return hungUp || heard.ends_with(ConsoleServer::kPrompt);
            },
            kReplySeconds);
        return answered && !hungUp;
    }

    const Stage& _stage;
    int _socket;
    bool _open = false;
};

/// What the commands may have changed, so that no input depends on an earlier one.
class DirectorState {
public:
    DirectorState()
        : _design(view().getDesignResolutionSize()),
          _policy(view().getResolutionPolicy()),
          _projection(director().getProjection()) {}

    /// Only what differs, since a new design size rebuilds the statistics label.
    void restore() const {
        director().resume();
        director().startAnimation();
        director().setDisplayStats(false);
        if (director().getProjection() != _projection) director().setProjection(_projection);
        if (view().getDesignResolutionSize() != _design || view().getResolutionPolicy() != _policy) {
            view().setDesignResolutionSize(_design.width, _design.height, _policy);
        }
    }

private:
    static Director& director() { return *Director::getInstance(); }
    static GLView& view() { return *director().getOpenGLView(); }

    Size _design;
    ResolutionPolicy _policy;
    Director::Projection _projection;
};

/// A line at a time, each after the prompt for the one before. `director end` ends the engine, and the next input
/// starts another.
void readCommands(ByteSpan input) {
    const Stage stage;
    const DirectorState state;
    Console& console = *Console::getInstance();
    const int listener = openListener();
    if (!console.listenOnFileDescriptor(listener)) {
        if (listener >= 0) close(listener);
        return;
    }
    {
        Client client(stage, listener);
        std::string_view text = asText(input);
        for (std::size_t count = 0; count < kMaxLines && !text.empty(); ++count) {
            const std::size_t end = std::min(text.find('\n'), text.size());
            if (!client.ask(std::string(text.substr(0, end)) + '\n')) break;
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        client.ask("debugmsg off\n");
    }
    if (!Director::getExistingInstance()) return;
    console.stop();
    state.restore();
    std::error_code ignored;
    for (const auto& upload : std::filesystem::directory_iterator(FileUtils::getInstance()->getWritablePath(), ignored))
        std::filesystem::remove_all(upload, ignored);
}

}  // namespace

std::vector<Target> consoleTargets() {
    return {{"console-commands", readCommands}};
}

}  // namespace engine::fuzz
