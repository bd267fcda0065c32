/*
 * Checks where box layouts put their children, how clips and backgrounds are drawn, and where
 * directional keys move the focus. The tests build small widget trees under the scene, let a step
 * or a drawn frame apply the layout, and compare positions, pixels or the focused widget. The
 * origin is at the lower left with y upwards, so a column filled from the top gives its first
 * child the highest y.
 */
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/scene/Camera.h"
#include "engine/ui/layouts/Boxes.h"
#include "engine/ui/scrolling/ScrollView.h"
#include "tests/ui/WidgetTest.h"

namespace engine::ui {
namespace {

using LayoutTest = WidgetTest;
using FocusTest = WidgetTest;
using enum Widget::FocusDirection;

// In the column, first takes y 100 - 30 = 70. Below it, second lands at 70 - 5 - 20 = 45, and its
// x is the centred (100 - 20) / 2 = 40 plus the left margin of 2.
TEST_F(LayoutTest, ColumnsAndRowsKeepMarginsAndGravity) {
    Layout* box = add<VBox>(&scene(), {0, 0, 100, 100});
    Widget* first = add(box, {0, 0, 10, 30});
    Widget* second = add(box, {0, 0, 20, 20});
    auto* parameter = static_cast<LinearLayoutParameter*>(second->getLayoutParameter());
    parameter->setMargin({.left = 2, .top = 5});
    parameter->setGravity(LinearLayoutParameter::Gravity::CenterHorizontal);
    step();
    EXPECT_EQ(first->getPosition(), Vec2(0, 70));
    EXPECT_EQ(second->getPosition(), Vec2(42, 45));
    // As a row, the same margins give x 10 + 2 = 12 and y 100 - 5 - 20 = 75. The horizontal
    // gravity no longer has a say.
    box->setLayoutType(Layout::Type::Horizontal);
    step();
    EXPECT_EQ(second->getPosition(), Vec2(12, 75));
}

TEST_F(LayoutTest, RelativeWidgetsWaitForTheirSiblingButNotInACircle) {
    using enum RelativeLayoutParameter::Align;
    Layout* box = add<RelativeBox>(&scene(), {0, 0, 100, 100});
    // The start at 7, 7 matches none of the computed places, so a widget still found there was
    // left unplaced.
    const auto place = [box](RelativeLayoutParameter::Align align, const char* name, const char* sibling) {
        Widget* widget = add(box, {7, 7, 10, 10});
        auto* parameter = static_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
        parameter->setAlign(align);
        parameter->setRelativeName(name);
        parameter->setRelativeToWidgetName(sibling);
        parameter->setMargin({1, 2, 3, 4});
        return widget;
    };
    // The order is deliberate: c needs b and b needs a, yet c is added first. From a at 45, 45, b
    // gets x 45 + 10 + 1 = 56 and y 55 - 2 - 10 = 43, then c gets x 66 - 3 - 10 = 53 and y 43 - 2
    // - 10 = 31. The widget that refers to itself keeps 7, 7, and the one with an unknown sibling
    // ends at its left and bottom margins.
    const std::pair<Widget*, Vec2> expected[] = {
        {place(BelowRight, "c", "b"), {53, 31}}, {place(RightOfTop, "b", "a"), {56, 43}},
        {place(Center, "a", ""), {45, 45}},      {place(LeftOfCenter, "", "a"), {32, 45}},
        {place(AboveCenter, "", "a"), {45, 59}}, {place(BottomRight, "", ""), {87, 4}},
        {place(AboveLeft, "x", "x"), {7, 7}},    {place(AboveLeft, "", "nobody"), {1, 4}},
    };
    step();
    for (const auto& [widget, position] : expected) {
        EXPECT_EQ(widget->getPosition(), position);
    }
}

// The inner layout spans y 10 to 110 and starts 50 to the right of the outer one, which spans y 30
// to 130. Their overlap is 50 by 80, and the oversized red child would show any clip that is too
// wide.
TEST_F(LayoutTest, ClipsOfBothKindsNestAndFollowTheirLayouts) {
    Layout* outer = add<Layout>(&scene(), {0, 0, 100, 100});
    Layout* inner = add<Layout>(outer, {50, -20, 100, 100});
    Layout* paint = add<Layout>(inner, {-500, -500, 1000, 1000});
    paint->setBackGroundColor(Color3B::RED);
    paint->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    outer->setClippingEnabled(true);
    inner->setClippingEnabled(true);
    // The two bits of kinds select the clipping types of outer and inner, which covers all four
    // pairings. The x shift of 10 per round would expose a clip kept from the round before.
    for (const int kinds : {0, 1, 2, 3}) {
        const float x = 10 * kinds;
        outer->setClippingType(Layout::ClippingType(kinds / 2));
        inner->setClippingType(Layout::ClippingType(kinds % 2));
        outer->setPosition(x, 30);
        const test::Frame frame = drawFrame();
        EXPECT_EQ(frame.drawnBounds(), Rect(x + 50, 30, 50, 80)) << kinds;
        EXPECT_EQ(frame.count(Color4B::RED), 50 * 80) << kinds;
    }
}

TEST_F(LayoutTest, ClipsOfBothKindsGoWhereTheCameraShowsTheLayout) {
    Layout* layout = add<Layout>(&scene(), {0, 30, 100, 100});
    Layout* paint = add<Layout>(layout, {-500, -500, 1000, 1000});
    paint->setBackGroundColor(Color3B::RED);
    paint->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    layout->setClippingEnabled(true);
    Camera* camera = scene().getDefaultCamera();
    // Moving the camera 100 to the left shows the layout 100 further right, so a clip taken from
    // the layout's scene position alone would cut in the wrong place.
    camera->setPositionX(camera->getPositionX() - 100);
    for (const auto kind : {Layout::ClippingType::Stencil, Layout::ClippingType::Scissor}) {
        layout->setClippingType(kind);
        EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 30, 100, 100)) << static_cast<int>(kind);
    }
}

TEST_F(LayoutTest, AGradientReplacesTheColourAndFollowsTheSize) {
    Layout* layout = add<Layout>(&scene(), {0, 0, 10, 10});
    layout->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    layout->setBackGroundColor(Color3B::RED, Color3B::BLUE);
    layout->setBackGroundColorType(Layout::BackGroundColorType::Gradient);
    // The size changes after the gradient is set up, so red at the top row and blue at the bottom
    // row show that the gradient was stretched as well.
    layout->setContentSize({100, 100});
    const test::Frame frame = drawFrame();
    EXPECT_TRUE(test::isNear(frame.at(50, 99), Color4B::RED, 5));
    EXPECT_TRUE(test::isNear(frame.at(50, 0), Color4B::BLUE, 5));
    // A count of one means that the solid background was removed, not covered.
    EXPECT_EQ(layout->getProtectedChildren().size(), 1u);
}

// From first, right skips the disabled widget and lands on top, the first entry of the column.
// From bottom there is nothing further right, so the focus stays until looping sends it round to
// first.
TEST_F(FocusTest, ThePadSkipsDisabledWidgetsEntersTheNextColumnAndWrapsWhenAsked) {
    Layout* row = add<HBox>(&scene(), {0, 0, 200, 100});
    Widget* first = add(row, {0, 0, 20, 20});
    add(row, {0, 0, 20, 20})->setFocusEnabled(false);
    Layout* column = add<VBox>(row, {0, 0, 20, 100});
    Widget* top = add(column, {0, 0, 20, 20});
    Widget* bottom = add(column, {0, 0, 20, 20});
    step();
    first->requestFocus();
    Widget::enableDpadNavigation(true);
    // Sends a key release, not a press, and returns the widget that is focused afterwards.
    const auto release = [this](EventKeyboard::KeyCode key) {
        EventKeyboard event(key, false);
        dispatcher().dispatchEvent(&event);
        return Widget::getCurrentFocusedWidget();
    };
    EXPECT_EQ(release(EventKeyboard::KeyCode::DpadRight), top);
    EXPECT_EQ(release(EventKeyboard::KeyCode::DpadDown), bottom);
    EXPECT_EQ(release(EventKeyboard::KeyCode::DpadRight), bottom);
    row->setLoopFocus(true);
    EXPECT_EQ(release(EventKeyboard::KeyCode::DpadRight), first);
    EXPECT_FALSE(bottom->isFocused());
    // Removing the row takes the focused widget with it, so the next key must find no focus.
    row->removeFromParent();
    step();
    EXPECT_EQ(release(EventKeyboard::KeyCode::DpadRight), nullptr);
}

// Each container lacks a widget to focus: one holds a disabled widget and a plain node, one an
// empty layout, one nothing. Every search must return and leave the focus where it was.
TEST_F(FocusTest, SearchesWithNothingToFindEnd) {
    Widget* focused = add(&scene(), {});
    focused->requestFocus();
    Layout* disabled = add<HBox>(&scene(), {});
    Widget* start = add(disabled, {});
    start->setFocusEnabled(false);
    disabled->addChild(Node::create());
    Layout* hollow = add<HBox>(&scene(), {});
    add<Layout>(hollow, {});
    for (Layout* layout : std::initializer_list<Layout*>{disabled, hollow, add<ScrollView>(&scene(), {})}) {
        layout->findNextFocusedWidget(Right, layout);
        EXPECT_EQ(Widget::getCurrentFocusedWidget(), focused);
    }
}

}  // namespace
}  // namespace engine::ui
