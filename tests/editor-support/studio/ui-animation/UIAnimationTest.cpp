/*
 * Checks named widget animations, read from JSON or from a binary document, as they are posed,
 * played, replaced and released. The fixture puts a widget with action tag 7 into the scene and
 * lets the manager read kAnimations for it; tests then fetch the action by file and name and look
 * at the widget.
 */
#include "engine/actions/InstantActions.h"
#include "engine/editor-support/studio/formats/DocLoader.h"
#include "engine/editor-support/studio/ui-animation/ActionManagerEx.h"
#include "engine/foundation/Json.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "tests/support/DocWriter.h"
#include "tests/support/EngineTest.h"

namespace studio {
namespace {

using namespace engine;

// At 0.1 second a frame, frame 10 makes the action last 1 second. No widget has tag 404. Frame 10
// appears twice, so position has an easing apart from the other properties.
constexpr std::string_view kAnimations = R"({"actionlist": [{"name": "open", "unittime": 0.1, "actionnodelist": [
  {"ActionTag": 404, "actionframelist": [{"frameid": 0, "opacity": 0}, {"frameid": 5, "opacity": 9}]},
  {"ActionTag": 7, "actionframelist": [
    {"frameid": 0, "positionx": 10, "positiony": 0, "rotation": 0, "opacity": 0, "scalex": 1, "scaley": 1},
    {"frameid": 10, "tweenType": 4, "positionx": 110, "positiony": 0},
    {"frameid": 10, "tweenType": -1, "tweenParameter": [1], "rotation": 300, "opacity": 200, "scalex": 3, "scaley": 5,
     "colorr": 100}]}]}]})";

/// The parameter says whether the animations come from a binary document.
struct UIAnimationTest : test::EngineTest, testing::WithParamInterface<bool> {
    UIAnimationTest() {
        widget->setActionTag(7);
        scene().addChild(widget);
        read("a/menu.json");
    }

    // ASSERT_TRUE needs a function that returns void, which a constructor is not. The parsed
    // document ends with this call, so the actions must not depend on it.
    void read(const std::string& file) {
        const JsonDocument json(kAnimations);
        if (!GetParam()) return manager().initWithDictionary(file, json.root(), widget);
        const std::string bytes = test::writeBinaryDocument(kAnimations);
        DocLoader loader;
        ASSERT_TRUE(loader.loadBuffer(asBytes(bytes)));
        manager().initWithBinary(file, widget, loader.getRootNode());
    }

    static ActionManagerEx& manager() { return *ActionManagerEx::getInstance(); }
    // Ask again after read(), which replaces the object. Only the last part of the path counts.
    static ActionObject* open() { return manager().getActionByName("menu.json", "open"); }

    ui::Widget* widget = ui::Widget::create();
};

TEST_P(UIAnimationTest, PosesAnyTimeAlongTheEasing) {
    EXPECT_FLOAT_EQ(open()->getTotalTime(), 1);
    open()->updateToFrameByTime(0.5f);
    // Half the time brings position a quarter of the way, 10 + 0.25 * 100, while rotation is half
    // way to 300.
    EXPECT_FLOAT_EQ(widget->getPositionX(), 35);
    EXPECT_FLOAT_EQ(widget->getRotation(), 150);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 3);
    EXPECT_EQ(widget->getOpacity(), 100);
    // Channels left out read as 0 from JSON but as 255 from the binary form.
    EXPECT_EQ(widget->getColor(), GetParam() ? Color3B(100, 255, 255) : Color3B(100, 0, 0));
}

TEST_P(UIAnimationTest, ReportsTheEndOfEveryRun) {
    int ends = 0;
    EXPECT_EQ(manager().playActionByName("menu.json", "Open"), nullptr);
    manager().playActionByName("b/menu.json", "open", CallFunc::create([&] { ++ends; }));
    EXPECT_EQ(widget->getPositionX(), 10);
    advance(2.5f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(open()->isPlaying());
    EXPECT_FLOAT_EQ(widget->getPositionX(), 110);

    open()->setLoop(true);
    open()->play();
    advance(2.5f);
    // Passes end after 1 and 2 seconds, which adds two; play() without an argument keeps the
    // earlier callback.
    EXPECT_EQ(ends, 3);
}

TEST_P(UIAnimationTest, ReadingAFileAgainStopsItsAnimations) {
    open()->play();
    advance(0.5f);
    read("b/menu.json");
    EXPECT_EQ(widget->getNumberOfRunningActions(), 0);

    const WeakRef<ActionObject> replaced = open();
    replaced->setLoop(true);
    // The callback replaces the action that is calling it, which must then not start over although
    // it loops.
    replaced->play(CallFunc::create([&] { read("menu.json"); }));
    advance(1.5f);
    EXPECT_EQ(replaced.get(), nullptr);
    EXPECT_EQ(widget->getNumberOfRunningActions(), 0);
}

TEST_P(UIAnimationTest, ADeadWidgetCountsAsNotFound) {
    open()->play();
    advance(0.2f);
    // Destroys the widget, so the pointer must not be used from here on.
    widget->removeFromParent();
    advance(0.1f);
    EXPECT_FALSE(open()->isPlaying());
    open()->play();
    manager().releaseActions();
    EXPECT_EQ(open(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothForms, UIAnimationTest, testing::Bool());

}  // namespace
}  // namespace studio
