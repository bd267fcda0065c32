/*
 * Drives scroll, list and page views with simulated touches and checks where their content comes
 * to rest and which events they raise. Listeners write into members of the fixture, which the
 * tests compare or reset between gestures. Scroll positions are those of the inner container: 1150
 * of content in a view of 150 gives a range from -1000, where the top shows, to 0, where the
 * bottom shows.
 */
#include "engine/ui/scrolling/ListView.h"
#include "engine/ui/scrolling/PageView.h"
#include "tests/ui/WidgetTest.h"

namespace engine::ui {
namespace {

using testing::ElementsAre;
using enum ScrollView::EventType;

class ScrollingTest : public WidgetTest {
protected:
    /// A view of 150 by 150 on content of 1150 by 1150.
    ScrollView* addScrollView(ScrollView::Direction direction = ScrollView::Direction::Vertical) {
        ScrollView* view = add<ScrollView>(&scene(), {0, 0, 150, 150});
        view->setDirection(direction);
        view->setInnerContainerSize({1150, 1150});
        view->addEventListener([this](Ref*, ScrollView::EventType type) {
            // Scrolling events are left out, so that edges holds only arrivals and bounces, in
            // order.
            if (type != Scrolling) edges.push_back(type);
        });
        step();
        return view;
    }

    PageView* addPageView() {
        PageView* view = add<PageView>(&scene(), {0, 0, 200, 150});
        for (int i = 0; i < 3; ++i) {
            view->addPage(Layout::create());
        }
        view->addEventListener([this](Ref*, PageView::EventType) { ++turns; });
        step();
        return view;
    }

    static Vec2 offset(const ScrollView* view) { return view->getInnerContainer()->getPosition(); }

    std::vector<ScrollView::EventType> edges;
    int turns = 0;
};

// The drag moves the content by its 120, from -1000 to -880. The fling then adds 500 and no more,
// ending at -380.
TEST_F(ScrollingTest, AFlingCoastsAtNoMoreThanTheTopSpeed) {
    ScrollView* view = addScrollView();
    drag({50, 10}, {50, 130});
    EXPECT_NEAR(offset(view).y, -880, 0.01);
    advance(1.2f);
    EXPECT_NEAR(offset(view).y, -380, 0.5);
}

// Beyond the edge the content follows at half the distance: a pull of 100 moves it from -1000 to
// -1050. It is back at -1000 within 0.25 s.
TEST_F(ScrollingTest, ContentPulledPastAnEdgeSpringsBack) {
    ScrollView* view = addScrollView();
    view->setBounceEnabled(true);
    drag({50, 140}, {50, 40}, 1);
    EXPECT_NEAR(offset(view).y, -1050, 0.01);
    advance(0.25f);
    EXPECT_NEAR(offset(view).y, -1000, 0.01);
    EXPECT_THAT(edges, ElementsAre(ScrolledToTop, ScrolledToTop, BouncedTop));
}

TEST_F(ScrollingTest, TimedScrollsArriveHoweverShortAndThenStop) {
    ScrollView* view = addScrollView(ScrollView::Direction::Both);
    for (const float time : {0.0f, 0.001f, 0.11f}) {
        for (const bool attenuated : {false, true}) {
            view->jumpToTopLeft();
            // A quarter and a half of the range of 1000 give -250 and -500. The 0.15 s that follow
            // are longer than each of the tested times.
            view->scrollToPercentBothDirection({25, 50}, time, attenuated);
            advance(0.15f);
            EXPECT_LT(offset(view).distance({-250, -500}), 0.01) << time << attenuated;
        }
    }
    view->jumpToTopLeft();
    // The content is already at its target with a full second to go, so the listener below fails
    // the test on any further event.
    view->scrollToTopLeft(1, false);
    view->addEventListener([](Ref*, ScrollView::EventType) { ADD_FAILURE() << "still scrolling"; });
    step();
}

// The index -5 puts the item of height 40 in front, and adding item 0 again is ignored. That
// leaves 40, 50 and 60 with two gaps of 10, or 170 in all, and item 1 at y 100 - 40 - 10 - 50 = 0.
TEST_F(ScrollingTest, AListSizesItsContentAndTellsTapsFromDrags) {
    ListView* list = add<ListView>(&scene(), {0, 0, 100, 100});
    list->setItemsMargin(10);
    list->pushBackCustomItem(add(nullptr, {0, 0, 100, 60}));
    list->insertCustomItem(add(nullptr, {0, 0, 100, 40}), -5);
    list->insertCustomItem(add(nullptr, {0, 0, 100, 50}), 1);
    list->pushBackCustomItem(list->getItem(0));
    listenTo(add(list->getItem(1), {0, 0, 100, 50}));
    // The type serves as an index into two characters, so this relies on the list raising only
    // types 0 and 1. They mix with the child's letters in one string, which shows their relative
    // order.
    list->addEventListener([this](Ref*, ListView::EventType type) { touches += "<>"[int(type)]; });
    step();
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 170));
    EXPECT_EQ(list->getItem(1)->getWorldPosition(), Vec2(0, 0));

    drag({50, 20}, {50, 24}, 1);
    EXPECT_EQ(takeTouches(), "<bm>e!");
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    drag({50, 20}, {50, 40}, 1);
    EXPECT_EQ(takeTouches(), "<bmc");
    // The top is at 100 - 170 = -70, so -50 is the drag of 20 alone; the earlier one of 4 left no
    // offset.
    EXPECT_NEAR(offset(list).y, -50, 0.01);
    EXPECT_EQ(static_cast<ListView*>(list->clone())->getItems().size(), 3u);
}

TEST_F(ScrollingTest, PagesTurnPastHalfTheWidthAndStopAtTheEnds) {
    PageView* view = addPageView();
    // Each swipe starts from the page the previous one left. With pages 200 wide, -99 falls back
    // and -101 turns; the first swipe and the second -120 run against the ends.
    const std::pair<float, int> swipes[] = {{120, 0}, {-99, 0}, {-101, 1}, {-120, 2}, {-120, 2}, {120, 1}};
    for (const auto& [distance, page] : swipes) {
        const float x = distance < 0 ? 190 : 10;
        drag({x, 50}, {x + distance, 50});
        advance(0.25f);
        EXPECT_EQ(view->getCurPageIndex(), page) << distance;
        EXPECT_NEAR(view->getPage(page)->getPositionX(), 0, 0.01);
        // One event is expected per swipe, even if the page stays the same. The exchange resets
        // the count for the next swipe.
        EXPECT_EQ(std::exchange(turns, 0), 1);
    }
}

// The nested view covers the page and receives the touch, yet the page must follow by 50 and,
// after the cancel, return to 0.
TEST_F(ScrollingTest, ACancelledTouchOnANestedViewLetsThePageSnapBack) {
    PageView* view = addPageView();
    add<ScrollView>(view->getPage(0), {0, 0, 200, 150});
    touchDown({150, 50});
    touchMove({100, 50});
    EXPECT_NEAR(view->getPage(0)->getPositionX(), -50, 0.01);
    touchCancel({100, 50});
    advance(0.25f);
    EXPECT_NEAR(view->getPage(0)->getPositionX(), 0, 0.01);
}

TEST_F(ScrollingTest, PagesMayGoInTheMiddleOfADrag) {
    PageView* view = addPageView();
    view->scrollToPage(2);
    advance(0.25f);
    touchDown({50, 50});
    // The page under the finger goes while the touch is down. The rest of the drag must work with
    // the two that remain and settle on index 1.
    view->removePageAtIndex(2);
    touchMove({20, 50});
    touchUp({20, 50});
    step();
    EXPECT_EQ(view->getCurPageIndex(), 1);
    EXPECT_EQ(view->getPage(1)->getPositionX(), 0);
}

// The widgets are constructed without their init step, then given NaN and negative values. Getting
// through the calls and a frame with nothing drawn is the whole check.
TEST_F(ScrollingTest, ViewsThatWereNeverInitialisedAreHarmless) {
    ListView* list = makeAutoreleased<ListView>();
    scene().addChild(list);
    scene().addChild(makeAutoreleased<PageView>());
    list->pushBackCustomItem(makeAutoreleased<Widget>());
    list->setContentSize({NAN, -1});
    list->scrollToBottom(NAN, true);
    drag({0, 0}, {20, 20});
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

}  // namespace
}  // namespace engine::ui
