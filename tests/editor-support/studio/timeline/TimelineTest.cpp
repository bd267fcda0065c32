/*
 * Checks that keyframe timelines, read from JSON or from the flat binary form, pose a node and
 * report events while time runs, jumps or stands still. The fixture puts a node with action tag 7
 * into the scene, reads an action whose timelines bear that tag and runs a copy of it on the
 * scene. Tests place the action at a frame or step it by a number of frames, then compare the
 * node's properties and the event words in the transcript.
 */
#include "engine/editor-support/studio/formats/FlatFile.h"
#include "engine/editor-support/studio/timeline/ActionTimeline.h"
#include "engine/editor-support/studio/timeline/ActionTimelineData.h"
#include "engine/editor-support/studio/timeline/TimelineReaders.h"
#include "engine/foundation/Data.h"
#include "engine/foundation/Json.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Transcript.h"

namespace studio::timeline {
namespace {

using namespace engine;

// Members left out read as zero or false, so position starts at (0, 0) on frame 0, alpha ends at 0
// and the node turns invisible at frame 10. The -500 at frame 21 betrays a clip that runs one
// frame past 20. The reader skips the last entry's type.
constexpr std::string_view kEveryKind = R"({"duration": 40, "timelines": [
  {"frameType": "EventFrame", "actionTag": 7, "frames": [
    {"frameIndex": 5, "value": "a"}, {"frameIndex": 10, "value": "b"}, {"frameIndex": 15, "value": "c"},
    {"frameIndex": 30, "value": "late"}]},
  {"frameType": "PositionFrame", "actionTag": 7, "frames": [
    {"tween": true}, {"frameIndex": 20, "x": 100, "y": 40}, {"frameIndex": 21, "x": -500}]},
  {"frameType": "ScaleFrame", "actionTag": 7, "frames": [{"tween": true}, {"frameIndex": 20, "x": 2, "y": 4}]},
  {"frameType": "RotationFrame", "actionTag": 7, "frames": [{"rotation": 30}, {"frameIndex": 20, "rotation": 90}]},
  {"frameType": "SkewFrame", "actionTag": 7, "frames": [{"tween": true}, {"frameIndex": 20, "x": 10, "y": 20}]},
  {"frameType": "ColorFrame", "actionTag": 7, "frames": [
    {"tween": true, "alpha": 255, "red": 200}, {"frameIndex": 20, "blue": 100}]},
  {"frameType": "AnchorPointFrame", "actionTag": 7, "frames": [{"x": 1, "y": 0.25}]},
  {"frameType": "VisibleFrame", "actionTag": 7, "frames": [{"value": true}, {"frameIndex": 10}]},
  {"frameType": "ZOrderFrame", "actionTag": 7, "frames": [{"value": 3}]},
  {"frameType": "TextureFrame", "actionTag": 7, "frames": [{"value": "hero.png"}]},
  {"frameType": "Unknown"}]})";

struct TimelineTest : test::EngineTest {
    TimelineTest() {
        // The tag ties the node to the actionTag of the timelines; it is set, and the node is in
        // the scene, before the action starts.
        node->setUserObject(ActionTimelineData::create(7));
        scene().addChild(node);
        const JsonDocument document(kEveryKind);
        // Running a clone makes the tests of this action depend on clone() copying timelines and
        // frames too.
        run(readJsonAction(document.root(), "ui/")->clone());
    }

    // The action member is only a weak reference, so runAction() is what keeps newAction alive.
    void run(ActionTimeline* newAction) {
        scene().stopAllActions();
        action = newAction;
        scene().runAction(action);
        action->setFrameEventCallFunc([this](Frame* frame) {
            events.add(static_cast<EventFrame*>(frame)->getEvent());
            // The hook is emptied before the call, so it runs once and may set a new one. The
            // local copy stays valid during the call even if the hook stops the action.
            if (const auto once = std::exchange(onNextEvent, nullptr)) once(frame);
        });
    }

    // Counts frames of 1/60 second, before the action's own speed is applied.
    void stepFrames(float count) { step(count / 60); }

    Node* node = Node::create();
    WeakRef<ActionTimeline> action;
    test::Transcript events;
    std::function<void(Frame*)> onNextEvent;
};

TEST_F(TimelineTest, JsonPosesEveryProperty) {
    action->gotoFrameAndPause(10);
    // Frame 10 is half way to the keys at 20, so (0, 0) and (100, 40) give (50, 20). Alpha between
    // 255 and 0 would be 127.5 and is cut to 127.
    EXPECT_EQ(node->getPosition(), Vec2(50, 20));
    EXPECT_EQ(Vec2(node->getScaleX(), node->getScaleY()), Vec2(1, 2));
    EXPECT_EQ(node->getRotation(), 30) << "JSON does not tween unless told to";
    EXPECT_EQ(Vec2(node->getSkewX(), node->getSkewY()), Vec2(5, 10));
    EXPECT_EQ(node->getOpacity(), 127);
    EXPECT_EQ(node->getColor(), Color3B(100, 0, 50));
    EXPECT_EQ(node->getAnchorPoint(), Vec2(1, 0.25f));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), 3);
    ASSERT_EQ(action->getTimelines().size(), 10);
    EXPECT_EQ(static_cast<TextureFrame*>(action->getTimelines().back()->getFrames()[0])->getTextureName(),
              "ui/hero.png");
}

TEST_F(TimelineTest, TheFlatBinaryTweensByDefaultAndSkipsMissingFrames) {
    flatbuffers::FlatBufferBuilder builder;
    // FlatBuffers needs nested tables finished before the table that holds them, so the document
    // is built from the keys outward.
    const auto key = [&](int index, FlatPosition position) {
        return CreateFlatTimelineFrame(builder, 0, 0, 0, 0, 0, CreateFlatPointFrame(builder, index, true, &position));
    };
    // The middle key and the second timeline are empty tables, which reading must leave out.
    const std::vector keys{key(0, {0, 0}), CreateFlatTimelineFrame(builder), key(10, {20, 40})};
    const std::vector timelines{CreateFlatTimelineDirect(builder, "PositionFrame", 7, &keys),
                                CreateFlatTimeline(builder)};
    builder.Finish(CreateFlatDocument(builder, 0, 0, 0, CreateFlatTimelineActionDirect(builder, 10, 2, &timelines)));
    const std::string_view bytes(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());

    EXPECT_EQ(readFlatAction(FlatFile::read(writeFile("cut.csb", bytes.substr(0, 30)))), nullptr);
    run(readFlatAction(FlatFile::read(writeFile("whole.csb", bytes))));
    EXPECT_EQ(action->getTimelines().size(), 1);
    action->gotoFrameAndPlay(0);
    // The document sets speed 2, so 2.6 frames move the action by 5.2 and it stands at frame 5,
    // half way to (20, 40). A pose at 5.2 would give an x of 10.4.
    stepFrames(2.6f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(TimelineTest, ATextureKeyShowsASheetFrameOrElseAFile) {
    const std::vector<std::uint8_t> pixels(8 * 4 * 4, 255);
    writeFile("ui_hero.png", asText(encodePng(pixels.data(), 8, 4, true)));
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create("ui_hero.png", Rect(2, 1, 3, 2)), "face");
    Sprite* sprite = Sprite::create();
    sprite->setUserObject(ActionTimelineData::create(8));
    scene().addChild(sprite);
    const JsonDocument document(R"({"duration": 2, "timelines": [{"frameType": "TextureFrame", "actionTag": 8,
        "frames": [{"value": "hero.png"}, {"frameIndex": 1, "value": "face"}, {"frameIndex": 2, "value": "lost"}]}]})");
    // The prefix applies to files only: "hero.png" is loaded as ui_hero.png, while "face" is found
    // in the frame cache as it stands. "lost" is neither and leaves an empty rectangle.
    run(readJsonAction(document.root(), "ui_"));

    int frame = 0;
    for (const Rect& shown : {Rect(0, 0, 8, 4), Rect(2, 1, 3, 2), Rect()}) {
        action->gotoFrameAndPause(frame++);
        EXPECT_EQ(sprite->getTextureRect(), shown) << frame;
    }
}

TEST_F(TimelineTest, EachEventIsHeardOnceInEveryLoopWhateverTheFrameLength) {
    for (const float length : {1.0f, 3.0f, 12.0f, 500.0f}) {
        int loops = 0;
        // Set anew for each length, because it refers to the counter of this pass.
        action->setLastFrameCallFunc([&] { ++loops; });
        action->gotoFrameAndPlay(0, 20, true);
        while (loops < 2)
            stepFrames(length);
        // A step of 500 frames does not count as 25 loops of the 20-frame clip. The rest of a step
        // is dropped at the clip's end: 12 + 12 lands on frame 0, not on 4.
        EXPECT_EQ(events.take(), "a b c a b c") << length;
        EXPECT_EQ(action->getCurrentFrame(), 0);
    }
}

TEST_F(TimelineTest, AJumpFiresOnlyTheEventThatItLandsBehind) {
    action->gotoFrameAndPlay(11, false);
    // "b" at frame 10 is the last event before 11; "a" at 5 is not made up for. The next step runs
    // to 36 and meets "c" and "late".
    EXPECT_EQ(events.take(), "b");
    stepFrames(25);
    EXPECT_EQ(events.take(), "c late");
}

TEST_F(TimelineTest, ALongFrameEndsInTheLastPoseOfItsClip) {
    action->gotoFrameAndPlay(0, 20, false);
    stepFrames(100);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
    EXPECT_FALSE(action->isPlaying());
    // The action stays on the scene when its clip is over.
    EXPECT_EQ(scene().getNumberOfRunningActions(), 1);
}

TEST_F(TimelineTest, StandingStillNeverStepsBack) {
    action->setTimeSpeed(0);
    // Every frame is tried, because rounding between frame numbers and seconds could go wrong at
    // some of them only.
    for (int frame = 0; frame <= 40; ++frame) {
        action->gotoFrameAndPlay(frame);
        step();
        EXPECT_EQ(action->getCurrentFrame(), frame);
    }
}

TEST_F(TimelineTest, ACallbackMayEditTheTimelineOrJump) {
    // "a" removes its own key while the step is still going through events; "b" moves up in the
    // list and must still be heard in that same step.
    onNextEvent = [](Frame* frame) { frame->getTimeline()->removeFrame(frame); };
    action->gotoFrameAndPlay(0, false);
    stepFrames(12);
    stepFrames(4);
    EXPECT_EQ(events.take(), "a b c");

    // The step would reach frame 36, but the jump made by the event at 30 wins: the pose is that
    // of frame 2, a tenth of the way to (100, 40).
    onNextEvent = [this](Frame*) { action->gotoFrameAndPause(2); };
    stepFrames(20);
    EXPECT_EQ(events.take(), "late");
    EXPECT_EQ(node->getPosition(), Vec2(10, 4));

    // The step leads from 2 to 16.5. "b" removes the event timeline, so "c" at 15 stays silent,
    // while position goes on to frame 16, which is 80% of (100, 40).
    onNextEvent = [this](Frame* frame) { action->removeTimeline(frame->getTimeline()); };
    action->resume();
    stepFrames(14.5f);
    EXPECT_EQ(events.take(), "b");
    EXPECT_EQ(node->getPosition(), Vec2(80, 32));
}

TEST_F(TimelineTest, NodesAndTheActionMayGoInTheMiddleOfPlay) {
    action->gotoFrameAndPlay(0);
    // The scene owns the node, so the pointer must not be used once this event has fired.
    onNextEvent = [this](Frame*) { node->removeFromParent(); };
    advance(1);
    EXPECT_EQ(action->getTimelines()[0]->getNode(), nullptr);

    // Gives the event timeline a live node again for the second half, which needs one more event.
    action->getTimelines()[0]->setNode(&scene());
    onNextEvent = [this](Frame*) {
        // The callback is cleared while it runs, and the action is stopped in the middle of its
        // own step.
        action->clearFrameEventCallFunc();
        scene().stopAllActions();
    };
    advance(1);
    EXPECT_EQ(action.get(), nullptr);
}

TEST_F(TimelineTest, ThereIsNoTweenTowardAnotherKind) {
    Timeline* positions = action->getTimelines()[1];
    Frame* stranger = VisibleFrame::create();
    stranger->setFrameIndex(10);
    // The visibility key now comes right after the position key at 0. Position therefore holds at
    // (0, 0); a tween to the key at 20 would give (25, 10).
    positions->insertFrame(stranger, 1);
    action->gotoFrameAndPause(5);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

}  // namespace
}  // namespace studio::timeline
