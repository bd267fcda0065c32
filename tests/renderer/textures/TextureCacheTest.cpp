#include "engine/renderer/textures/TextureCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/foundation/Configuration.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/renderer/textures/Texture2D.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

class TextureCacheTest : public EngineTest {
protected:
    TextureCacheTest() {
        writeImage("a.png", 2);
        writeImage("b.png", 4);
        writeFile("broken.png", "no image");
    }

    std::string writeImage(const std::string& name, int width, int height = 1) const {
        return writeFile(name, asText(solidPng(width, height, Color4B::RED)));
    }

    void request(const std::string& name) {
        cache->addImageAsync(name, [this](Texture2D* texture) { answers.push_back(texture); });
    }

    void awaitAnswers(std::size_t count) {
        ASSERT_TRUE(stepUntil([&] { return answers.size() >= count; }));
    }

    RefPtr<TextureCache> cache = makeRef<TextureCache>();
    std::vector<Texture2D*> answers;
};

TEST_F(TextureCacheTest, OneTextureServesEveryNameOfAFile) {
    Texture2D* texture = cache->addImage("a.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(cache->addImage(bundlePath() / "a.png"), texture);
    EXPECT_EQ(cache->getTextureForKey("a.png"), texture);
    request("a.png");
    EXPECT_THAT(answers, ElementsAre(texture));

    cache->removeTextureForKey("a.png");
    EXPECT_FALSE(cache->getTextureForKey(bundlePath() / "a.png"));
}

TEST_F(TextureCacheTest, FailuresAnswerNullAndStoreNothing) {
    writeImage("huge.png", Configuration::getInstance()->getMaxTextureSize() + 1);
    for (const char* name : {"", "missing.png", "broken.png", "huge.png"}) {
        EXPECT_FALSE(cache->addImage(name)) << name;
        EXPECT_FALSE(cache->reloadTexture(name)) << name;
        request(name);
    }
    EXPECT_FALSE(cache->addImage(makeRef<Image>(), "empty"));
    awaitAnswers(4);
    EXPECT_THAT(answers, testing::Each(nullptr));
    EXPECT_EQ(cache->getDescription(), "<TextureCache | Number of textures = 0>");
}

TEST_F(TextureCacheTest, RemovesOnlyWhatNobodyElseHolds) {
    const RefPtr<Texture2D> held = cache->addImage("a.png");
    cache->addImage(decoded(solidPng(1, 1, Color4B::RED)), "key");
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("a.png"), held);
    EXPECT_FALSE(cache->getTextureForKey("key"));
    cache->removeTexture(held);
    EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST_F(TextureCacheTest, ReloadingKeepsTheTextureObject) {
    ASSERT_TRUE(cache->reloadTexture("a.png"));
    const Texture2D* texture = cache->getTextureForKey("a.png");
    writeImage("a.png", 9);
    EXPECT_TRUE(cache->reloadTexture("a.png"));
    writeFile("a.png", "spoilt");
    EXPECT_FALSE(cache->reloadTexture("a.png"));
    EXPECT_EQ(texture->getPixelsWide(), 9);
}

TEST_F(TextureCacheTest, ReportsItsMemory) {
    cache->addImage(decoded(solidPng(256, 256, Color4B::RED)), "key");
    EXPECT_THAT(cache->getCachedTextureInfo(),
                MatchesRegex("\"key\" rc=1 id=[0-9]+ 256 x 256 @ 32 bpp => 256 KB\n"
                             "TextureCache dumpDebugInfo: 1 textures, for 256 KB \\(0.25 MB\\)\n"));
}

TEST_F(TextureCacheTest, RequestsAreAnsweredInOrderOneAFrame) {
    for (const char* name : {"a.png", "broken.png", "b.png", "a.png"}) {
        request(name);
    }
    cache->waitForQuit();
    awaitAnswers(1);
    for (std::size_t count = 1; count < 4; ++count, step()) {
        EXPECT_EQ(answers.size(), count);
    }
    Texture2D* a = cache->getTextureForKey("a.png");
    EXPECT_THAT(answers, ElementsAre(a, nullptr, cache->getTextureForKey("b.png"), a));
    EXPECT_EQ(a->getPixelsWide(), 2);
}

TEST_F(TextureCacheTest, AFileCachedMeanwhileIsHandedOver) {
    request("a.png");
    request("b.png");
    Texture2D* loaded = cache->addImage("a.png");
    cache->removeTexture(cache->addImage("b.png"));
    awaitAnswers(2);
    EXPECT_THAT(answers, ElementsAre(loaded, testing::NotNull()));
}

TEST_F(TextureCacheTest, UnboundRequestsStillLoadButCallNobody) {
    request("a.png");
    request("a.png");
    request("b.png");
    cache->unbindImageAsync("a.png");
    awaitAnswers(1);
    EXPECT_THAT(answers, ElementsAre(cache->getTextureForKey("b.png")));
    EXPECT_TRUE(cache->getTextureForKey("a.png"));

    request(writeImage("c.png", 1));
    cache->unbindAllImageAsync();
    EXPECT_TRUE(stepUntil([&] { return cache->getTextureForKey("c.png") != nullptr; }));
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TextureCacheTest, LoadingResumesAfterTheLoaderQuitOrEverythingWasUnscheduled) {
    request("a.png");
    cache->waitForQuit();
    scheduler().unscheduleAll();
    request("b.png");
    awaitAnswers(2);
}

TEST_F(TextureCacheTest, ACallbackMayRequestMoreOrDestroyTheCache) {
    bool destroyed = false;
    cache->addImageAsync("a.png", [&](Texture2D*) {
        cache->addImageAsync("b.png", [&](Texture2D* texture) {
            request(writeImage("large.png", 256, 256));
            cache.reset();
            destroyed = texture->getPixelsWide() == 4;
        });
    });
    EXPECT_TRUE(stepUntil([&] { return destroyed; }));
    advance(0.1f);
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace engine::test
