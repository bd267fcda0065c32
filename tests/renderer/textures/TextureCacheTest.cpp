/*
 * Tests a texture cache by loading, requesting, reloading and removing small images. The fixture
 * makes a cache of its own instead of using the director's, so counts and descriptions are exact.
 * Requests put their results into a shared list in the order in which the callbacks run, and a
 * file not yet cached is answered while the main loop is stepped. Whatever a test does between a
 * request and the wait for its answer therefore happens while the request is open.
 */
#include "engine/renderer/textures/TextureCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/foundation/Configuration.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/textures/Texture2D.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

class TextureCacheTest : public EngineTest {
protected:
    // The widths of 2 and 4 tell the two good images apart once they are textures. The third file
    // exists but cannot be decoded.
    TextureCacheTest() {
        writeImage("a.png", 2);
        writeImage("b.png", 4);
        writeFile("broken.png", "no image");
    }

    // Returns what writeFile gives, so a test can write an image and request it in one expression.
    std::string writeImage(const std::string& name, int width, int height = 1) const {
        return writeFile(name, asText(solidPng(width, height, Color4B::RED)));
    }

    // A failed load is recorded too, as null, so the number of answers equals the number of
    // callbacks that ran.
    void request(const std::string& name) {
        cache->addImageAsync(name, [this](Texture2D* texture) { answers.push_back(texture); });
    }

    // Steps the main loop until at least this many answers are there. A failed assertion ends this
    // helper but not the test that called it.
    void awaitAnswers(std::size_t count) {
        ASSERT_TRUE(stepUntil([&] { return answers.size() >= count; }));
    }

    RefPtr<TextureCache> cache = makeRef<TextureCache>();
    std::vector<Texture2D*> answers;
};

TEST_F(TextureCacheTest, OneTextureServesEveryNameOfAFile) {
    Texture2D* texture = cache->addImage("a.png");
    ASSERT_TRUE(texture);
    // The short name and the full path must lead to one entry, not to two textures of the same
    // file.
    EXPECT_EQ(cache->addImage(bundlePath() / "a.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("a.png"), texture);
    // The file is cached by now, so the callback runs before the request returns, without a step
    // of the main loop.
    request("a.png");
    EXPECT_THAT(answers, ElementsAre(texture));

    // Stored under one name and removed by it, the texture must be gone under the full path as
    // well.
    cache->removeTextureForKey("a.png");
    EXPECT_FALSE(cache->getTextureForKey(bundlePath() / "a.png"));
}

TEST_F(TextureCacheTest, FailuresAnswerNullAndStoreNothing) {
    // One pixel wider than the largest texture allowed: it decodes, but cannot be uploaded.
    writeImage("huge.png", Configuration::getInstance()->getMaxTextureSize() + 1);
    for (const char* name : {"", "missing.png", "broken.png", "huge.png"}) {
        EXPECT_FALSE(cache->addImage(name)) << name;
        EXPECT_FALSE(cache->reloadTexture(name)) << name;
        request(name);
    }
    // An image without pixels is refused even when it is handed over directly with a key.
    EXPECT_FALSE(cache->addImage(makeRef<Image>(), "empty"));
    // A failed request must still be answered, or its caller would wait for ever.
    awaitAnswers(4);
    EXPECT_THAT(answers, testing::Each(nullptr));
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

/// A colour-mapped TGA as paint programs write one: a palette of two colours, then one index a pixel.
Bytes colourMappedTga() {
    Bytes file = {0, 1, 1, 0, 0, 2, 0, 24, 0, 0, 0, 0, 2, 0, 1, 0, 8, 0};
    return file + Bytes{0, 0, 255, 255, 0, 0} + Bytes{0, 1};
}

TEST_F(TextureCacheTest, ARefusedImageIsLoggedOnceWithWhatWasRefusedAndWhere) {
    // The data is the additional header of 20 bytes and one block of 16 bytes, which covers all 4
    // x 4 pixels.
    Bytes dx10 = ddsFile("DX10", 4, 4, 1, Bytes(20 + 16));
    dx10[128] = 98;  // BC7, in a header of 20 bytes after the usual one.
    const Bytes png = solidPng(8, 8, Color4B::RED);
    // The last field is a part of the expected line, enough to tell which reason was found.
    const struct {
        const char* name;
        Bytes file;
        const char* refused;
    } cases[] = {
        {"print.jpg", cmykJpegFile(8, 8), "JPEG: its colours are CMYK, which are not read"},
        {"mapped.tga", colourMappedTga(), "TGA: image type 1 (colour-mapped) with 8 bits a pixel is not read"},
        {"grey.tga", tgaFile(11, 2, 1, 8, {0x81, 200}), "TGA: image type 11 (run-length grey) with 8 bits"},
        {"moving.webp", animatedWebpFile(2, 2), "WebP: it is animated, which is not read"},
        {"large.tif", tiffFile(1, 1, {1, 2, 3, 255}, false, /*bigTiff*/ true), "it is a BigTIFF, which is not read"},
        {"dx10.dds", dx10, "DDS: its DX10 header (DXGI format 98) is not read"},
        {"cut.png", Bytes(png.begin(), png.begin() + 60), "PNG: the file ends early"},
        {"notes.png", Bytes{'n', 'o', 't', 'e', 's'}, "it is no image of a kind that is read"},
    };
    LogCapture log;
    for (const auto& [name, file, refused] : cases) {
        SCOPED_TRACE(name);
        const std::string path = writeFile(name, asText(file));
        // Stands for a game that asks for the same bad file frame after frame. All attempts fail,
        // but the log gets one line, not three.
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_EQ(cache->addImage(name), nullptr);
        }
        EXPECT_THAT(log.take(), ElementsAre(testing::AllOf(testing::StartsWith("Image: refused \"" + path + "\": "),
                                                           testing::HasSubstr(refused))));
    }

    // For a file that is not found, the line quotes the name as it was asked for and adds the path
    // that was tried.
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_THAT(log.take(),
                ElementsAre("Image: refused \"missing.png\": it is not found or cannot be read; looked at " +
                            (bundlePath() / "missing.png").string()));
}

TEST_F(TextureCacheTest, RemovesOnlyWhatNobodyElseHolds) {
    const RefPtr<Texture2D> held = cache->addImage("a.png");
    // Held by the cache alone, in contrast to the texture above.
    cache->addImage(decoded(solidPng(1, 1, Color4B::RED)), "key");
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("a.png"), held);
    EXPECT_FALSE(cache->getTextureForKey("key"));
    // The cache gives up its own reference, which leaves the one of this test: the count falls to
    // 1 and the texture lives on.
    cache->removeTexture(held);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, ReloadingKeepsTheTextureObject) {
    // Reloading a file that is not cached yet simply loads it.
    ASSERT_TRUE(cache->reloadTexture("a.png"));
    // This pointer is kept over both reloads. It has to show the width of 9 after the first, and
    // still show it after the second, which fails.
    const Texture2D* texture = cache->getTextureForKey("a.png");
    writeImage("a.png", 9);
    EXPECT_TRUE(cache->reloadTexture("a.png"));
    writeFile("a.png", "spoilt");
    EXPECT_FALSE(cache->reloadTexture("a.png"));
    EXPECT_EQ(texture->getPixelsWide(), 9);
}

TEST_F(TextureCacheTest, ReportsItsMemory) {
    cache->addImage(decoded(solidPng(256, 256, Color4B::RED)), "key");
    // 256 x 256 pixels of 4 bytes are 262144 bytes, which is 256 KB or 0.25 MB. The id comes from
    // GL and may be any number.
    EXPECT_THAT(cache->getCachedTextureInfo(),
                MatchesRegex("\"key\" rc=1 id=[0-9]+ 256 x 256 @ 32 bpp => 256 KB\n"
                             "TextureCache dumpDebugInfo: 1 textures, for 256 KB \\(0.25 MB\\)\n"));
}

TEST_F(TextureCacheTest, RequestsAreAnsweredInOrderOneAFrame) {
    for (const char* name : {"a.png", "broken.png", "b.png", "a.png"}) {
        request(name);
    }
    // Requests already made must survive this call. From here on the answers arrive at the pace of
    // the main loop.
    cache->waitForQuit();
    awaitAnswers(1);
    // The first answer is there at the start, and each step may add one: the body sees 1, 2 and 3,
    // and the last step brings the fourth.
    for (std::size_t count = 1; count < 4; ++count, step()) {
        EXPECT_EQ(answers.size(), count);
    }
    Texture2D* a = cache->getTextureForKey("a.png");
    // The failed file keeps its place in the order, and the second request for a.png gets the
    // texture of the first.
    EXPECT_THAT(answers, ElementsAre(a, nullptr, cache->getTextureForKey("b.png"), a));
    EXPECT_EQ(a->getPixelsWide(), 2);
}

TEST_F(TextureCacheTest, AFileCachedMeanwhileIsHandedOver) {
    request("a.png");
    request("b.png");
    // The file gets cached while its request is open. The request must answer with this texture
    // and not make a second one.
    Texture2D* loaded = cache->addImage("a.png");
    // Loaded and removed again before the answer, the file must still give its request a texture.
    cache->removeTexture(cache->addImage("b.png"));
    awaitAnswers(2);
    EXPECT_THAT(answers, ElementsAre(loaded, testing::NotNull()));
}

TEST_F(TextureCacheTest, UnboundRequestsStillLoadButCallNobody) {
    request("a.png");
    request("a.png");
    request("b.png");
    // Silences both open requests for this file. As answers keep their order, a.png is dealt with
    // by the time b.png is answered.
    cache->unbindImageAsync("a.png");
    awaitAnswers(1);
    EXPECT_THAT(answers, ElementsAre(cache->getTextureForKey("b.png")));
    EXPECT_TRUE(cache->getTextureForKey("a.png"));

    request(writeImage("c.png", 1));
    cache->unbindAllImageAsync();
    // No callback will tell of the end of this load, so the test watches the cache itself.
    EXPECT_TRUE(stepUntil([&] { return cache->getTextureForKey("c.png") != nullptr; }));
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TextureCacheTest, LoadingResumesAfterTheLoaderQuitOrEverythingWasUnscheduled) {
    request("a.png");
    cache->waitForQuit();
    // Also drops whatever the cache had scheduled for handing out answers. The next request must
    // set that going again, and the older one must be answered as well.
    scheduler().unscheduleAll();
    request("b.png");
    awaitAnswers(2);
}

TEST_F(TextureCacheTest, ACallbackMayRequestMoreOrDestroyTheCache) {
    bool destroyed = false;
    cache->addImageAsync("a.png", [&](Texture2D*) {
        cache->addImageAsync("b.png", [&](Texture2D* texture) {
            // Leaves a request open at the moment when the cache is destroyed.
            request(writeImage("large.png", 256, 256));
            // Lets go of the cache from within one of its own callbacks. The texture must last
            // until the callback ends, as the next line reads its width, the 4 of b.png.
            cache.reset();
            destroyed = texture->getPixelsWide() == 4;
        });
    });
    EXPECT_TRUE(stepUntil([&] { return destroyed; }));
    // Gives the open request time to come through, which it must not: with the cache gone, nobody
    // may be called.
    advance(0.1f);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace engine::test
