/*
 * Plays generated tones through SimpleAudioEngine and AudioEngine and judges them by what is
 * heard: pitch, loudness on either side, length and silence. Most tests use a tone of 441 Hz, some
 * with 882 Hz later on, so the pitch tells which part of a file is sounding. Playback and
 * callbacks move on as the fixture steps or listens, so the order of those calls fixes the
 * position in the sound. The last test runs in a process of its own, without a sound device.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "engine/platform/media/MediaDecoder.h"
#include "tests/audio/SoundTest.h"

namespace engine::test {
namespace {

using experimental::AudioEngine;
using simpleaudio::SimpleAudioEngine;
using State = AudioEngine::AudioState;

struct AudioTest : SoundTest {
    // Returns once the sound is playing, so a caller may seek, pause or measure at once.
    int start(const std::string& file, bool loop = false) {
        const int id = AudioEngine::play2d(file, loop);
        EXPECT_TRUE(stepUntil([&] { return AudioEngine::getState(id) == State::Playing; }));
        return id;
    }

    // Bound once per test. One test plays through it again after SimpleAudioEngine::end(), so the
    // instance has to outlive that call.
    SimpleAudioEngine& simple = *SimpleAudioEngine::getInstance();
};

TEST_F(AudioTest, EveryFormatPlaysAtItsPitchAndCanBeSought) {
    for (const std::string name : {"a.wav", "a.caf", "a.ogg", "a.mp3", "a.aac", "a.m4a"}) {
        SCOPED_TRACE(name);
        const std::string path = tone(name, {.channels = 2});
        simple.playEffect(name);
        EXPECT_NEAR(sample().hertz(), 441, 25);
        simple.stopAllEffects();

        const auto decoder = MediaDecoder::open({path}, MediaDecoder::Track::Sound);
        std::vector<std::int16_t> samples;
        // The order covers a seek forward, one back to the start and one into the middle.
        for (const double time : {0.75, 0.0, 0.4}) {
            decoder->seekTo(time);
            decoder->readSound(samples, 5);
            // Two interleaved channels at 44100 Hz: after a seek to 0.75 in a tone of one second,
            // about 22050 values remain, which is 0.25 seconds. The vector must hold only the
            // latest read.
            EXPECT_NEAR(samples.size() / 2 / 44100.0, 1 - time, 0.05);
        }
    }
}

TEST_F(AudioTest, EffectsHaveTheirPitchPanAndVolume) {
    for (const int channels : {1, 2}) {
        const std::string file = tone(std::to_string(channels) + ".wav", {.channels = channels});
        const auto hear = [&](float pitch, float pan, float gain) {
            simple.stopAllEffects();
            // Looped, so that the effect is still sounding when a later line samples it again.
            simple.playEffect(file, true, pitch, pan, gain);
            return sample();
        };
        const Recording left = hear(1, -1, 1), right = hear(1, 1, 1), plain = hear(1, 0, 1);
        EXPECT_GT(left.left(), 10 * left.right());
        EXPECT_GT(right.right(), 10 * right.left());
        EXPECT_NEAR(plain.left(), plain.right(), 0.01);
        EXPECT_NEAR(hear(2, 0, 1).hertz(), 882, 25);
        // A pitch or pan that is not a number must leave the tone at its normal pitch.
        EXPECT_NEAR(hear(NAN, NAN, 1).hertz(), 441, 25);
        EXPECT_NEAR(hear(1, 0, 0.5f).left() / plain.left(), 0.5, 0.02);
        simple.setEffectsVolume(0.5f);
        // The effect with gain 0.5 is still playing, and the volume multiplies it: 0.5 * 0.5 =
        // 0.25.
        EXPECT_NEAR(sample().left() / plain.left(), 0.25, 0.02);
        // Has to count as full volume for the second turn. Were it ignored, plain would be heard
        // at 0.5 and the ratio above would come to 0.5 instead of 0.25.
        simple.setEffectsVolume(7);
    }
}

TEST_F(AudioTest, EffectsPauseStopAndMakeRoom) {
    tone("a.wav");
    const unsigned looping = simple.playEffect("a.wav", true);
    // These have no gain, so whatever is heard afterwards is the looping effect, which must
    // survive the making of room.
    for (int i = 0; i < 300; ++i) {
        ASSERT_NE(simple.playEffect("a.wav", false, 1, 0, 0), 0u);
    }
    EXPECT_NEAR(listen(1.5).seconds(), 1.5, 0.01);
    simple.pauseEffect(looping);
    EXPECT_TRUE(isSilent());
    simple.resumeAllEffects();
    EXPECT_FALSE(isSilent());
    simple.unloadEffect("a.wav");
    EXPECT_TRUE(isSilent());
}

TEST_F(AudioTest, MusicStreamsToItsEndRewindsAndLoops) {
    tone("a.wav", {.seconds = 3, .laterHertz = 882});
    simple.playBackgroundMusic("a.wav");
    const Recording first = listen(1);
    simple.pauseBackgroundMusic();
    EXPECT_TRUE(isSilent());
    EXPECT_FALSE(simple.isBackgroundMusicPlaying());
    simple.setBackgroundMusicVolume(0.5f);
    simple.resumeBackgroundMusic();
    const Recording rest = listen(9, [&] { return !simple.isBackgroundMusicPlaying(); });
    // One of the three seconds was heard before the pause, so two are left if the music goes on
    // from where it stopped.
    EXPECT_NEAR(rest.seconds(), 2, 0.06);
    EXPECT_NEAR(rest.left() / first.left(), 0.5, 0.03);

    // Resuming music that has ended must not start it again, whereas rewinding does.
    simple.resumeBackgroundMusic();
    EXPECT_TRUE(isSilent());
    simple.rewindBackgroundMusic();
    EXPECT_NEAR(sample().hertz(), 441, 25);

    simple.playBackgroundMusic("a.wav", true);
    // Goes 0.2 seconds past the end of the three, so the sample falls in the second pass, where
    // the tone is 441 Hz again.
    listen(3.2);
    EXPECT_NEAR(sample().hertz(), 441, 25);
    simple.stopBackgroundMusic(true);
    simple.rewindBackgroundMusic();
    EXPECT_FALSE(simple.isBackgroundMusicPlaying());
}

TEST_F(AudioTest, MissingDamagedAndIndirectFilesAreSilent) {
    tone("a.wav");
    writeFile("noise.wav", "RIFF....WAVEfmt nothing of the kind");
    // The list names a.wav, which exists and plays, so silence shows that the list itself was not
    // followed.
    writeFile("list.wav", "ffconcat version 1.0\nfile a.wav\n");
    for (const char* name : {"missing.wav", "noise.wav", "list.wav", "", "http://127.0.0.1:1/a.wav"}) {
        EXPECT_EQ(simple.playEffect(name), 0u) << name;
        simple.playBackgroundMusic(name);
        EXPECT_FALSE(simple.isBackgroundMusicPlaying());
    }
    EXPECT_EQ(AudioEngine::play2d("missing.wav"), -1);
    std::string givenUp;
    // A damaged file, unlike a missing one, is given up only later, and the finish callback is
    // what tells of it.
    AudioEngine::setFinishCallback(AudioEngine::play2d("noise.wav"), [&](int, const auto& file) { givenUp = file; });
    EXPECT_TRUE(stepUntil([&] { return givenUp == "noise.wav"; }));
}

TEST_F(AudioTest, HeldAndStreamedSoundsSeekLoopAndFinishOnce) {
    for (const double length : {2.0, 16.0}) {
        const int id = start(tone(std::to_string(length) + ".wav", {.seconds = length, .laterHertz = 882}), true);
        int finishes = 0;
        AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finishes; });
        EXPECT_NEAR(AudioEngine::getDuration(id), length, 0.01);
        EXPECT_FALSE(AudioEngine::setCurrentTime(id, length + 1));

        AudioEngine::pause(id);
        EXPECT_TRUE(AudioEngine::setCurrentTime(id, length - 0.5));
        EXPECT_TRUE(isSilent());
        AudioEngine::resume(id);
        EXPECT_NEAR(sample().hertz(), 882, 25);
        // The sample takes about 0.23 seconds of the half second left. Listening for 0.4 more then
        // crosses the end into the next pass.
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), length - 0.27, 0.03);
        listen(0.4);
        EXPECT_NEAR(sample().hertz(), 441, 25);

        AudioEngine::setCurrentTime(id, length - 0.5);
        listen(0.1);
        AudioEngine::setLoop(id, false);
        // Of the last 0.5 seconds 0.1 has been heard, so 0.4 remain. The condition steps the
        // engine itself so that the callback can run.
        EXPECT_NEAR(listen(9, [&] { return step(), finishes > 0; }).seconds(), 0.4, 0.04);
        step();
        EXPECT_EQ(finishes, 1);
        EXPECT_EQ(AudioEngine::getState(id), State::Unknown);
    }
}

TEST_F(AudioTest, EndingOneEngineLeavesTheOtherPlaying) {
    simple.playEffect(tone("low.wav"), true);
    start(tone("high.wav", {.hertz = 882}), true);
    // Ends only the 441 Hz loop; what remains must be the other engine's 882 Hz.
    SimpleAudioEngine::end();
    EXPECT_NEAR(sample().hertz(), 882, 25);
    simple.playEffect("low.wav", true);
    AudioEngine::end();
    EXPECT_NEAR(sample().hertz(), 441, 25);
}

TEST(AudioWithoutDeviceTest, EveryCallIsHarmless) {
    // The library reads its settings once, so this needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto playsNothing = [] {
        // Names no driver that OpenAL Soft has, and must be set before the harness starts the
        // engine.
        setenv("ALSOFT_DRIVERS", "absent", 1);
        const EngineHarness engine;
        const std::string file = writeMediaFile(engine.bundlePath() / "a.wav");
        SimpleAudioEngine& simple = *SimpleAudioEngine::getInstance();
        simple.playBackgroundMusic(file);
        simple.setEffectsVolume(0.5f);
        return !simple.willPlayBackgroundMusic() && !simple.isBackgroundMusicPlaying() &&
               simple.playEffect(file) == 0 && !AudioEngine::lazyInit() && AudioEngine::play2d(file) == -1;
    };
    // The statement runs in the child process, and its exit code carries the verdict. The harness
    // is already destroyed when _exit is reached.
    EXPECT_EXIT(_exit(playsNothing() ? 0 : 1), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine::test
