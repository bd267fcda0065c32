/*
 * Checks how widgets route touches, size by percent, clone, get created by name and lay out, plus
 * cutting of UTF-8 strings. The listeners installed by listenTo append letters to the shared
 * string `touches`, which the touch tests compare. takeTouches also empties it, so a later check
 * in the same test sees just the newer events.
 */
#include "tests/ui/WidgetTest.h"

#include "engine/foundation/ObjectFactory.h"
#include "engine/ui/Helper.h"
#include "engine/ui/WidgetTypes.h"
#include "engine/ui/layouts/UILayoutComponent.h"

namespace engine::ui {
namespace {

TEST_F(WidgetTest, OnlyATouchLiftedInsideClicks) {
    listenTo(add(&scene(), {10, 10, 50, 50}));
    // The far corner still counts as inside: 10 + 50 = 60.
    tap({60, 60});
    EXPECT_EQ(takeTouches(), "be!");
    drag({20, 20}, {200, 20}, 2);
    EXPECT_EQ(takeTouches(), "bmmc");
    touchDown({20, 20});
    touchCancel({20, 20});
    EXPECT_EQ(takeTouches(), "bc");
}

TEST_F(WidgetTest, AncestorsThatClipOrAreDisabledKeepTouchesAway) {
    Layout* outer = add<Layout>(&scene(), {0, 0, 50, 100});
    Layout* inner = add<Layout>(outer, {0, 0, 100, 50});
    listenTo(add(inner, {0, 0, 100, 100}));
    outer->setClippingEnabled(true);
    inner->setClippingEnabled(true);
    // (75, 25) is in `inner` but outside `outer`, and (25, 75) is the other way round, so each
    // clip is tested alone.
    tap({75, 25});
    tap({25, 75});
    outer->setEnabled(false);
    tap({25, 25});
    EXPECT_EQ(takeTouches(), "");
    outer->setEnabled(true);
    tap({25, 25});
    EXPECT_EQ(takeTouches(), "be!");
}

TEST_F(WidgetTest, ACallbackMayRemoveItsWidgetAndReplaceItself) {
    const WeakRef<Widget> widget = listenTo(add(&scene(), {0, 0, 50, 50}));
    // Replaces the letter listener but not the click one, hence the final `!`. The callback still
    // uses its captured `this` after dropping itself, so it must outlive its own removal.
    widget->addTouchEventListener([this, widget](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::Ended) return;
        widget->addTouchEventListener(nullptr);
        widget->removeFromParent();
        touches += 'x';
    });
    step();
    tap({20, 20});
    step();
    EXPECT_EQ(touches, "x!");
    EXPECT_EQ(widget.get(), nullptr);
}

TEST_F(WidgetTest, PercentsApplyOnEnteringAndFollowTheParent) {
    Layout* parent = add<Layout>(nullptr, {0, 0, 200, 100});
    Widget* child = add(parent, {});
    child->setSizeType(Widget::SizeType::Percent);
    child->setSizePercent({0.5f, 0.25f});
    child->setPositionType(Widget::PositionType::Percent);
    child->setPositionPercent({0.25f, 0.5f});
    scene().addChild(parent);
    // 200 * 0.25 and 100 * 0.5 give the position, 200 * 0.5 and 100 * 0.25 the size.
    EXPECT_EQ(child->getBoundingBox(), Rect(50, 50, 100, 25));
    parent->setContentSize({400, 200});
    EXPECT_EQ(child->getBoundingBox(), Rect(100, 100, 200, 50));
}

TEST_F(WidgetTest, ACloneHasItsOwnListenerAndChildrenAndKeepsTheFlip) {
    Widget* model = listenTo(add(nullptr, {50, 0, 25, 25}));
    model->setScale(2);
    model->setFlippedX(true);
    Widget* child = add(model, {});
    child->setName("icon");
    model->addChild(Node::create());

    Widget* copy = model->clone();
    scene().addChild(copy);
    // Only the copy is in the scene. Flipped about its anchor at x = 50 and doubled to 50 points,
    // it covers x from 0 to 50.
    tap({10, 40});
    EXPECT_EQ(touches, "be!");
    EXPECT_EQ(copy->getScaleX(), 2);
    // The plain Node is not cloned.
    EXPECT_EQ(copy->getChildrenCount(), 1u);
    EXPECT_THAT(Helper::seekWidgetByName(copy, "icon"), testing::AllOf(testing::NotNull(), testing::Ne(child)));
}

TEST_F(WidgetTest, EditorFilesCreateContainersByName) {
    registerWidgetTypes();
    for (const char* name : {"Layout", "ScrollView", "ListView", "PageView"}) {
        const auto* widget = dynamic_cast<Widget*>(ObjectFactory::getInstance()->createObject(name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->getDescription(), name);
    }
}

TEST_F(WidgetTest, ALayoutComponentPlacesAPlainNodeFromACorner) {
    Layout* parent = add<Layout>(&scene(), {0, 0, 200, 100});
    Node* node = Node::create();
    UILayoutComponent* placement = UILayoutComponent::create();
    placement->setReferenceCorner(UILayoutComponent::Corner::TopRight);
    placement->setRelativePosition({10, 20});
    node->addComponent(placement);
    parent->addChild(node);
    Helper::doLayout(parent);
    // Measured inwards from the corner (200, 100): 200 - 10 and 100 - 20.
    EXPECT_EQ(node->getPosition(), Vec2(190, 80));
}

TEST(WidgetHelperTest, SubstringsCountCharacters) {
    EXPECT_EQ(Helper::getSubStringOfUTF8String("aé中😀b", 1, 2), "é中");
    EXPECT_EQ(Helper::getSubStringOfUTF8String("aé中😀b", 3, std::string::npos), "😀b");
    EXPECT_EQ(Helper::getSubStringOfUTF8String("aé中😀b", 5, 1), "");
    EXPECT_EQ(Helper::getSubStringOfUTF8String("ab", 1, 0), "");
    // A stray continuation byte empties the result even though the requested character precedes
    // it.
    EXPECT_EQ(Helper::getSubStringOfUTF8String("ab\x80", 0, 1), "");
}

}  // namespace
}  // namespace engine::ui
