/*
 * Runs FileDownloader and UnzipUtils end to end against local HTTP servers, named pipes, devices
 * and zip files made on the spot, and checks outcomes, file contents and log lines. The two
 * helpers of the fixture start an asynchronous call, step the engine until its final callback has
 * run, and give back a pair: the result enumerator as a number, then the detail code. For
 * downloads that end with result 6, that code is libcurl's. Both helpers append to the same
 * progress list and neither empties it, so a test that looks at the list sees what its earlier
 * calls reported too.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <csignal>
#include <filesystem>
#include <future>
#include <tuple>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/files/FileAccess.h"
#include "game/updates/FileDownloader.h"
#include "game/updates/UnzipUtils.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NginxServer.h"
#include "tests/support/ReservedEntries.h"
#include "tests/support/TestAuthority.h"
#include "tests/support/ZipBytes.h"

namespace {

namespace fs = std::filesystem;
using engine::test::LoopbackServer;
using Client = LoopbackServer::Client;
using Outcome = std::pair<int, int>;

class UpdatesTest : public engine::test::EngineTest {
protected:
    // An absolute name replaces the bundle path, as operator/ of std::filesystem does:
    // path("file") lies in the bundle, while path("/dev/full") is the device itself.
    std::string path(const std::string& name) const { return bundlePath() / name; }
    std::string contents(const std::string& name) const {
        return std::string(engine::asText(engine::readFile(path(name)).value()));
    }

    // The offset is the place in the local file from which the body is written. The callbacks hold
    // references to the locals of this call, so it must not return before the final one has run.
    Outcome download(const std::string& url, const std::string& name, int offset = 0) {
        std::optional<Outcome> outcome;
        FileDownloader::download(
            url, path(name), offset, 5, [&](double done, double total, double) { progress.emplace_back(done, total); },
            [&](FileDownloadResult result, int code, bool fileError) {
                // Set before the check below, which reads the result back out of it.
                outcome.emplace(static_cast<int>(result), code);
                // Results 2 to 5 are the ones about the local file, such as 3 for an offset past
                // its end. A failed transfer is result 6, and there the flag must be false, even
                // when libcurl's code is 23, a failed write.
                EXPECT_EQ(fileError, outcome->first >= 2 && outcome->first <= 5);
            });
        // The callbacks arrive while the engine is stepped. If stepUntil gives up first, value()
        // throws and the test fails here.
        stepUntil([&] { return outcome.has_value(); });
        return outcome.value();
    }

    // Success is 1 here, where a download's is 0. The progress pairs are whole numbers that widen
    // to the doubles of the shared list.
    Outcome unzip(const std::string& archive, const std::string& folder = "out/") {
        std::optional<Outcome> outcome;
        UnzipUtils::unzipFile(
            path(archive), path(folder), [&](int packed, int size) { progress.emplace_back(packed, size); },
            [&](engine::UnzipResult result, int code) { outcome.emplace(static_cast<int>(result), code); });
        stepUntil([&] { return outcome.has_value(); });
        return outcome.value();
    }

    /// Stores each name with itself as the content, with a zip writer that is not ours.
    std::string makeArchive(const std::string& names) {
        // The content of an entry is its name in upper case, so "c.txt" holds "C.TXT". The shell
        // splits the names at spaces, so they must hold no character that means something to it,
        // and no names at all make a valid empty archive. Each call overwrites the same made.zip.
        const std::string command =
            "python3 -c 'import sys, zipfile\n"
            "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
            "    for n in sys.argv[2:]: z.writestr(n, n.upper())' " +
            path("made.zip") + " " + names;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return "made.zip";
    }

    // Pairs of done and total, in the order in which they were reported.
    // UnzipRefusesAnEntryThatTakesANameOfTheClientsWithALine clears it between its two phases.
    std::vector<std::pair<double, double>> progress;
};

TEST_F(UpdatesTest, ADownloadCutInTheMiddleResumesToTheSameFile) {
    std::string whole;
    // The numbers 0 to 29999 written one after another make 138890 bytes whose text shifts visibly
    // if a piece is lost, doubled or put in the wrong place.
    for (int i = 0; i < 30000; ++i) {
        whole += std::to_string(i);
    }
    // The head announces 100 bytes more than are sent, so the connection closes early: 70000 bytes
    // of 70100, which is libcurl's code 18.
    const LoopbackServer cutShort([&](Client& client) { client.answerHttp(200, whole.substr(0, 70000), "", 100); });
    const LoopbackServer tail([&](Client& client) {
        const std::string request = client.answerHttp(200, whole.substr(50000));
        EXPECT_THAT(request, testing::HasSubstr("User-Agent: " + buildDeviceUserAgent()));
        // The request does not ask for a range. The offset matters only locally, so the address
        // itself has to yield the rest of the file, here what follows byte 50000.
        EXPECT_THAT(request, testing::Not(testing::HasSubstr("Range")));
    });

    EXPECT_EQ(download(cutShort.url(), "file"), Outcome(6, 18));
    EXPECT_EQ(download(tail.url(), "file", 50000), Outcome(0, 0));
    EXPECT_TRUE(contents("file") == whole);
    // Progress counts the body of this request and not the whole file: 138890 - 50000 = 88890,
    // both as done and as total.
    EXPECT_THAT(progress.back(), testing::Pair(whole.size() - 50000, whole.size() - 50000));
}

TEST_F(UpdatesTest, AFailedDownloadSaysWhyAndAddsNothing) {
    const LoopbackServer good([](Client& client) { client.answerHttp(200, "body"); });
    const LoopbackServer missing([](Client& client) { client.answerHttp(404, "no such page"); });
    // If the redirect were followed, "body" would arrive and the download would succeed. It has to
    // end as status 302 instead, with libcurl's code 22.
    const LoopbackServer moved([&](Client& client) { client.answerHttp(302, "", "Location: " + good.url() + "\r\n"); });
    // Four bytes, so that offset 4 is the end of the file and valid, while 5 is already past it.
    writeFile("file", "kept");

    EXPECT_EQ(download(missing.url(), "file", 4), Outcome(6, 22));
    EXPECT_EQ(download(moved.url(), "file", 4), Outcome(6, 22));
    // Code 1 is libcurl's for a protocol it does not support: a file address must not copy a local
    // file.
    EXPECT_EQ(download("file:///etc/passwd", "file", 4), Outcome(6, 1));
    EXPECT_EQ(download("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()), "file", 4), Outcome(6, 7));
    EXPECT_EQ(download(good.url(), "file", 5), Outcome(3, 0));
    EXPECT_EQ(download(good.url(), "file", -1), Outcome(4, 0));
    // The offset decides between two results for the same path: resuming at 1 needs a file that is
    // there already and gives 2, while starting at 0 has to create one in a folder that does not
    // exist and gives 5.
    EXPECT_EQ(download(good.url(), "no/folder", 1), Outcome(2, 0));
    EXPECT_EQ(download(good.url(), "no/folder"), Outcome(5, 0));
    // Opening /dev/full succeeds and each write to it fails for want of space, so the error
    // appears during the transfer, as libcurl's code 23.
    EXPECT_EQ(download(good.url(), "/dev/full"), Outcome(6, 23));
    EXPECT_EQ(contents("file"), "kept");
}

TEST_F(UpdatesTest, EveryFailedDownloadLeavesALineThatSaysWhy) {
    const LoopbackServer cutShort([](Client& client) { client.answerHttp(200, "12345", "", 100); });
    const LoopbackServer loop([&](Client& client) { client.answerHttp(302, "", "Location: /\r\n"); });
    writeFile("file", "kept");
    // The cases run in this order on one file. The last needs it to be shorter than 5 bytes when
    // it starts, whatever the two before it wrote.
    const struct {
        std::string url;
        int offset;
        Outcome outcome;
        std::string why;
    } cases[] = {
        {cutShort.url(), 0, {6, 18}, "its body ended after 5 of the 105 bytes that its head announced"},
        {loop.url(), 0, {6, 22}, "the server answered with status 302"},
        {loop.url(), 5, {3, 0}, "the file is shorter than the offset"},
    };
    engine::test::LogCapture log;
    for (const auto& each : cases) {
        EXPECT_EQ(download(each.url, "file", each.offset), each.outcome) << each.why;
        // ElementsAre with a single matcher also demands that the download logged nothing else.
        EXPECT_THAT(log.take(),
                    testing::ElementsAre("Download: " + each.url + " into " + path("file") + " failed: " + each.why));
    }
}

// Servers send a file stored compressed in its coding whatever was asked, as nginx's gzip_static always does: the
// download holds the file itself, after an offset too, and a coding that cannot be undone fails with a line naming it.
TEST_F(UpdatesTest, ADownloadInAContentCodingHoldsTheFileItselfOrFailsWithALineThatNamesTheCoding) {
    const engine::test::NginxServer nginx(
        {.directives = "gzip_static always; location /odd/ { gzip_static off; add_header Content-Encoding x-odd; }"});
    if (!nginx.started()) GTEST_SKIP() << nginx.failure();
    std::string whole;
    for (int i = 0; i < 30000; ++i) {
        whole += std::to_string(i);
    }
    // Just the packed form exists on the server, under the name that gzip_static looks for when
    // /whole.json is requested.
    nginx.put("whole.json.gz", engine::test::packedBytes(whole));
    nginx.put("tail.json.gz", engine::test::packedBytes(whole.substr(50000)));
    nginx.put("odd/whole.json", whole);
    engine::test::LogCapture log;

    EXPECT_EQ(download(nginx.url("/whole.json"), "file"), Outcome(0, 0));
    EXPECT_TRUE(contents("file") == whole);
    // The offset counts unpacked bytes, so the inflated tail has to land at byte 50000 of the file
    // that the first download left.
    EXPECT_EQ(download(nginx.url("/tail.json"), "file", 50000), Outcome(0, 0));
    EXPECT_TRUE(contents("file") == whole);
    const auto requests = nginx.requests(2);
    ASSERT_EQ(requests.size(), 2u);
    // Proof that the body really travelled packed: fewer than 69445 bytes were sent for a file of
    // 138890.
    EXPECT_LT(requests[0].bodyBytesSent, whole.size() / 2);
    EXPECT_EQ(requests[1].range, "");
    EXPECT_THAT(log.take(), testing::IsEmpty());

    EXPECT_EQ(download(nginx.url("/odd/whole.json"), "odd"), Outcome(6, 61));
    EXPECT_THAT(
        log.take(),
        testing::ElementsAre(testing::StartsWith("Download: " + nginx.url("/odd/whole.json") + " into " + path("odd") +
                                                 " failed: its body in the coding \"x-odd\" cannot be undone: ")));
    // Without a body there is nothing to decode, yet the coding named in the head is enough to
    // fail. The line then ends without the colon and the detail that the case above has.
    nginx.put("odd/empty.json", "");
    EXPECT_EQ(download(nginx.url("/odd/empty.json"), "odd"), Outcome(6, 61));
    EXPECT_THAT(log.take(), testing::ElementsAre("Download: " + nginx.url("/odd/empty.json") + " into " + path("odd") +
                                                 " failed: its body in the coding \"x-odd\" cannot be undone"));

    // What the body inflates to is what the limit counts.
    nginx.put("bomb.gz", engine::test::packedBytes(std::string(std::size_t{64} << 20, '\0')));
    // The body inflates to 67108864 bytes, but deflate shrinks zeros about a thousandfold, so what
    // travels stays far below this limit. Counting the bytes received would let the whole file
    // through.
    const engine::test::ScopedEnvironment ceiling("LANTERN_DOWNLOAD_LIMIT", "1000000");
    EXPECT_EQ(download(nginx.url("/bomb"), "bomb"), Outcome(6, 23));
    EXPECT_LE(fs::file_size(path("bomb")), 1000000u);
    EXPECT_THAT(log.take(), testing::ElementsAre("Download: " + nginx.url("/bomb") + " into " + path("bomb") +
                                                 " failed: its body passed the 1000000 bytes that "
                                                 "LANTERN_DOWNLOAD_LIMIT allows"));
}

// What a game's author reads tells a missing SSL_CERT_FILE from a server that shows another host's certificate.
TEST_F(UpdatesTest, ARefusedCertificateLeavesALineThatSaysWhy) {
    engine::test::forEachRefusal([&](const engine::test::TlsIdentity& identity, const std::string& why) {
        const engine::test::NginxServer nginx({.tls = identity});
        // GTEST_SKIP returns from this lambda and not from the test.
        if (!nginx.started()) GTEST_SKIP() << nginx.failure();
        nginx.put("file", "private");
        engine::test::LogCapture log;
        // The code is 60 whatever the reason for the refusal, so only the log line can tell the
        // cases apart.
        EXPECT_EQ(download(nginx.url("/file"), "file"), Outcome(6, 60));
        EXPECT_THAT(log.take(), testing::ElementsAre("Download: " + nginx.url("/file") + " into " + path("file") +
                                                     " failed: " + why + " (libcurl's code 60)"));
    });
}

// A body that never ends, sent as fast as it is taken, would fill the disk; what came before the stop stays for the
// script to resume from.
TEST_F(UpdatesTest, ABodyWithoutEndStopsAtTheCeilingOrTheReserveWithALine) {
    using engine::test::ScopedEnvironment;
    const LoopbackServer endless([](Client& client) {
        client.readThrough("\r\n\r\n");
        client.floodHttpWithoutEnd();
    });
    const LoopbackServer good([](Client& client) { client.answerHttp(200, "body"); });
    writeFile("file", "kept");
    engine::test::LogCapture log;
    const std::string line = "Download: " + endless.url() + " into " + path("file") + " failed: ";
    {
        // The block ends the life of this setting, so that the reserve below is tested without the
        // ceiling.
        const ScopedEnvironment ceiling("LANTERN_DOWNLOAD_LIMIT", "200000");
        EXPECT_EQ(download(endless.url(), "file", 4), Outcome(6, 23));
        EXPECT_THAT(log.take(), testing::ElementsAre(line + "its body passed the 200000 bytes that "
                                                            "LANTERN_DOWNLOAD_LIMIT allows"));
    }
    // The ceiling counts the body and not the four bytes before it, so the file may end up with
    // 200004 bytes at most and must have more than 183620.
    const std::string wrote = contents("file");
    EXPECT_TRUE(wrote.starts_with("keptxxx"));
    // The body comes in pieces of at most 16 KiB, and the one that would pass the ceiling is not written.
    EXPECT_THAT(wrote.size() - 4, testing::AllOf(testing::Le(200000u), testing::Gt(200000u - 16384)));

    // More than any disk has free, so that the first byte would leave less.
    const ScopedEnvironment reserve("LANTERN_DOWNLOAD_RESERVE", std::to_string(std::uint64_t{1} << 62));
    EXPECT_EQ(download(endless.url(), "file", 4), Outcome(6, 23));
    EXPECT_THAT(log.take(), testing::ElementsAre(line + "the disk would keep less than the " +
                                                 std::to_string(std::uint64_t{1} << 62) +
                                                 " bytes free that LANTERN_DOWNLOAD_RESERVE sets"));
    // The run before left a file of more than 183620 bytes. Resuming at 4 cut it back to "kept",
    // and the reserve then stopped the body before its first byte was written.
    EXPECT_EQ(contents("file"), "kept");
    // A device takes no room on a disk.
    EXPECT_EQ(download(good.url(), "/dev/null"), Outcome(0, 0));
}

TEST_F(UpdatesTest, ADownloadToADeviceIsWrittenThereAndOneToAPipeThatNoProcessReadsIsRefused) {
    const LoopbackServer good([](Client& client) { client.answerHttp(200, "body"); });
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // The refusal has to see through a link to what it leads to, although the line names the path
    // that was asked for.
    fs::create_symlink(path("pipe"), path("to-pipe"));
    engine::test::LogCapture log;

    EXPECT_EQ(download(good.url(), "/dev/null"), Outcome(0, 0));
    for (const char* name : {"pipe", "to-pipe"}) {
        // A plain open of a named pipe for writing waits until some process opens it for reading.
        // Here there is none, so the download has to come back with result 5 rather than hang.
        EXPECT_EQ(download(good.url(), name), Outcome(5, 0)) << name;
        EXPECT_THAT(log.take(),
                    testing::ElementsAre(path(name) + " is not written: it is a named pipe that no process reads",
                                         "Download: " + good.url() + " into " + path(name) +
                                             " failed: the file cannot be opened to write"));
    }
    // The refusals must not have replaced the pipe with an ordinary file, and the downloader must
    // still serve the next request.
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
    EXPECT_EQ(download(good.url(), "file"), Outcome(0, 0));
}

TEST_F(UpdatesTest, ADownloadToAPipeThatAProcessReadsReachesItWholeThroughOneOpen) {
    // More than a pipe holds, so that the download waits for the reader.
    std::string body;
    // 488890 bytes, against the 65536 that a pipe holds by default on Linux.
    for (int i = 0; i < 100000; ++i) {
        body += std::to_string(i);
    }
    const LoopbackServer server([&](Client& client) { client.answerHttp(200, body); });
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // This applies to the whole process and is not undone at the end of the test.
    std::signal(SIGPIPE, SIG_IGN);  // As the game does: a reader that has gone is a failed write.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // A reader that is there before the download starts and stops at the first end of file, as `cat` does: each
        // close of a writer ends it.
        const int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        // Opened without blocking, the reading end is there at once, before any writer. The thread
        // below owns the descriptor and closes it.
        ASSERT_GE(reader, 0);
        std::future<std::string> read = std::async(std::launch::async, [reader] {
            std::string received;
            char block[65536];
            // Before the first writer a read returns 0, which would look like the end, so the loop
            // waits in poll first. EAGAIN means that a wake brought no data and the loop waits
            // again.
            for (pollfd ready{.fd = reader, .events = POLLIN}; poll(&ready, 1, -1) >= 0;) {
                const ssize_t count = ::read(reader, block, sizeof block);
                if (count == 0 || (count < 0 && errno != EAGAIN)) break;
                if (count > 0) received.append(block, count);
            }
            close(reader);
            return received;
        });
        std::optional<Outcome> outcome;
        // Not the helper above, because a stepUntil that gives up has to be handled here rather
        // than throw.
        FileDownloader::download(server.url(), path("pipe"), 0, 5, {}, [&](FileDownloadResult result, int code, bool) {
            outcome.emplace(static_cast<int>(result), code);
        });
        if (!stepUntil([&] { return outcome.has_value(); })) {
            // A writer that waits in its open for a reader that has gone is let go, so that the test can end.
            close(open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            FAIL() << "the download waits in its open of the pipe";
        }
        EXPECT_EQ(outcome, Outcome(0, 0)) << attempt;
        // get() waits until the reader has met the end of file. Had the download opened the pipe
        // once to probe it and closed it again, the reader could have stopped there and the text
        // would be short.
        EXPECT_TRUE(read.get() == body) << attempt;
    }
}

TEST_F(UpdatesTest, ADownloadOverHttpsTrustsTheAuthorityThatTheSettingsName) {
    engine::test::forEachTrustCase([&](const engine::test::TlsIdentity& identity, bool trusted) {
        const LoopbackServer server([](Client& client) { client.answerHttp(200, "private"); }, identity);
        // Otherwise the file of a trusted case would still be there to fail a refused one.
        fs::remove(path("file"));
        // A refused certificate is libcurl's code 60.
        EXPECT_EQ(download(server.url(), "file"), trusted ? Outcome(0, 0) : Outcome(6, 60));
        // A refused download may leave an empty file or none, but not the body.
        EXPECT_EQ(fs::exists(path("file")) && contents("file") == "private", trusted);
    });
}

// The body comes a byte at a time and never ends, so that nothing but the engine's end stops the download.
TEST_F(UpdatesTest, TheEngineEndsWhileADownloadBlocks) {
    // Written by the server's callback and read by the test, hence atomic. They are declared
    // before the server so that they outlive it.
    std::atomic<bool> asked = false, outlasted = false;
    const LoopbackServer endless([&](Client& client) {
        asked = true;
        outlasted = !client.answerHttpWithoutEnd();
    });
    FileDownloader::download(endless.url(), path("file"), 0, 5, {}, {});
    // Waits for the request to arrive, so that the end comes while the transfer is under way.
    ASSERT_TRUE(stepUntil([&] { return asked.load(); }));
    // end() only asks for the end, and the next step carries it out.
    director().end();
    step();
    EXPECT_FALSE(outlasted);
}

TEST_F(UpdatesTest, UnzipReplacesFilesAndReportsEach) {
    // Longer than the new content, so that a file written over without being cut short would keep
    // a rest of the old text.
    writeFile("out/c.txt", "an older and longer text");
    EXPECT_EQ(unzip(makeArchive("a/ a/deep/b.txt c.txt")), Outcome(1, 0));
    EXPECT_EQ(contents("out/a/deep/b.txt") + contents("out/c.txt"), "A/DEEP/B.TXTC.TXT");
    // Each file reports its own size, 12 and 5 bytes, with no total for the archive, and the
    // folder entry "a/" reports nothing.
    EXPECT_THAT(progress, testing::ElementsAre(testing::Pair(12, 12), testing::Pair(5, 5)));
    EXPECT_EQ(unzip(makeArchive("")), Outcome(1, 0));
}

TEST_F(UpdatesTest, UnzipRefusesHostileAndDamagedArchives) {
    // One absolute name and two that climb out of out/. Each of them would end up at the same path
    // beside out/ if it were followed.
    for (const std::string& name : {path("escaped"), std::string("../escaped"), std::string("a/../../escaped/")}) {
        EXPECT_EQ(unzip(makeArchive(name)), Outcome(7, 0)) << name;
        EXPECT_FALSE(fs::exists(path("escaped")));
    }
    EXPECT_EQ(unzip(makeArchive(std::string(600, 'n'))).first, 5);
    // The doubled name is found before anything is written, as the check after this one shows.
    EXPECT_EQ(unzip(makeArchive("dup.txt dup.txt")), Outcome(4, UNZ_BADZIPFILE));
    EXPECT_FALSE(fs::exists(path("out/dup.txt")));

    std::string damaged = contents(makeArchive("name"));
    // The upper-case "NAME" is the stored content, while the headers hold "name". A change of the
    // same length leaves the structure intact and spoils just the checksum, which is minizip's
    // code -105.
    damaged.replace(damaged.find("NAME"), 4, "LAME");
    EXPECT_EQ(unzip(writeFile("damaged.zip", damaged)), Outcome(8, -105));
    EXPECT_EQ(unzip(writeFile("text.zip", "no archive")), Outcome(3, 0));
    // The archive itself is good, but text.zip is an ordinary file, so no folder can be made below
    // it.
    EXPECT_EQ(unzip("made.zip", "text.zip/folder/"), Outcome(2, 0));

    // create_symlink makes no folders, so out/ must exist by now.
    fs::create_symlink("/dev/full", path("out/full"));
    EXPECT_EQ(unzip(makeArchive("full")), Outcome(7, 0)) << "a link that leads out is never written through";
    // Holds for all the archives above together: none of them reported a file as done, the damaged
    // one included.
    EXPECT_TRUE(progress.empty());
}

// The client would take such an entry for a file of its own, and the next start would remove it: it is refused before
// anything of the archive is staged, and what an earlier archive unpacked stays, also once the next start is done.
TEST_F(UpdatesTest, UnzipRefusesAnEntryThatTakesANameOfTheClientsWithALine) {
    // An absolute folder, which path() in the helper passes on unchanged.
    const std::string out = (fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "out/").string();
    std::string ordinary = "kept";
    for (const std::string& name : engine::test::kOrdinaryDotfiles)
        ordinary += " " + name;
    ASSERT_EQ(unzip(makeArchive(ordinary), out), Outcome(1, 0));
    // The successful unpacking above has filled the list, and the refusals below must add nothing
    // to it.
    progress.clear();

    engine::test::LogCapture log;
    for (const engine::test::ReservedEntry& entry : engine::test::kReservedEntries) {
        // "b" is harmless and comes first in the archive, so its absence shows that the names are
        // checked before the first entry is written.
        EXPECT_EQ(unzip(makeArchive("b " + entry.name), out), Outcome(7, 0)) << entry.name;
        EXPECT_THAT(log.take(), testing::ElementsAre(testing::EndsWith(entry.refusal())));
        EXPECT_FALSE(fs::exists(out + "b") || fs::exists(out + entry.name)) << entry.name;
    }
    EXPECT_TRUE(progress.empty());
    engine::test::startAgain();
    for (const std::string& name : engine::test::kOrdinaryDotfiles)
        EXPECT_TRUE(fs::exists(out + name)) << name;
}

}  // namespace
