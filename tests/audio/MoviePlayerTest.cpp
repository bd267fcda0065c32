/*
 * Plays generated films through MoviePlayer frame by frame and checks the picture's colour, the
 * pitch that comes out, the clock and the order of events. runUntil updates the player and drains
 * its events into one string that grows for the whole test, so an expectation compares the full
 * history. The sound device stands still during those frames and moves on while sample or isSilent
 * renders from it.
 */
#include "engine/platform/media/MoviePlayer.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/files/FileAccess.h"
#include "tests/audio/SoundTest.h"
#include "tests/support/LoopbackServer.h"

namespace engine::test {
namespace {

struct MoviePlayerTest : SoundTest {
    /// Runs frames of the player until `done`, and notes its events as digits.
    bool runUntil(MoviePlayer& player, const std::function<bool()>& done) {
        return stepUntil([&] {
            player.update(kFrameTime);
            // Drained before the condition is asked, so that `done` sees the events of the same
            // frame.
            while (const auto event = player.nextEvent()) {
                events += std::to_string(static_cast<int>(*event));
            }
            return done();
        });
    }

    /// Of the last pixel in the top row.
    static std::string colour(const MoviePlayer& player) {
        const Picture& picture = player.picture();
        if (picture.width == 0) return "none";
        // Four bytes a pixel: in a picture 34 wide this is byte 4 * 33 = 132. An empty picture has
        // left above, as width - 1 would be no index.
        const std::uint8_t* pixel = &picture.rgba[4 * (picture.width - 1)];
        return pixel[3] != 255 ? "clear" : pixel[0] > 200 ? "red" : pixel[2] > 200 ? "blue" : "other";
    }

    std::string events;
};

TEST_F(MoviePlayerTest, PlaysPausesSeeksCompletesAndStartsAgain) {
    MoviePlayer player({tone("a.mp4", {.seconds = 2, .laterHertz = 882, .pictures = true})});
    // Resuming what has not begun adds no event: the history below starts with the 0 of play.
    player.resume();
    player.play();
    ASSERT_TRUE(runUntil(player, [&] { return player.currentTime() > 0; }));
    EXPECT_EQ(colour(player), "red");
    EXPECT_EQ(player.picture().rgba.size(), 34u * 16 * 4);
    EXPECT_NEAR(sample().hertz(), 441, 25);

    player.pause();
    // A seek while paused still has to bring the new picture, without sound and without moving the
    // clock on.
    player.seekTo(1.5);
    EXPECT_TRUE(runUntil(player, [&] { return colour(player) == "blue"; }));
    EXPECT_NEAR(player.picture().time, 1.5, 0.11);
    EXPECT_EQ(player.currentTime(), 1.5);
    EXPECT_TRUE(isSilent());

    player.resume();
    runUntil(player, [&] { return player.currentTime() > 1.5; });
    EXPECT_NEAR(sample().hertz(), 882, 25);
    // Play gave 0, pause 1, resume 0 again and the end of the film 3. The seek left no digit.
    EXPECT_TRUE(runUntil(player, [&] { return events == "0103"; })) << events;
    EXPECT_NEAR(player.currentTime(), 2, 0.06);

    player.play();
    EXPECT_TRUE(runUntil(player, [&] { return colour(player) == "red"; }));
    EXPECT_TRUE(runUntil(player, [&] { return colour(player) == "blue"; }));
    EXPECT_NEAR(player.currentTime(), 1, 0.06);
    player.stop();
    // The second play added a 0 and the stop a 2.
    EXPECT_TRUE(runUntil(player, [&] { return events == "010302"; })) << events;
    EXPECT_EQ(colour(player), "none");
}

TEST_F(MoviePlayerTest, PlaysFromAServerAndDoesNotWaitForOneThatNeverEnds) {
    const Data film = readFile(tone("a.mkv", {.pictures = true})).value();
    const LoopbackServer server([&](auto& client) { client.answerHttp(200, asText(film)); });
    MoviePlayer player({server.url(), MediaSource::Kind::Url});
    player.play();
    EXPECT_TRUE(runUntil(player, [&] { return colour(player) == "red" && events == "0"; }));

    // It sends a byte at a time for ever, so that nothing but the player's end stops the reading.
    std::atomic<bool> reached = false, outlasted = false;
    const LoopbackServer endless([&](auto& client) {
        reached = true;
        outlasted = !client.answerHttpWithoutEnd();
    });
    auto waiting = std::make_unique<MoviePlayer>(MediaSource{endless.url(), MediaSource::Kind::Url});
    // Without a connection under way, the reset would have no reading to cut short.
    stepUntil([&] { return reached.load(); });
    waiting.reset();
    EXPECT_FALSE(outlasted);
}

TEST_F(MoviePlayerTest, AnUnplayableSourceIsLoggedAndNeverPlaying) {
    std::atomic<bool> logged = false;
    const LogSink previous = setLogSink([&](std::string_view) { logged = true; });
    MoviePlayer player({writeFile("a.mp4", "no film")});
    player.play();
    EXPECT_TRUE(runUntil(player, [&] { return logged.load(); }));
    // The sink refers to the local flag, so it has to go before the test returns.
    setLogSink(previous);
    EXPECT_FALSE(player.update(1));
    EXPECT_FALSE(player.nextEvent());
    EXPECT_EQ(events, "");
}

}  // namespace
}  // namespace engine::test
