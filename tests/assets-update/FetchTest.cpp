/*
 * Runs fetchText and fetchFile against a real nginx that each test starts with its own directives,
 * then checks three things: the bytes that arrive, the requests nginx recorded and the lines that
 * were logged. The server's record grows over its lifetime, so a test that fetches several times
 * counts on from the requests it has already seen. A file's contents before a fetch decide whether
 * a range is asked for, which is why tests write or remove the file first. Where nginx cannot
 * start, a test is skipped with the reason instead of failing.
 */
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <span>

#include "engine/assets-update/Fetch.h"
#include "engine/network/CurlLibrary.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NginxServer.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/ZipBytes.h"

namespace {

namespace fs = std::filesystem;
using engine::extension::fetchFile;
using engine::extension::fetchText;
using engine::test::NginxRequest;
using engine::test::NginxServer;
using engine::test::noise;
using testing::ElementsAre;
using testing::Field;

// Reads in binary up to the end of the stream. A file that cannot be opened gives an empty string,
// so a missing file and an empty one look the same here.
std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// Matches a recorded request by its status and its Range header alone; an empty range stands for a
// request that asked for the whole file. Other fields, such as the accepted encodings, are left
// unchecked.
auto answered(int status, const std::string& range) {
    return testing::AllOf(Field(&NginxRequest::status, status), Field(&NginxRequest::range, range));
}

// A file that holds the start of an asset from an earlier try is completed by a range, which nginx answers 206; one
// that holds as much as the server's or more is answered 416, and fetched again whole. Over http and over https.
TEST(FetchTest, AFileThatHoldsTheStartOfAnAssetIsCompletedByARangeOrFetchedAgainWhole) {
    const engine::test::TestAuthority authority;
    // Must stay in scope for as long as the https turn fetches, since the server's certificate
    // comes from this test's own authority.
    const engine::test::ScopedEnvironment trust("SSL_CERT_FILE", authority.file());
    const std::string whole = noise(1 << 20);
    const engine::test::TemporaryFolder folder;
    const fs::path file = folder.path() / "asset";
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "https" : "http");
        std::optional<engine::test::TlsIdentity> identity;
        if (secure) identity = authority.identityFor("127.0.0.1", {"localhost"});
        // A new server for each scheme starts with an empty record, so the same six requests can
        // be expected in both turns.
        const NginxServer nginx({.tls = identity});
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        nginx.put("/assets/asset", whole);

        const auto fetchHolding = [&](const std::string& held) {
            // The stream is a temporary that is closed at the end of this statement, so the held
            // bytes are on disk before the fetch looks at the file's size.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << held;
            int percent = 0;
            EXPECT_TRUE(fetchFile(nginx.url("/assets/asset"), file, {}, [&](int done) { percent = done; }).ok());
            EXPECT_EQ(percent, 100);
            // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of noise,
            // as EXPECT_EQ would.
            EXPECT_TRUE(readFile(file) == whole);
        };
        fetchHolding("");
        fetchHolding(whole.substr(0, 300000));
        fetchHolding(whole);
        fetchHolding(whole + "more");
        // Four fetches make six requests. Holding nothing costs one plain request, and holding
        // 300000 bytes costs one range. Holding all 1048576 bytes, or 1048580 with "more" at the
        // end, costs a refused range and then a plain request.
        EXPECT_THAT(nginx.requests(6),
                    ElementsAre(answered(200, ""), answered(206, "bytes=300000-"), answered(416, "bytes=1048576-"),
                                answered(200, ""), answered(416, "bytes=1048580-"), answered(200, "")));
    }
}

TEST(FetchTest, RedirectsAreFollowedAndALoopEndsAfterTwentyWithALine) {
    // The first location leads to a file that exists, and the second leads back to itself, so only
    // a limit on the client's side can end it.
    const NginxServer nginx({.directives = "location = /moved { return 301 /text; }\n"
                                           "location = /loop { return 302 /loop; }"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    nginx.put("/text", "arrived");
    engine::test::LogCapture log;

    std::string text;
    EXPECT_TRUE(fetchText(nginx.url("/moved"), text, {}).ok());
    EXPECT_EQ(text, "arrived");
    // One request for the 301 and one for the text it points to. These two come first in the
    // record and are skipped below.
    EXPECT_EQ(nginx.requests(2).size(), 2);

    EXPECT_EQ(fetchText(nginx.url("/loop"), text, {}).easyCode, CURLE_TOO_MANY_REDIRECTS);
    // The loop costs 21 requests: the first one and the 20 redirects that were followed. The 21st
    // answer is again a redirect, and it is the one that goes over the limit.
    const std::vector<NginxRequest> requests = nginx.requests(2 + 21);
    EXPECT_EQ(requests.size(), 2 + 21);
    EXPECT_THAT(std::vector(requests.begin() + 2, requests.end()), testing::Each(answered(302, "")));
    // The capture began before the fetch of /moved, so a single line here also shows that a
    // redirect that succeeds logs nothing.
    EXPECT_THAT(log.take(), ElementsAre("Download: " + nginx.url("/loop") +
                                        " failed: Maximum (20) redirects followed (libcurl's code 47)"));
}

// A download continued from what its file holds gets the rest of that file; where the server answers with the whole
// file, with nothing after what is held, or with a part of the file in a coding, which is no part of the file, it
// starts again from the start with a line that says so. Either way the file ends with its own bytes.
TEST(FetchTest, AContinuedDownloadEndsWithTheFilesOwnBytesWhateverTheServerSends) {
    // With "gzip_static always" nginx sends the .gz file whatever the client accepts, so /coded
    // arrives packed even when only plain bytes are asked for. The other locations turn that off
    // and merely add a header to a plain static file, which lets nginx answer a range of it with a
    // coding named on the part. The last one puts a raw escape byte in the coding's name.
    const NginxServer nginx({.directives = "gzip_static always;"
                                           " location /stored/ { gzip_static off; add_header Content-Encoding gzip; }"
                                           " location /odd/ { gzip_static off; add_header Content-Encoding x-odd; }"
                                           " location /escaped/ { gzip_static off;"
                                           " add_header Content-Encoding \"x-\x1b[2J\"; }"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    const std::string whole = noise(1 << 16);
    const std::string size = std::to_string(whole.size());
    nginx.put("plain", whole);
    // Only the packed file is stored, so a request for /coded has no plain file to fall back on.
    nginx.put("coded.gz", engine::test::packedBytes(whole));
    nginx.put("stored/coded", engine::test::packedBytes(whole));
    nginx.put("odd/plain", whole);
    nginx.put("escaped/plain", whole);
    nginx.put("odd/empty", "");
    const engine::test::TemporaryFolder folder;
    const fs::path file = folder.path() / "file";
    const struct {
        std::string path;
        std::size_t held;
        // Joined by single blanks, with a request for the whole file adding nothing. "bytes=1000-
        // " thus means a range and then a plain request, while "" means one plain request.
        std::string ranges;  ///< Of each request in turn.
        // The reason given in the log for starting again, or empty where no line may be logged.
        std::string said;
    } cases[] = {
        {"/plain", 1000, "bytes=1000-", ""},
        {"/coded", 0, "", ""},
        {"/plain", whole.size(), "bytes=" + size + "- ",
         "the server has nothing after the " + size + " bytes held (status 416)"},
        {"/coded", 1000, "bytes=1000- ", "the server sent the whole file"},
        {"/stored/coded", 1000, "bytes=1000- ",
         "the server sent the part after the 1000 bytes held in the coding \"gzip\", which is no part of the file"},
    };
    // Requests that belong to earlier cases. The server lives through the whole table and its
    // record is never cleared, so each case looks only past this point.
    std::size_t seen = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.path + " after " + std::to_string(each.held));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, each.held);
        engine::test::LogCapture log;
        EXPECT_TRUE(fetchFile(nginx.url(each.path), file, {}, [](int) {}).ok());
        EXPECT_TRUE(readFile(file) == whole);
        // One request more than there are blanks in the expected ranges: "bytes=1000-" gives one,
        // and "bytes=1000- " gives two.
        const auto requests = nginx.requests(seen + std::ranges::count(each.ranges, ' ') + 1);
        std::string ranges;
        for (const NginxRequest& request : std::span(requests).subspan(seen)) {
            ranges += (ranges.empty() ? "" : " ") + request.range;
            // Only the file's own bytes are asked for after what is held.
            EXPECT_EQ(request.acceptEncoding == "identity", !request.range.empty());
            // A request for the whole file must still name the codings it accepts, rather than
            // leave the header out.
            EXPECT_FALSE(request.acceptEncoding.empty());
        }
        seen = requests.size();
        EXPECT_EQ(ranges, each.ranges);
        const std::vector<std::string> lines = {"Download: " + nginx.url(each.path) + " into " + file.native() + ": " +
                                                each.said + "; fetching it again from the start"};
        EXPECT_EQ(log.take(), each.said.empty() ? std::vector<std::string>() : lines);
    }

    // A coding that cannot be undone fails, whole or continued, empty too, with a line that names it, as the server's
    // words are shown in the log.
    for (const auto& [path, shown] : {std::pair("/odd/plain", "x-odd"), std::pair("/escaped/plain", "x-\\x1b[2J"),
                                      std::pair("/odd/empty", "x-odd")}) {
        // Holding 0 bytes tries the whole fetch and 1000 the continued one. Both have to end in
        // the same failure.
        for (const std::size_t held : {0, 1000}) {
            SCOPED_TRACE(path + (" after " + std::to_string(held)));
            std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, held);
            engine::test::LogCapture log;
            // 61 is libcurl's CURLE_BAD_CONTENT_ENCODING.
            EXPECT_EQ(fetchFile(nginx.url(path), file, {}, [](int) {}).easyCode, 61);
            const std::vector<std::string> lines = log.take();
            // Contains leaves room for other lines, since a continued download may first log that
            // it starts again.
            EXPECT_THAT(lines, testing::Contains(testing::StartsWith(
                                   "Download: " + nginx.url(path) + " into " + file.native() +
                                   " failed: its body in the coding \"" + shown + "\" cannot be undone")));
            EXPECT_THAT(lines, testing::Each(testing::Not(testing::HasSubstr("\x1b"))));
        }
    }
}

// A coding named twice, in one header or in two, or in another case and with blanks around it, is undone as often as
// it is named; whatever the file inflates to counts against the limits, so that a small body cannot fill the disk or
// the memory.
TEST(FetchTest, CodingsStackedOrNamedOddlyAreUndoneAndTheirBytesCountAgainstTheLimits) {
    // /once/ names gzip twice in one header. /twice/ gets one header from gzip_static and a second
    // from add_header. /odd/ changes the case and adds blanks.
    const NginxServer nginx({.directives = "location /once/ { add_header Content-Encoding \"gzip, gzip\"; }"
                                           " location /twice/ { gzip_static always; add_header Content-Encoding gzip; }"
                                           " location /odd/ { add_header Content-Encoding \" GZip \"; }"
                                           " location /deflate/ { add_header Content-Encoding deflate; }"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    using engine::test::packedBytes;
    const std::string text = noise(1 << 12) + std::string(1 << 16, 'x');
    // 64 MiB is twice what fetchText may hold and far above the limit set for files below, so the
    // inflated body passes both.
    const std::string zeros(std::size_t{64} << 20, '\0');
    const std::string twice = packedBytes(packedBytes(text)), bomb = packedBytes(packedBytes(zeros));
    for (const auto& [name, bytes] :
         std::initializer_list<std::pair<std::string, std::string>>{{"once/text", twice},
                                                                    {"twice/text.gz", twice},
                                                                    {"odd/text", packedBytes(text)},
                                                                    {"deflate/text", packedBytes(text, true)},
                                                                    {"once/bomb", bomb},
                                                                    {"twice/bomb.gz", bomb}}) {
        nginx.put(name, bytes);
    }
    const engine::test::TemporaryFolder folder;
    const fs::path file = folder.path() / "file";
    for (const char* path : {"/once/", "/twice/", "/odd/", "/deflate/"}) {
        SCOPED_TRACE(path);
        std::string got;
        EXPECT_TRUE(fetchText(nginx.url(path + std::string("text")), got, {}).ok());
        EXPECT_TRUE(got == text);
        // Without this the file left by the previous path would be taken as the start of this one,
        // and a range would be asked for.
        fs::remove(file);
        EXPECT_TRUE(fetchFile(nginx.url(path + std::string("text")), file, {}, [](int) {}).ok());
        EXPECT_TRUE(readFile(file) == text);
    }
    // The packed body is under 64 KiB, far below either limit, so the failures below can only come
    // from counting the inflated bytes.
    EXPECT_LT(bomb.size(), 1u << 16);

    // Set only now and kept to the end of the test. It governs fetchFile, while fetchText stops at
    // its own 32 MiB, as the two log lines show.
    const engine::test::ScopedEnvironment limit("LANTERN_DOWNLOAD_LIMIT", "1000000");
    for (const char* path : {"/once/bomb", "/twice/bomb"}) {
        SCOPED_TRACE(path);
        engine::test::LogCapture log;
        std::string got;
        EXPECT_FALSE(fetchText(nginx.url(path), got, {}).ok());
        EXPECT_LE(got.size(), std::size_t{32} << 20);
        fs::remove(file);
        EXPECT_FALSE(fetchFile(nginx.url(path), file, {}, [](int) {}).ok());
        // The file may be gone or may hold what was written before the stop. It is looked for
        // first because file_size throws on a missing file.
        EXPECT_LE(fs::exists(file) ? fs::file_size(file) : 0, 1000000u);
        EXPECT_THAT(log.take(),
                    ElementsAre("Download: " + nginx.url(path) + " failed: its body passed the " +
                                    std::to_string(32 << 20) + " bytes that a version file or a manifest may hold",
                                "Download: " + nginx.url(path) + " into " + file.native() +
                                    " failed: its body passed the 1000000 bytes that LANTERN_DOWNLOAD_LIMIT allows"));
    }
}

// What a game's author reads tells a missing SSL_CERT_FILE from a server that shows another host's certificate.
TEST(FetchTest, ARefusedCertificateLeavesALineThatSaysWhy) {
    engine::test::forEachRefusal([&](const engine::test::TlsIdentity& identity, const std::string& why) {
        const NginxServer nginx({.tls = identity});
        // Inside the lambda this returns from the current call only, so forEachRefusal may still
        // go on to its next identity.
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        // Nothing is stored under this name: the certificate is refused during the handshake,
        // before any request could be answered.
        const std::string url = nginx.url("/manifest");
        const engine::test::TemporaryFolder folder;
        const fs::path file = folder.path() / "file";
        engine::test::LogCapture log;
        std::string text;
        // 60 is libcurl's CURLE_PEER_FAILED_VERIFICATION.
        EXPECT_EQ(fetchText(url, text, {}).easyCode, 60);
        EXPECT_EQ(fetchFile(url, file, {}, [](int) {}).easyCode, 60);
        const std::string cause = " failed: " + why + " (libcurl's code 60)";
        EXPECT_EQ(log.take(), std::vector<std::string>(
                                  {"Download: " + url + cause, "Download: " + url + " into " + file.native() + cause}));
    });
}

}  // namespace
