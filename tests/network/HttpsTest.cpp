#include <gtest/gtest.h>

#include "engine/network/HttpClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestAuthority.h"

namespace engine::test {
namespace {

using namespace network;

TEST(HttpsTest, TheHttpClientTrustsTheAuthoritiesThatTheSettingsName) {
    EngineHarness engine;
    forEachTrustCase([&](const TlsIdentity& identity, bool trusted) {
        const LoopbackServer server([](LoopbackServer::Client& client) { client.answerHttp(200, "private"); },
                                    identity);
        const auto request = makeRef<HttpRequest>();
        request->type = HttpRequest::Type::Get;
        request->url = server.url();
        std::optional<HttpResponse> answer;
        request->callback = [&](HttpClient*, const HttpResponse& response) { answer = response; };
        HttpClient::getInstance()->sendOnOwnThread(request);
        ASSERT_TRUE(engine.stepUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(answer->body == "private", trusted);
        EXPECT_EQ(answer->succeeded(), trusted);
    });
}

}  // namespace
}  // namespace engine::test
