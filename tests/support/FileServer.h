#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "tests/support/LoopbackServer.h"

namespace engine::test {

/// Serves files from memory over HTTP, ranges included, and can let a request down.
class FileServer {
public:
    enum class Fault { None, CutShort, Stall, IgnoreRange, Endless };

    /// The fault strikes the next request only.
    void put(const std::string& path, std::string bytes, Fault fault = Fault::None) {
        const std::lock_guard lock(_mutex);
        _files[path] = {std::make_shared<const std::string>(std::move(bytes)), fault};
    }

    std::string url(const std::string& path) const { return _server->url(path); }

    /// From now on speaks TLS, showing that identity, on another port.
    void secure(const TlsIdentity& identity) {
        _server.emplace([this](LoopbackServer::Client& client) { serve(client); }, identity);
    }

    /// The paths asked for since the last call, each with "@" and its offset when it has one.
    std::string takeRequests() {
        const std::lock_guard lock(_mutex);
        return std::exchange(_requests, {});
    }

private:
    void serve(LoopbackServer::Client& client) {
        const std::string request = client.readThrough("\r\n\r\n");
        if (!request.ends_with("\r\n\r\n")) return;
        const std::string path = request.substr(4, request.find(' ', 4) - 4);
        const size_t range = request.find("Range: bytes=");
        size_t offset = range == std::string::npos ? 0 : std::stoul(request.substr(range + 13));

        std::unique_lock lock(_mutex);
        _requests += path + (offset ? "@" + std::to_string(offset) : "") + " ";
        if (!_files.contains(path)) return void(client.write("HTTP/1.0 404 Missing\r\n\r\nmissing"));
        // Shared rather than copied, so that a large file costs the tests that measure memory nothing more.
        const std::shared_ptr<const std::string> file = _files[path].first;
        const std::string_view bytes = *file;
        const Fault fault = std::exchange(_files[path].second, Fault::None);
        lock.unlock();

        if (fault == Fault::Endless) return void(client.floodHttpWithoutEnd());
        if (fault == Fault::IgnoreRange) offset = 0;
        if (offset && offset >= bytes.size()) return void(client.write("HTTP/1.0 416 Beyond\r\n\r\n"));
        const std::string partial = "206 Part\r\nContent-Range: bytes " + std::to_string(offset) + "-" +
                                    std::to_string(bytes.size() - 1) + "/" + std::to_string(bytes.size());
        const size_t size = bytes.size() - offset;
        const bool half = fault == Fault::CutShort || fault == Fault::Stall;
        client.write("HTTP/1.0 " + (offset ? partial : "200 OK") + "\r\nContent-Length: " + std::to_string(size) +
                     "\r\n\r\n");
        client.write(bytes.substr(offset, half ? size / 2 : size));
        if (fault == Fault::Stall) client.stall();
    }

    std::mutex _mutex;
    std::map<std::string, std::pair<std::shared_ptr<const std::string>, Fault>> _files;
    std::string _requests;
    std::optional<LoopbackServer> _server{std::in_place, [this](LoopbackServer::Client& client) { serve(client); }};
};

}  // namespace engine::test
