#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/assets-update/Fetch.h"
#include "engine/network/CurlLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestAuthority.h"

namespace {

namespace fs = std::filesystem;
using engine::extension::fetchFile;
using engine::extension::fetchText;
using engine::test::NginxRequest;
using engine::test::NginxServer;
using testing::ElementsAre;
using testing::Field;

std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// Bytes that differ at every offset, so that a tail appended at the wrong one shows.
std::string noise(std::size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

auto answered(int status, const std::string& range) {
    return testing::AllOf(Field(&NginxRequest::status, status), Field(&NginxRequest::range, range));
}

// A file that holds the start of an asset from an earlier try is completed by a range, which nginx answers 206; one
// that holds as much as the server's or more is answered 416, and fetched again whole. Over http and over https.
TEST(FetchTest, AFileThatHoldsTheStartOfAnAssetIsCompletedByARangeOrFetchedAgainWhole) {
    const engine::test::TestAuthority authority;
    const engine::test::ScopedEnvironment trust("SSL_CERT_FILE", authority.file());
    const std::string whole = noise(1 << 20);
    const engine::test::TemporaryFolder folder;
    const fs::path file = folder.path() / "asset";
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        std::optional<engine::test::TlsIdentity> identity;
        if (secure) identity = authority.identityFor("127.0.0.1", {"localhost"});
        const NginxServer nginx({.tls = identity});
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        nginx.put("/assets/asset", whole);

        const auto fetchHolding = [&](const std::string& held) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << held;
            int percent = 0;
            EXPECT_TRUE(fetchFile(nginx.url("/assets/asset"), file, {}, [&](int done) { percent = done; }).ok());
            EXPECT_EQ(percent, 100);
            EXPECT_TRUE(readFile(file) == whole);
        };
        fetchHolding("");
        fetchHolding(whole.substr(0, 300000));
        fetchHolding(whole);
        fetchHolding(whole + "more");
        EXPECT_THAT(nginx.requests(6),
                    ElementsAre(answered(200, ""), answered(206, "bytes=300000-"), answered(416, "bytes=1048576-"),
                                answered(200, ""), answered(416, "bytes=1048580-"), answered(200, "")));
    }
}

TEST(FetchTest, RedirectsAreFollowedAndALoopEndsAfterTwentyWithALine) {
    const NginxServer nginx({.directives = "location = /moved { return 301 /text; }\n"
                                           "location = /loop { return 302 /loop; }"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    nginx.put("/text", "arrived");
    engine::test::LogCapture log;

    std::string text;
    EXPECT_TRUE(fetchText(nginx.url("/moved"), text, {}).ok());
    EXPECT_EQ(text, "arrived");
    EXPECT_EQ(nginx.requests(2).size(), 2);

    EXPECT_EQ(fetchText(nginx.url("/loop"), text, {}).easyCode, CURLE_TOO_MANY_REDIRECTS);
    const std::vector<NginxRequest> requests = nginx.requests(2 + 21);
    EXPECT_EQ(requests.size(), 2 + 21);
    EXPECT_THAT(std::vector(requests.begin() + 2, requests.end()), testing::Each(answered(302, "")));
    EXPECT_THAT(log.take(), ElementsAre("Download: " + nginx.url("/loop") +
                                        " failed: Number of redirects hit maximum amount (libcurl's code 47)"));
}

}  // namespace
