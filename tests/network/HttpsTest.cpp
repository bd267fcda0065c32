/*
 * Sends requests to a TLS loopback server while SSL_CERT_FILE and SSL_CERT_DIR name different
 * things, and checks whether the HTTP client accepts the server's certificate and what it logs.
 * `trusts` sends one request and steps the engine until the callback has run, so each test keeps
 * an engine harness alive around its calls. The server sends its private body to whoever gets
 * through the handshake, so an answer with that body shows that the certificate was accepted.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include "engine/network/HttpClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestAuthority.h"

namespace engine::test {
namespace {

using namespace network;

/// Whether a request to the server is answered with its body, or nullopt when no answer comes at all.
std::optional<bool> trusts(EngineHarness& engine, const LoopbackServer& server) {
    const auto request = makeRef<HttpRequest>();
    request->type = HttpRequest::Type::Get;
    request->url = server.url();
    std::optional<HttpResponse> answer;
    request->callback = [&](HttpClient*, const HttpResponse& response) { answer = response; };
    HttpClient::getInstance()->sendOnOwnThread(request);
    // An empty optional equals neither true nor false, so a request without an answer fails the
    // callers' comparison whichever result they expect.
    if (!engine.stepUntil([&] { return answer.has_value(); })) return std::nullopt;
    EXPECT_EQ(answer->body == "private", answer->succeeded());
    return answer->succeeded();
}

void answerPrivately(LoopbackServer::Client& client) {
    client.answerHttp(200, "private");
}

TEST(HttpsTest, TheHttpClientTrustsTheAuthoritiesThatTheSettingsName) {
    EngineHarness engine;
    forEachTrustCase([&](const TlsIdentity& identity, bool trusted) {
        const LoopbackServer server(answerPrivately, identity);
        EXPECT_EQ(trusts(engine, server), trusted);
    });
}

TEST(HttpsTest, ASettingThatNamesNoFileOrNoFolderIsSkippedAndSaysSo) {
    EngineHarness engine;
    const TestAuthority authority;
    const LoopbackServer server(answerPrivately, authority.identityFor("127.0.0.1"));
    const std::string pipe = engine.bundlePath() / "pipe";
    // Opening a pipe that nobody writes to blocks the reader, so a client that opened this setting
    // like a file could hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string missing = engine.bundlePath() / "missing";

    const struct {
        std::string file, folder;
        bool trusted;
        std::string said;
    } cases[] = {
        {pipe, authority.folder(), true, "SSL_CERT_FILE is skipped: " + pipe + " is a pipe, not a file"},
        {authority.folder(), "", false, "SSL_CERT_FILE is skipped: " + authority.folder() + " is a folder, not a file"},
        {missing, authority.folder(), true, "SSL_CERT_FILE is skipped: " + missing + " does not exist"},
        {authority.file(), pipe, true, "SSL_CERT_DIR is skipped: " + pipe + " is a pipe, not a folder"},
        {"", authority.file(), false, "SSL_CERT_DIR is skipped: " + authority.file() + " is a file, not a folder"},
    };
    for (const auto& [file, folder, trusted, said] : cases) {
        SCOPED_TRACE(file + " " + folder);
        const ScopedEnvironment fileSetting("SSL_CERT_FILE", file), folderSetting("SSL_CERT_DIR", folder);
        LogCapture log;
        EXPECT_EQ(trusts(engine, server), trusted);
        // The second request shows that the skipped setting is logged once and not at each
        // request: `lines` holds one "Certificates" line for both.
        EXPECT_EQ(trusts(engine, server), trusted);
        std::vector<std::string> lines{"Certificates: " + said};
        // Each refused request says why.
        if (!trusted) {
            // Keeps the first line and appends two copies of this one, one for each of the two
            // refused requests: 1 + 2 = 3.
            lines.resize(3, "HTTP: the request to " + server.url() +
                                " failed: SSL certificate problem: unable to get local issuer certificate");
        }
        EXPECT_EQ(log.take(), lines);
    }
}

}  // namespace
}  // namespace engine::test
