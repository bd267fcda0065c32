#include "tests/support/NginxServer.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/support/Patience.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Another process may take the free port between our look and nginx's bind; a new port is tried then.
constexpr int kMostTries = 8;

std::string configPath(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::string readText(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

std::optional<std::string> findProgram() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string program = folder + "/nginx";
        if (!folder.empty() && access(program.c_str(), X_OK) == 0) return program;
    }
    return std::nullopt;
}

/// Milliseconds left before `deadline`, for poll.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

/// Reads what comes through `channel` until the other end is closed, or for as long as the tests wait.
std::string readUntilClosed(int channel) {
    std::string text;
    const Clock::time_point deadline = Clock::now() + kPatience;
    pollfd watched{channel, POLLIN, 0};
    while (poll(&watched, 1, millisecondsUntil(deadline)) > 0) {
        char chunk[4096];
        const ssize_t size = read(channel, chunk, sizeof chunk);
        if (size <= 0) break;
        text.append(chunk, size);
    }
    return text;
}

/// Whether an HTTP request to the socket at `path` is answered.
bool answers(const fs::path& path) {
    sockaddr_un address{.sun_family = AF_UNIX};
    if (path.string().size() >= sizeof address.sun_path) return false;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const std::string_view request = "GET / HTTP/1.0\r\n\r\n";
    const bool sent =
        connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    const bool answered = sent && readUntilClosed(socket).starts_with("HTTP/1.1 204");
    close(socket);
    return answered;
}

/// The fields of a log line, unquoted and unescaped: nginx writes `"` and bytes outside printable ASCII as \xHH.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        const bool isQuoted = line[at] == '"';
        const size_t end = std::min(isQuoted ? line.find('"', at + 1) : line.find(' ', at), line.size());
        const std::string_view raw = line.substr(at + isQuoted, end - at - isQuoted);
        std::string field;
        for (size_t i = 0; i < raw.size(); ++i) {
            unsigned byte = 0;
            if (raw.substr(i, 2) == "\\x" && i + 4 <= raw.size() &&
                std::sscanf(std::string(raw.substr(i + 2, 2)).c_str(), "%2x", &byte) == 1) {
                field += static_cast<char>(byte);
                i += 3;
            } else {
                field += raw[i];
            }
        }
        fields.push_back(field == "-" ? "" : field);
        at = end + 1;
    }
    return fields;
}

/// The format of `log_format tests`, in the order of `NginxRequest`.
constexpr const char* kLogFormat =
    R"('$connection $connection_requests "$ssl_session_reused" $status "$request_method" "$request_uri" "$http_range")"
    R"( "$http_accept_encoding" $bytes_sent $body_bytes_sent')";

std::optional<NginxRequest> requestOf(std::string_view line) {
    const std::vector<std::string> fields = fieldsOf(line);
    if (fields.size() != 10) return std::nullopt;
    const auto number = [](const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); };
    return NginxRequest{.connection = number(fields[0]),
                        .onConnection = static_cast<unsigned>(number(fields[1])),
                        .sessionReused = fields[2] == "r",
                        .status = static_cast<int>(number(fields[3])),
                        .method = fields[4],
                        .uri = fields[5],
                        .range = fields[6],
                        .acceptEncoding = fields[7],
                        .bytesSent = number(fields[8]),
                        .bodyBytesSent = number(fields[9])};
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const NginxRequest& request) {
    return stream << "{connection " << request.connection << ", request " << request.onConnection
                  << (request.sessionReused ? ", session reused: " : ": ") << request.status << " to " << request.method
                  << " " << request.uri << (request.range.empty() ? "" : ", Range: " + request.range)
                  << (request.acceptEncoding.empty() ? "" : ", Accept-Encoding: " + request.acceptEncoding) << ", "
                  << request.bytesSent << " bytes sent, " << request.bodyBytesSent << " of them in the body}";
}

std::size_t connectionsOf(const std::vector<NginxRequest>& requests) {
    std::set<std::uint64_t> connections;
    for (const NginxRequest& request : requests) {
        connections.insert(request.connection);
    }
    return connections.size();
}

NginxServer::NginxServer(NginxOptions options) : _tls(options.tls.has_value()) {
    const std::optional<std::string> program = findProgram();
    if (!program) {
        _failure = "nginx is not installed (Debian's nginx-light has it)";
        return;
    }
    fs::create_directory(root());
    for (int tries = 1; tries <= kMostTries && start(*program, options) == Start::PortTaken; ++tries) {
    }
}

NginxServer::~NginxServer() {
    if (!started()) return;
    kill(_master, SIGTERM);
    waitpid(_master, nullptr, 0);
}

void NginxServer::put(const std::string& path, std::string_view bytes) const {
    const fs::path file = root() / fs::path(path).relative_path();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string NginxServer::configuration(const NginxOptions& options) const {
    const fs::path& folder = _folder.path();
    std::string text = "daemon off;\nmaster_process on;\nworker_processes 1;\n";
    // A master run as root would hand its workers to nobody, who may read nothing of the test's folders.
    if (geteuid() == 0) {
        const passwd* user = getpwuid(geteuid());
        const group* own = getgrgid(getegid());
        if (user && own) text += "user " + std::string(user->pw_name) + " " + own->gr_name + ";\n";
    }
    text += "pid " + configPath(folder / "nginx.pid") + ";\nerror_log " + configPath(folder / "error.log") + ";\n" +
            "lock_file " + configPath(folder / "nginx.lock") + ";\nevents { worker_connections 256; }\nhttp {\n";
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
        text += "    " + std::string(kind) + "_temp_path " + configPath(folder / (std::string(kind) + "-temp")) + ";\n";
    }
    text += "    default_type application/octet-stream;\n    log_format tests " + std::string(kLogFormat) + ";\n" +
            "    access_log " + configPath(folder / "access.log") +
            " tests;\n    server {\n        listen 127.0.0.1:" + std::to_string(_port) + (_tls ? " ssl" : "") +
            ";\n        root " + configPath(root()) + ";\n";
    if (options.tls) {
        text += "        ssl_certificate " + configPath(options.tls->certificate) + ";\n        ssl_certificate_key " +
                configPath(options.tls->key) + ";\n        ssl_session_cache shared:tests:1m;\n";
    }
    text += "        " + options.directives + "\n    }\n";
    // Answers whether the workers have started, without a line in the log of the tests' requests.
    return text + "    server {\n        listen " + configPath("unix:" + (folder / "ready.socket").string()) +
           ";\n        access_log off;\n        return 204;\n    }\n}\n";
}

NginxServer::Start NginxServer::start(const std::string& program, const NginxOptions& options) {
    _port = LoopbackServer::closedPort();
    const fs::path file = _folder.path() / "nginx.conf";
    std::ofstream(file) << configuration(options);

    // Everything the child needs is made before it is forked: after the fork it may only call what is safe there.
    const std::string prefix = _folder.path().string() + "/";
    const std::string errorLog = (_folder.path() / "error.log").string();
    const std::string conf = file.string();
    const char* arguments[] = {program.c_str(), "-p", prefix.c_str(),   "-c",
                               conf.c_str(),    "-e", errorLog.c_str(), nullptr};
    int channel[2];
    const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing < 0 || pipe2(channel, O_CLOEXEC) != 0) {
        if (nothing >= 0) close(nothing);
        _failure = "cannot start nginx: no descriptors left";
        return Start::Failed;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(nothing);
        close(channel[0]);
        close(channel[1]);
        _failure = "cannot start nginx: no process left";
        return Start::Failed;
    }
    if (child == 0) {
        // Ended with the test, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(EXIT_FAILURE);
        // Of its own group, so that the group ends with it however it fares.
        setpgid(0, 0);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(channel[1], STDERR_FILENO);
        execv(program.c_str(), const_cast<char* const*>(arguments));
        _exit(EXIT_FAILURE);
    }
    close(nothing);
    close(channel[1]);
    // nginx writes its pid file once it listens, and then sends what it says to its error log instead: the end of
    // what it says on the channel is the end of its start, whichever way that went.
    const std::string said = readUntilClosed(channel[0]);
    close(channel[0]);
    const bool listens = fs::exists(_folder.path() / "nginx.pid");
    // Until its master waits for signals, nginx may take a signal to stop for one to ignore: the stop would then wait
    // for ever. Its workers, which answer, are started only once it does.
    if (listens && answers(_folder.path() / "ready.socket")) {
        _master = child;
        return Start::Started;
    }
    if (listens) kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    _failure = (listens ? "nginx started but did not answer: " : "") + (said.empty() ? readText(errorLog) : said);
    while (_failure.ends_with('\n')) {
        _failure.pop_back();
    }
    if (_failure.empty()) _failure = "nginx did not start";
    return _failure.find("Address already in use") != std::string::npos ? Start::PortTaken : Start::Failed;
}

std::vector<NginxRequest> NginxServer::requests(std::size_t count) const {
    const fs::path log = _folder.path() / "access.log";
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, log.c_str(), IN_MODIFY);
    const Clock::time_point deadline = Clock::now() + kPatience;
    std::vector<NginxRequest> requests;
    while (true) {
        requests.clear();
        std::istringstream lines(readText(log));
        for (std::string line; std::getline(lines, line) && !lines.eof();) {
            if (const std::optional<NginxRequest> request = requestOf(line)) requests.push_back(*request);
        }
        pollfd watched{watch, POLLIN, 0};
        if (requests.size() >= count || poll(&watched, 1, millisecondsUntil(deadline)) <= 0) break;
        char events[4096];
        [[maybe_unused]] const ssize_t ignored = read(watch, events, sizeof events);
    }
    close(watch);
    return requests;
}

}  // namespace engine::test
