/*
 * Tests animations built by hand and those read from property lists of formats 1 and 2. The
 * fixture writes an image and a sheet, and load adds a list of animations that names this sheet,
 * so a single call brings in both frames and animations. Both caches are shared instances, and
 * results are looked up in them by name. Most checks go through the duration, which is the sum of
 * the frames' delay units times the delay of one unit.
 */
#include <gtest/gtest.h>

#include "engine/foundation/files/PropertyList.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

Value dictionary(ValueMap entries) {
    return Value(std::move(entries));
}

// Turns each argument into a Value of its own, so texts, numbers and dictionaries can stand in one
// list.
template <class... Items>
Value array(Items... items) {
    return Value(ValueVector{Value(items)...});
}

class AnimationTest : public EngineTest {
protected:
    // The sheet has frames "a" and "c" but no "b", which the tests use as the unknown frame. It
    // has no metadata, and its image is found by the common stem.
    AnimationTest() {
        writeFile("hero/sheet.png", asText(solidPng(6, 4, Color4B::RED)));
        const Value frames = dictionary({{"a", dictionary({})}, {"c", dictionary({})}});
        writeFile("hero/sheet.plist", serializePropertyList({{"frames", frames}}));
    }

    // The list names "sheet.plist" without a directory, though both files lie in hero, so the
    // sheet must be looked up beside the list.
    void load(int format, const ValueMap& animations) {
        const Value properties = dictionary({{"format", Value(format)}, {"spritesheets", array("sheet.plist")}});
        writeFile("hero/moves.plist",
                  serializePropertyList({{"animations", Value(animations)}, {"properties", properties}}));
        cache.addAnimationsWithFile("hero/moves.plist");
    }

    AnimationCache& cache = *AnimationCache::getInstance();
};

TEST_F(AnimationTest, OnlyAddingFramesCountsDelayUnits) {
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(0.5f);
    animation->setRestoreOriginalFrame(true);
    animation->addSpriteFrameWithFile("hero/sheet.png");
    // A missing image adds no frame, hence the single one counted below.
    animation->addSpriteFrameWithFile("missing.png");
    ASSERT_EQ(animation->getFrames().size(), 1u);
    EXPECT_EQ(animation->getFrames()[0]->getSpriteFrame()->getRect(), Rect(0, 0, 6, 4));

    // Goes past the animation, which sums up units as frames are added. Its duration stays at one
    // unit of 0.5.
    animation->getFrames()[0]->setDelayUnits(3);
    EXPECT_EQ(animation->getDuration(), 0.5f);

    const Animation* copy = animation->clone();
    // The copy shares the frame objects but counts their units anew: 3 * 0.5 = 1.5.
    EXPECT_EQ(copy->getFrames()[0], animation->getFrames()[0]);
    EXPECT_EQ(copy->getDuration(), 1.5f);
    EXPECT_EQ(copy->getLoops(), 1u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
}

TEST_F(AnimationTest, Format1SkipsUnknownFramesAndEmptyAnimations) {
    // In "walk" the unknown "b" is left out, and two frames of 0.25 make 0.5. "ghost" has no frame
    // left and "junk" is no dictionary, so neither is cached.
    load(1, {{"walk", dictionary({{"frames", array("a", "b", "c")}, {"delay", Value(0.25)}})},
             {"ghost", dictionary({{"frames", array("b")}})},
             {"junk", Value("text")}});
    ASSERT_TRUE(cache.getAnimation("walk"));
    EXPECT_EQ(cache.getAnimation("walk")->getDuration(), 0.5f);
    EXPECT_FALSE(cache.getAnimation("ghost") || cache.getAnimation("junk"));
    cache.removeAnimation("walk");
    EXPECT_FALSE(cache.getAnimation("walk"));
}

TEST_F(AnimationTest, Format2HasDelaysLoopsAndNotifications) {
    const auto frame = [](const char* name, int units, const Value& notification) {
        return dictionary({{"spriteframe", Value(name)}, {"delayUnits", Value(units)}, {"notification", notification}});
    };
    // The 7 is no dictionary and is skipped. The other two have 1 and 3 units, and 4 * 0.25 makes
    // a duration of 1.
    const Value frames = array(frame("a", 1, dictionary({{"hit", Value(true)}})), 7, frame("c", 3, Value("text")));
    load(2, {{"jump", dictionary({{"frames", frames}, {"delayPerUnit", Value(0.25)}})},
             {"ghost", dictionary({{"frames", array(frame("b", 1, Value()))},
                                   {"loops", Value(4)},
                                   {"restoreOriginalFrame", Value(true)}})}});

    const Animation* jump = cache.getAnimation("jump");
    ASSERT_EQ(jump->getFrames().size(), 2u);
    EXPECT_EQ(jump->getDuration(), 1);
    // Without "loops" in the list an animation plays once.
    EXPECT_EQ(jump->getLoops(), 1u);
    // The notification becomes the frame's user info and is carried over by clone. The other
    // frame's notification is text and leaves the user info empty.
    EXPECT_TRUE(jump->getFrames()[0]->clone()->getUserInfo().contains("hit"));
    EXPECT_TRUE(jump->getFrames()[1]->getUserInfo().empty());

    const Animation* ghost = cache.getAnimation("ghost");
    // Unlike in format 1, an animation without any known frame is still cached here, with its
    // loops and its restore flag.
    EXPECT_TRUE(ghost->getFrames().empty());
    EXPECT_EQ(ghost->getLoops(), 4u);
    EXPECT_TRUE(ghost->getRestoreOriginalFrame());
}

TEST_F(AnimationTest, AnUnknownFormatLoadsOnlyItsSheets) {
    // The sheets are loaded before the format matters, so frame "a" is there although no animation
    // was read.
    load(3, {{"walk", dictionary({{"frames", array("a")}})}});
    EXPECT_FALSE(cache.getAnimation("walk"));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->getSpriteFrameByName("a"));
}

}  // namespace
}  // namespace engine::test
