#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LoopbackServer.h"
#include "tests/support/TemporaryFolder.h"

namespace engine::test {

/// One request as the server's access log holds it, once its response has gone. Texts are empty for what the request
/// did not carry.
struct NginxRequest {
    std::uint64_t connection = 0;  ///< The connection's serial number: one for every request that came over it.
    unsigned onConnection = 0;     ///< 1 for the first request of its connection, 2 for the next.
    bool sessionReused = false;    ///< It came over TLS in a session resumed from an earlier connection.
    int status = 0;
    std::string method;
    std::string uri;  ///< As sent, escapes and query included.
    std::string range;
    std::string acceptEncoding;
    std::uint64_t bytesSent = 0;  ///< Head and body.
    std::uint64_t bodyBytesSent = 0;
};

/// As a test's failure shows it.
std::ostream& operator<<(std::ostream& stream, const NginxRequest& request);

/// How many connections the requests came over.
std::size_t connectionsOf(const std::vector<NginxRequest>& requests);

struct NginxOptions {
    /// Directives for the server block, beside its root and listener: "gzip_static always;",
    /// "location /busy { return 503; }", "keepalive_requests 2;".
    std::string directives;
    /// Speaks TLS, showing this certificate, with a session cache that lets clients resume sessions.
    std::optional<TlsIdentity> tls;
};

/// Debian's nginx in a process of the test's own, with a configuration of its own on a free port of 127.0.0.1,
/// serving the files that the test puts in its folder. Where nginx is missing or will not start, `started()` is false
/// and `failure()` says why, in nginx's words where it said any: the test then skips with that.
///
///     const NginxServer nginx({.directives = "location /loop { return 302 /loop; }"});
///     if (!nginx.started()) GTEST_SKIP() << nginx.failure();
class NginxServer {
public:
    explicit NginxServer(NginxOptions options = {});
    /// Stops it and waits until it has gone.
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool started() const { return _master > 0; }
    const std::string& failure() const { return _failure; }

    /// Writes a file to serve, making its folders: `path` is below the root, with "/" between names and no escapes.
    void put(const std::string& path, std::string_view bytes) const;
    /// The folder served at "/".
    std::filesystem::path root() const { return _folder.path() / "root"; }

    std::uint16_t port() const { return _port; }
    std::string url(const std::string& path = "/") const {
        return (_tls ? "https" : "http") + ("://127.0.0.1:" + std::to_string(_port)) + path;
    }

    /// Every request logged so far, waiting until there are at least `count`, for a while: nginx logs a request just
    /// after its response has gone, so a client may have the whole response a moment before.
    std::vector<NginxRequest> requests(std::size_t count = 0) const;

private:
    enum class Start { Started, PortTaken, Failed };
    Start start(const std::string& program, const NginxOptions& options);
    std::string configuration(const NginxOptions& options) const;

    TemporaryFolder _folder;
    bool _tls;
    std::uint16_t _port = 0;
    pid_t _master = 0;
    std::string _failure;
};

}  // namespace engine::test
