#include <gmock/gmock.h>

#include <filesystem>
#include <thread>
#include <tuple>

#include "engine/network/Transfer.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/NginxServer.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TestAuthority.h"

namespace engine::test {
namespace {

using network::Transfer;

struct Fetched {
    CURLcode code;
    long status;
    std::string body;
};

/// One download, set up by `prepare`, whose sink hands each piece to `onPiece` too: false from it refuses the body.
Fetched fetch(const std::string& url, const std::function<void(Transfer&)>& prepare = {},
              const std::function<bool(std::string_view)>& onPiece = {}, std::stop_token stop = {}) {
    Transfer transfer(url);
    if (prepare) prepare(transfer);
    std::string body;
    const CURLcode code = transfer.download(
        [&](ByteSpan bytes) {
            body += asText(bytes);
            return !onPiece || onPiece(asText(bytes));
        },
        std::move(stop));
    return {code, transfer.status(), std::move(body)};
}

/// The request logged for `uri`.
NginxRequest requestFor(const std::vector<NginxRequest>& requests, const std::string& uri) {
    const auto found = std::ranges::find(requests, uri, &NginxRequest::uri);
    return found == requests.end() ? NginxRequest{} : *found;
}

/// An authority of the tests', trusted while this lives.
struct Trusted {
    TestAuthority authority;
    ScopedEnvironment setting{"SSL_CERT_FILE", authority.file()};
};

// A range, a stop, a refused body or a deadline ends with its own transfer: the plain download after each, which takes
// up the connection that was left open where there is one, gets the whole file.
TEST(ConnectionReuseTest, ATransferThatTakesUpAConnectionCarriesNothingOfTheOneBefore) {
    const Trusted trusted;
    const std::string whole = noise(4 << 20);
    using Ending = std::function<Fetched(const std::string& url)>;
    // Each leaves its connection half read.
    const std::tuple<std::string, CURLcode, Ending> endings[] = {
        {"stopped", CURLE_ABORTED_BY_CALLBACK,
         [](const std::string& url) {
             std::stop_source stopping;
             const auto stop = [&](std::string_view) {
                 stopping.request_stop();
                 return true;
             };
             return fetch(url, {}, stop, stopping.get_token());
         }},
        {"refused", CURLE_WRITE_ERROR,
         [](const std::string& url) { return fetch(url, {}, [](std::string_view) { return false; }); }},
        // The server sends this one slowly.
        {"slow", CURLE_OPERATION_TIMEDOUT,
         [](const std::string& url) {
             return fetch(url, [](Transfer& transfer) { transfer.setDeadline(std::chrono::seconds(1)); });
         }},
    };
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        std::optional<TlsIdentity> identity;
        if (secure) identity = trusted.authority.identityFor("127.0.0.1");
        const NginxServer nginx({.directives = "if ($args = slow) { set $limit_rate 256k; }", .tls = identity});
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        nginx.put("/file", whole);

        const Fetched ranged = fetch(nginx.url("/file?ranged"), [](Transfer& transfer) {
            transfer.setOption(CURLOPT_RESUME_FROM_LARGE, curl_off_t{1000});
        });
        EXPECT_EQ(ranged.status, 206);
        EXPECT_TRUE(ranged.body == whole.substr(1000));
        const Fetched afterRange = fetch(nginx.url("/file?after-range"));
        EXPECT_EQ(afterRange.code, CURLE_OK);
        EXPECT_TRUE(afterRange.body == whole);
        for (const auto& [name, code, end] : endings) {
            EXPECT_EQ(end(nginx.url("/file?" + name)).code, code) << name;
            const Fetched after = fetch(nginx.url("/file?after-" + name));
            EXPECT_EQ(after.code, CURLE_OK) << name;
            EXPECT_TRUE(after.body == whole) << name;
        }

        const std::vector<NginxRequest> requests = nginx.requests(2 + 2 * std::size(endings));
        ASSERT_EQ(requests.size(), 2 + 2 * std::size(endings));
        EXPECT_EQ(requestFor(requests, "/file?after-range").connection,
                  requestFor(requests, "/file?ranged").connection);
        EXPECT_EQ(requestFor(requests, "/file?after-range").range, "");
        // What each ending left unread was not taken for the next response.
        for (const auto& [name, code, end] : endings) {
            const NginxRequest after = requestFor(requests, "/file?after-" + name);
            EXPECT_NE(after.connection, requestFor(requests, "/file?" + name).connection) << name;
            EXPECT_EQ(after.sessionReused, secure) << name;
        }
    }
}

// A connection or TLS session that passed the check under some authorities, or for one name, is not taken up where the
// check would fail: under other authorities, none, the same file or folder changed, or for another name.
TEST(ConnectionReuseTest, NothingKeptPassesForAServerThatTheCheckWouldRefuse) {
    namespace fs = std::filesystem;
    const TestAuthority authority;
    const TestAuthority another;
    const NginxServer nginx({.tls = authority.identityFor("127.0.0.1")});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    nginx.put("/file", "private");

    struct Case {
        std::string file;
        std::string folder;
        std::string host;
        bool trusted;
    };
    const std::string port = ":" + std::to_string(nginx.port());
    const Case cases[] = {
        {authority.file(), "", "127.0.0.1", true},   {another.file(), "", "127.0.0.1", false},
        {authority.file(), "", "127.0.0.1", true},   {"", "", "127.0.0.1", false},
        {"", authority.folder(), "127.0.0.1", true}, {"", another.folder(), "127.0.0.1", false},
        {authority.file(), "", "127.0.0.1", true},   {authority.file(), "", "localhost", false},
    };
    for (const Case& trust : cases) {
        SCOPED_TRACE(trust.file + " " + trust.folder + " " + trust.host);
        const ScopedEnvironment file("SSL_CERT_FILE", trust.file);
        const ScopedEnvironment authorities("SSL_CERT_DIR", trust.folder);
        const Fetched fetched = fetch("https://" + trust.host + port + "/file");
        EXPECT_EQ(fetched.code, trust.trusted ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION);
    }

    // Trusted through `setting`, which names `path`, before and after `change`.
    const auto beforeAndAfter = [&](const char* setting, const fs::path& path, const std::function<void()>& change) {
        const ScopedEnvironment named(setting, path);
        const CURLcode before = fetch(nginx.url("/file")).code;
        change();
        return std::pair(before, fetch(nginx.url("/file")).code);
    };
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "authority.pem";
    const fs::path authorities = folder.path() / "authorities";
    fs::copy_file(authority.file(), file);
    const auto rewrite = [&] { fs::copy_file(another.file(), file, fs::copy_options::overwrite_existing); };
    EXPECT_EQ(beforeAndAfter("SSL_CERT_FILE", file, rewrite), std::pair(CURLE_OK, CURLE_PEER_FAILED_VERIFICATION));
    const auto copyEntries = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
    fs::copy(authority.folder(), authorities, copyEntries);
    const auto replace = [&] {
        for (const fs::directory_entry& entry : fs::directory_iterator(authorities)) {
            fs::remove(entry);
        }
        fs::copy(another.folder(), authorities, copyEntries);
    };
    EXPECT_EQ(beforeAndAfter("SSL_CERT_DIR", authorities, replace),
              std::pair(CURLE_OK, CURLE_PEER_FAILED_VERIFICATION));
}

// Transfers on several threads at once each take up what another left, as the thread sanitizer watches. The server
// closes each connection after four requests, so that most transfers need a new one, which resumes a TLS session: only
// the first of each thread can have none to resume.
TEST(ConnectionReuseTest, TransfersOnManyThreadsAtOnceShareWhatIsKept) {
    const Trusted trusted;
    const NginxServer nginx({.directives = "keepalive_requests 4;", .tls = trusted.authority.identityFor("127.0.0.1")});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    const std::string whole = noise(100000);
    nginx.put("/file", whole);

    constexpr int kThreads = 6;
    constexpr int kEach = 12;
    std::atomic<int> wholeBodies = 0;
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread) {
            threads.emplace_back([&] {
                for (int index = 0; index < kEach; ++index) {
                    const Fetched fetched = fetch(nginx.url("/file"));
                    if (fetched.code == CURLE_OK && fetched.body == whole) ++wholeBodies;
                }
            });
        }
    }
    EXPECT_EQ(wholeBodies, kThreads * kEach);
    const std::vector<NginxRequest> requests = nginx.requests(kThreads * kEach);
    EXPECT_EQ(requests.size(), kThreads * kEach);
    EXPECT_GE(connectionsOf(requests), requests.size() / 4);
    const auto handshakes = std::ranges::count_if(
        requests, [](const NginxRequest& request) { return request.onConnection == 1 && !request.sessionReused; });
    EXPECT_LE(handshakes, kThreads);
}

// Every name under "localhost" is one of its own, found without a look-up: each transfer goes to a new host, as a
// server may send its clients to. What the kept connections and addresses hold of those hosts stops growing.
TEST(ConnectionReuseTest, TransfersToEverNewHostsLeaveABoundedAmountKept) {
    const NginxServer nginx;
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    nginx.put("/file", "x");
    int host = 0;
    const auto fetchFromNewHosts = [&](int count) {
        for (const int last = host + count; host < last; ++host) {
            const std::string url = "http://host" + std::to_string(host) + ".localhost:" + std::to_string(nginx.port());
            ASSERT_EQ(fetch(url + "/file").code, CURLE_OK) << url;
        }
    };
    fetchFromNewHosts(500);
    const std::size_t before = heapInUse();
    fetchFromNewHosts(1000);
    // A few hundred bytes for each of a thousand hosts, where nothing bounds it.
    EXPECT_LT(heapInUse(), before + (200 << 10));
}

}  // namespace
}  // namespace engine::test
