/*
 * Loads armature files through the shared manager, directly and queued, and checks what is
 * registered, when it is released and how failures are reported. The queued tests share one path:
 * queue() hands a file to the manager, its callback appends a share to progress, and
 * waitForReports() steps until enough shares have come in. Data and sprite frames are held through
 * weak references where a test must show that unloading really frees them. Because the manager and
 * the frame cache are shared objects, the order of loading, unloading and destroying is what most
 * of these tests are about.
 */
#include <gmock/gmock.h>

#include "engine/renderer/textures/SpriteFrameCache.h"
#include "tests/editor-support/studio/armature/ArmatureTest.h"
#include "tests/support/DocWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RepeatedText.h"

namespace studio {
namespace {

using test::repeated;
using testing::ElementsAre;
using testing::HasSubstr;

struct ArmatureLoadingTest : ArmatureTest {
    void queue(const std::string& name) {
        manager().addArmatureFileInfoAsync("rigs/" + name, [this](float share) { progress.push_back(share); });
    }
    // The count is a running total for the test, since progress is not cleared between waits:
    // after two files have reported, the wait for a third asks for 3.
    bool waitForReports(std::size_t count) {
        return stepUntil([&] { return progress.size() >= count; });
    }
    // Gives null while no sheet has registered the frame, so it doubles as a check that a sheet is
    // loaded.
    static SpriteFrame* redFrame() { return SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png"); }

    std::vector<float> progress;
};

TEST_F(ArmatureLoadingTest, AFileLoadsOnceUntilItIsUnloaded) {
    // This attempt fails, and it must not mark the file as loaded, or the load that follows would
    // be skipped.
    manager().addArmatureFileInfo("rigs/arm.json");  // Not there yet.
    load("arm.json", kArmJson);
    // A weak reference does not keep the data alive. Had the second load of the same file replaced
    // the data, this would turn null and the assertion below would fail.
    const WeakRef<ArmatureData> first = manager().getArmatureData("arm");
    manager().addArmatureFileInfo("rigs/arm.json");
    ASSERT_TRUE(first);
    // The purge drops frames that nothing but the cache refers to. That the frame is still found
    // afterwards shows that the loaded file holds its own reference to it.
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
    // Both the file's data and the registry go away while the armature is in mid-movement, so what
    // it plays from must be kept alive by the armature's own references.
    manager().removeArmatureFileInfo("rigs/arm.json");
    ArmatureDataManager::destroyInstance();
    advance(0.3f);
    EXPECT_EQ(drawFrame().at(205, 100), Color4B::RED);
    EXPECT_EQ(unnamed->getArmatureData()->name, "new_armature");
}

TEST_F(ArmatureLoadingTest, QueuedFilesArriveInOrderWithTheirSheets) {
    writeFile("rigs/arm.json", kArmJson);
    writeFile("rigs/broken.csb", "?");
    // Two entries name a file that does not exist and one holds unreadable content. Failures
    // advance the progress too: four queued files give 1/4, 2/4, 3/4 and 4/4.
    for (const char* name : {"arm.json", "missing.json", "broken.csb", "missing.json"}) {
        queue(name);
    }
    // Nothing may be registered before the first step, even though the file is already on disk.
    EXPECT_FALSE(manager().getArmatureData("arm") || redFrame());
    ASSERT_TRUE(waitForReports(4));
    EXPECT_TRUE(manager().getArmatureData("arm") && redFrame());
    // The file is already loaded, so the callback is expected within this call: the fifth value is
    // checked without another step.
    queue("arm.json");
    EXPECT_THAT(progress, ElementsAre(0.25f, 0.5f, 0.75f, 1, 1));
}

TEST_F(ArmatureLoadingTest, XmlAnimationsFindTheArmatureOfAnotherFile) {
    writeFile("rigs/bones.xml", xmlFile(kArmXmlSkeleton));
    writeFile("rigs/moves.XML", xmlFile(kArmXmlRest));
    // Reads the x of the last key of "lower", which depends on whether the armature was known when
    // the movements were parsed.
    const auto lastLowerX = [] {
        return manager().getAnimationData("arm")->getMovement("swing")->getMovementBoneData("lower")->frames.back()->x;
    };
    queue("bones.xml");
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(lastLowerX(), 20);

    // The skeleton's file stays loaded, so reading the movements again must give the same 20.
    manager().removeArmatureFileInfo("rigs/moves.XML");
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(lastLowerX(), 20);

    manager().removeArmatureFileInfo("rigs/moves.XML");
    manager().removeArmatureFileInfo("rigs/bones.xml");
    // With the skeleton gone as well, the same key reads 120 instead of 20. Movements therefore
    // have to be loaded after their armature to come out relative to it.
    queue("moves.XML");
    ASSERT_TRUE(waitForReports(4));
    EXPECT_EQ(lastLowerX(), 120);
}

TEST_F(ArmatureLoadingTest, AFileWithAListPastItsBoundIsRefusedInOneLineAndAddsNothing) {
    load("arm.json", kArmJson);
    const ArmatureData* const arm = manager().getArmatureData("arm");
    // Each text ends one entry past a bound, before it is whole: what is refused is the list, not the text.
    const std::string xml = R"(<skeleton version="2.2"><armatures><armature name="arm">)";
    const std::string json = R"({"armature_data": [{"name": "arm", "bone_data": [)";
    // A node of the binary form has at most 255 children, so there it is the whole that outgrows its bound.
    const std::string bone = R"({"display_data": [)" + repeated("{}, ", 254) + "{}]}";
    const std::string armature = R"({"strVersion": "", "version": 1.2, "name": "arm", "bone_data": [)" +
                                 repeated(bone + ", ", 254) + bone + "]}";
    // There are 17 armatures with 255 bones of 255 empty displays. The displays alone come to 17 *
    // 255 * 255 = 1105425, past 1048576, while 16 armatures would give 1040400 of them.
    const std::string nodes = R"({"armature_data": [)" + repeated(armature + ", ", 16) + armature + "]}";
    // The lists hold 65536 entries against a bound of 65535, and the attributes number 1025
    // against 1024. In entries.json the 1 << 20 empty lists already equal the bound, and the
    // elements around them exceed it.
    const struct {
        const char* file;
        std::string content;
        const char* says;
    } cases[] = {
        {"bones.xml", xml + repeated("<b/>", 65536), "an armature or movement has more than 65535 bones"},
        {"attributes.xml", xml + "<b" + repeated(" a='1'", 1025) + "/>", "an element has more than 1024 attributes"},
        {"frames.xml",
         xml + R"(</armature></armatures><animations><animation name="arm"><mov><b name="b">)" +
             repeated("<f/>", 65536),
         "a bone's track has more than 65535 frames"},
        {"bones.json", json + repeated("{}, ", 65536), "an armature has more than 65535 bones"},
        {"frames.json",
         R"({"animation_data": [{"name": "arm", "mov_data": [{"mov_bone_data": [{"frame_data": [)" +
             repeated("{}, ", 65536),
         "a bone's track has more than 65535 frames"},
        {"entries.json", json + R"({}], "unread": [)" + repeated("[], ", 1 << 20), "it has more than 1048576 elements"},
        {"nodes.csb", test::writeBinaryDocument(nodes, test::Packing::Compressed), "it has more than 1048576 elements"},
    };
    // Starts after the valid file is loaded, so the log holds just what the refused files write.
    test::LogCapture log;
    for (const auto& [file, content, says] : cases) {
        load(file, content);
        EXPECT_THAT(log.take(), ElementsAre(HasSubstr("rigs/" + std::string(file) + ": " + says))) << file;
    }
    // The refused files also use the name "arm". The same pointer, two bones and the one movement
    // show that nothing of theirs replaced or extended the earlier data.
    EXPECT_EQ(manager().getArmatureData("arm"), arm);
    EXPECT_EQ(arm->bones.size(), 2u);
    EXPECT_THAT(manager().getAnimationData("arm")->movementNames, ElementsAre("swing"));
}

TEST_F(ArmatureLoadingTest, PendingLoadsCanBeUnloadedOrDestroyed) {
    writeFile("rigs/arm.json", kArmJson);
    queue("arm.json");
    // Unloading a file that is still on its way cancels its data but not its report, so the wait
    // below still ends.
    manager().removeArmatureFileInfo("rigs/arm.json");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_FALSE(manager().getArmatureData("arm"));

    const auto destroyed = std::make_shared<bool>(false);
    manager().addArmatureFileInfoAsync("rigs/arm.json", [destroyed](float) {
        // The manager is destroyed from inside one of its own callbacks. The next statement still
        // reads the captured pointer, so the running callback has to outlive the manager.
        ArmatureDataManager::destroyInstance();
        *destroyed = true;
    });
    manager().addArmatureFileInfoAsync("rigs/never.json", [destroyed](float) { ADD_FAILURE(); });
    ASSERT_TRUE(stepUntil([&] { return *destroyed; }));
    advance(0.1f);
    // Both callbacks captured a copy of the pointer. A count of 1 shows that the one that ran and
    // the one that was never called have both been released.
    EXPECT_EQ(destroyed.use_count(), 1);
    queue("arm.json");  // Left for the shutdown.
}

}  // namespace
}  // namespace studio
