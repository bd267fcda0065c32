#include <gmock/gmock.h>

#include "engine/renderer/textures/SpriteFrameCache.h"
#include "tests/editor-support/studio/armature/ArmatureTest.h"

namespace studio {
namespace {

using testing::ElementsAre;

struct ArmatureLoadingTest : ArmatureTest {
    void queue(const std::string& name) {
        manager().addArmatureFileInfoAsync("rigs/" + name, [this](float share) { progress.push_back(share); });
    }
    bool waitForReports(std::size_t count) {
        return stepUntil([&] { return progress.size() >= count; });
    }
    static SpriteFrame* redFrame() { return SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"); }

    std::vector<float> progress;
};

TEST_F(ArmatureLoadingTest, AFileLoadsOnceUntilItIsUnloaded) {
    manager().addArmatureFileInfo("rigs/arm.json");  // Not there yet.
    load("arm.json", kArmJson);
    const WeakRef<ArmatureData> first = manager().getArmatureData("arm");
    manager().addArmatureFileInfo("rigs/arm.json");
    ASSERT_TRUE(first);
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    const WeakRef<SpriteFrame> frame = redFrame();
    ASSERT_TRUE(frame);

    manager().removeArmatureFileInfo("rigs/arm.json");
    step();
    EXPECT_FALSE(first || frame || manager().getAnimationData("arm") || manager().getTextureData("red"));

    manager().addArmatureFileInfo("other.png", "other.plist", "rigs/arm.json");
    EXPECT_TRUE(manager().getArmatureData("arm"));
    EXPECT_FALSE(redFrame()) << "the caller's sheet stands in for those that the file names";
}

TEST_F(ArmatureLoadingTest, AnArmatureOutlivesItsFileAndTheRegistry) {
    Armature* arm = showArm();
    Armature* unnamed = show("");
    Armature::create();
    arm->getAnimation()->play("swing");
    manager().removeArmatureFileInfo("rigs/arm.json");
    ArmatureDataManager::destroyInstance();
    advance(0.3f);
    EXPECT_EQ(drawFrame().at(205, 100), Color4B::RED);
    EXPECT_EQ(unnamed->getArmatureData()->name, "new_armature");
}

TEST_F(ArmatureLoadingTest, QueuedFilesArriveInOrderWithTheirSheets) {
    writeFile("rigs/arm.json", kArmJson);
    writeFile("rigs/broken.csb", "?");
    for (const char* name : {"arm.json", "missing.json", "broken.csb", "missing.json"}) {
        queue(name);
    }
    EXPECT_FALSE(manager().getArmatureData("arm") || redFrame());
    ASSERT_TRUE(waitForReports(4));
    EXPECT_TRUE(manager().getArmatureData("arm") && redFrame());
    queue("arm.json");
    EXPECT_THAT(progress, ElementsAre(0.25f, 0.5f, 0.75f, 1, 1));
}

TEST_F(ArmatureLoadingTest, XmlAnimationsFindTheArmatureOfAnotherFile) {
    writeFile("rigs/bones.xml", xmlFile(kArmXmlSkeleton));
    writeFile("rigs/moves.XML", xmlFile(kArmXmlRest));
    const auto lastLowerX = [] {
        return manager().getAnimationData("arm")->getMovement("swing")->getMovementBoneData("lower")->frames.back()->x;
    };
    queue("bones.xml");
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(lastLowerX(), 20);

    manager().removeArmatureFileInfo("rigs/moves.XML");
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(lastLowerX(), 20);

    manager().removeArmatureFileInfo("rigs/moves.XML");
    manager().removeArmatureFileInfo("rigs/bones.xml");
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(4));
    EXPECT_EQ(lastLowerX(), 120);
}

TEST_F(ArmatureLoadingTest, PendingLoadsCanBeUnloadedOrDestroyed) {
    writeFile("rigs/arm.json", kArmJson);
    queue("arm.json");
    manager().removeArmatureFileInfo("rigs/arm.json");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(manager().getArmatureData("arm"));

    const auto destroyed = std::make_shared<bool>(false);
    manager().addArmatureFileInfoAsync("rigs/arm.json", [destroyed](float) {
        ArmatureDataManager::destroyInstance();
        *destroyed = true;
    });
    manager().addArmatureFileInfoAsync("rigs/never.json", [destroyed](float) { ADD_FAILURE(); });
    ASSERT_TRUE(stepUntil([&] { return *destroyed; }));
    advance(0.1f);
    EXPECT_EQ(destroyed.use_count(), 1);
    queue("arm.json");  // Left for the shutdown.
}

}  // namespace
}  // namespace studio
