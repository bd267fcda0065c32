// An update of a manifest and 153 assets from nginx over https, beside the same over http, and the connections that
// each took.

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "benchmarks/support/Targets.h"
#include "engine/assets-update/AssetsManagerEx.h"
#include "engine/assets-update/Fetch.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TestAuthority.h"

namespace engine {
namespace {

using extension::AssetsManagerEx;
using State = AssetsManagerEx::State;

// The texts in main and the number of requests expected in takeConnections go with this count.
constexpr int kAssets = 153;

/// Assets of 1 to 40 KB, as the images and scripts of a game come.
std::map<std::string, std::string> assets() {
    std::map<std::string, std::string> files;
    for (int index = 0; index < kAssets; ++index) {
        // Sizes run from 1,000 to 40,999 bytes: asset 0 has 1,000 of the letter a, asset 6 has
        // 8,514 of the letter g. As 7919 shares no factor with 40,000, no two of the assets have
        // the same size, and so no two have the same content or digest.
        files.emplace("assets/" + std::to_string(index), std::string(1000 + (index * 7919) % 40000, 'a' + index % 26));
    }
    return files;
}

// Names, version and root go into the JSON unescaped, so they must hold no quotes or backslashes.
// The root must end in a slash, since the words manifest and version are appended to it directly.
std::string manifestOf(const std::string& version, const std::map<std::string, std::string>& files,
                       const std::string& root) {
    std::string listed;
    for (const auto& [name, bytes] : files) {
        // The first entry opens with a quote and later ones with a comma and a quote, which leaves
        // no comma at the end; with no files the list stays empty.
        listed += (listed.empty() ? "\"" : ",\"") + name + R"(":{"sha256":")" + extension::digestOfText(bytes) + "\"}";
    }
    return R"({"version":")" + version + R"(","packageUrl":")" + root + R"(","manifestUrl":")" + root +
           R"(manifest","versionUrl":")" + root + R"(version","assets":{)" + listed + "}}";
}

/// A server of version 2 of the assets, and a client's storage that holds none of them.
class Side {
public:
    // The harness is kept by reference and must outlive this object. The name keeps the two sides
    // apart in both the manifest file and the storage folder.
    Side(test::EngineHarness& harness, const std::map<std::string, std::string>& files,
         std::optional<test::TlsIdentity> identity, const std::string& name)
        : _nginx({.tls = std::move(identity)}), _harness(harness), _name(name) {
        if (!_nginx.started()) return;
        _nginx.put("/version", R"({"version":"2"})");
        _nginx.put("/manifest", manifestOf("2", files, _nginx.url("/")));
        for (const auto& [path, bytes] : files) {
            _nginx.put("/" + path, bytes);
        }
        // The client starts from version 1 with no assets while the server offers version 2 with
        // all of them, so an update has to fetch the whole set.
        harness.writeFile(name + ".json", manifestOf("1", {}, _nginx.url("/")));
    }

    const test::NginxServer& nginx() const { return _nginx; }

    /// Updates an empty storage whole; false when the update failed.
    bool update() {
        const std::filesystem::path storage = _harness.bundlePath() / ("storage-" + _name);
        // Without this, a second update would find the files of the first and have little to
        // transfer. A folder that does not exist yet is no error.
        std::filesystem::remove_all(storage);
        const RefPtr<AssetsManagerEx> manager = AssetsManagerEx::create(_name + ".json", storage);
        manager->update();
        // Steps frames while the manager is checking or updating; any other state ends the wait.
        const bool ended = _harness.stepUntil(
            [&] { return manager->getState() != State::Checking && manager->getState() != State::Updating; });
        // Ending is not enough: a manager that stopped in a state other than UpToDate counts as a
        // failure.
        return ended && manager->getState() == State::UpToDate;
    }

    /// How many connections the requests since the last call came over.
    std::size_t takeConnections() {
        // One update asks for the version, the manifest and 153 assets, 155 requests in all: the
        // first call expects 155, the second 310.
        const std::vector<test::NginxRequest> all = _nginx.requests(_seen + 2 + kAssets);
        // The server's list goes back to its start, so the requests counted by earlier calls are
        // skipped.
        const std::vector<test::NginxRequest> since(all.begin() + static_cast<std::ptrdiff_t>(_seen), all.end());
        _seen = all.size();
        return test::connectionsOf(since);
    }

private:
    test::NginxServer _nginx;
    test::EngineHarness& _harness;
    std::string _name;
    std::size_t _seen = 0;
};

void updates(benchmark::State& state) {
    test::EngineHarness harness;
    const test::TestAuthority authority;
    // OpenSSL takes its default trusted certificates from the file that this variable names; the
    // test authority has to be there before the first https transfer.
    const test::ScopedEnvironment trust("SSL_CERT_FILE", authority.file());
    const std::map<std::string, std::string> files = assets();
    Side plain(harness, files, std::nullopt, "http");
    Side secure(harness, files, authority.identityFor("127.0.0.1"), "https");
    if (!plain.nginx().started()) return state.SkipWithError(plain.nginx().failure().c_str());

    std::size_t plainConnections = 0;
    std::size_t secureConnections = 0;
    bool failed = false;
    bench::alternate(
        state, "http",
        [&] {
            // The |= operator evaluates its right side even after a failure, so the runs go on and
            // the error is reported once, after the loop.
            failed |= !plain.update();
            // Taken after each update, so that the next count starts afresh; the largest count is
            // kept, not the sum.
            plainConnections = std::max(plainConnections, plain.takeConnections());
        },
        "https",
        [&] {
            failed |= !secure.update();
            secureConnections = std::max(secureConnections, secure.takeConnections());
        });
    if (failed) return state.SkipWithError("an update failed");
    state.counters["httpConnections"] = static_cast<double>(plainConnections);
    state.counters["httpsConnections"] = static_cast<double>(secureConnections);
}
// The limits in main speak of the most of 9, which holds only with these nine iterations in a
// single repetition. Real time is used because much of an update is spent waiting for the server.
BENCHMARK(updates)->Iterations(9)->Repetitions(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine

int main(int argc, char** argv) {
    // The labels given to bench::alternate return here after the benchmark's name and a colon, so
    // they must be changed together.
    return bench::run(argc, argv,
                      {{"an update of a manifest and 153 assets over https against the same over http", "updates:https",
                        "updates:http", 1.3}},
                      {{"connections of an update of a manifest and 153 assets over http, the most of 9", "updates",
                        "httpConnections", 4},
                       {"connections of the same update over https, the most of 9", "updates", "httpsConnections", 4}});
}
