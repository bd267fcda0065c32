/*
 * Touches menus and records which items are activated, then checks where the alignment methods put
 * them. Every item writes its name into a shared transcript, so an empty string means that a tap
 * activated nothing. Item positions count from the middle of the window while taps use window
 * coordinates, so most expected values need 240 and 160 added. Other cases move cameras or scenes,
 * or take items and menus away in the middle of a touch.
 */
#include "engine/menus/Menu.h"

#include "engine/scene/Camera.h"

#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

class MenuTest : public SceneTest {
protected:
    MenuTest() { scene().addChild(menu); }

    /// Writes its name down when it is activated. The position counts from the middle of the window, (240, 160).
    MenuItem* addItem(const std::string& name, const Vec2& position = {}, const Size& size = {100, 40}) {
        // The name is captured by value because the callback outlives this call.
        auto* item = makeInitialized<MenuItem>(&MenuItem::initWithCallback, [this, name](Ref*) { heard.add(name); });
        item->setContentSize(size);
        item->setPosition(position);
        menu->addChild(item);
        return item;
    }

    std::string tapped(const Vec2& point) {
        tap(point);
        return heard.take();
    }

    void expectPositions(const std::vector<Vec2>& positions) {
        // Goes by the order of the children, so positions are listed in the order in which the
        // items were added.
        for (size_t i = 0; i < positions.size(); ++i) {
            EXPECT_TRUE(isAt(menu->getChildren()[i]->getPosition(), positions[i].x, positions[i].y)) << i;
        }
    }

    // Initialized after the SceneTest base and before the constructor body, which already adds it
    // to the scene.
    Menu* menu = Menu::create();
    Transcript heard;
};

TEST_F(MenuTest, TheSelectionFollowsTheFingerAndOnlyALiftActivates) {
    MenuItem* left = addItem("left", {-100, 0});
    MenuItem* right = addItem("right", {100, 0});
    touchDown({140, 160});
    EXPECT_TRUE(left->isSelected());
    // Lands on the right item, which covers x from 290 to 390, while the first finger still holds
    // the menu.
    touchDown({340, 160}, 1);
    touchUp({340, 160}, 1);
    EXPECT_FALSE(right->isSelected()) << "a second finger is not claimed";

    touchMove({340, 160});
    EXPECT_FALSE(left->isSelected());
    EXPECT_TRUE(right->isSelected());
    touchUp({340, 160});
    EXPECT_FALSE(right->isSelected());
    EXPECT_EQ(heard.take(), "right");

    // Lifting over empty space and a cancelled touch both activate nothing; either name would turn
    // up in the transcript taken at the end.
    drag({140, 160}, {240, 300});
    touchDown({140, 160});
    touchCancel({140, 160});
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(tapped({140, 160}), "left");
}

TEST_F(MenuTest, ATouchFindsTheItemWhereTheCameraShowsIt) {
    addItem("item", {-100, -100});
    for (const auto projection : {Director::Projection::Orthographic, Director::Projection::Perspective}) {
        // Also puts the default camera back in place. Otherwise the two shifts of 100 would add up
        // and the second pass would find the item elsewhere.
        director().setProjection(projection);
        Camera* camera = scene().getDefaultCamera();
        camera->setPositionX(camera->getPositionX() + 100);
        // The item stands at (140, 60) and the camera 100 further right, so it is seen at (40,
        // 60).
        EXPECT_EQ(tapped({40, 60}), "item");
        EXPECT_EQ(tapped({140, 60}), "");
    }

    Camera* zoom = Camera::createOrthographic(240, 160, -1, 1);
    zoom->setCameraFlag(2);
    scene().addChild(zoom);
    menu->setCameraMask(2);
    // This camera spreads 240 by 160 points over the window, doubling everything: (140, 60) is
    // seen at (280, 120).
    EXPECT_EQ(tapped({280, 120}), "item");
}

TEST_F(MenuTest, ATouchFindsTheItemWhereAMovedSceneShowsIt) {
    addItem("item", {-100, -100});
    scene().setPosition(50, 0);
    // The moved item covers x from 140 to 240. Ignoring the move would leave it at 90 to 190, and
    // both taps would give the opposite answer.
    EXPECT_EQ(tapped({220, 60}), "item");
    EXPECT_EQ(tapped({100, 60}), "");
    scene().getDefaultCamera()->setPositionX(100);
    EXPECT_EQ(tapped({120, 60}), "item");
    EXPECT_EQ(tapped({20, 60}), "");
}

TEST_F(MenuTest, TheLastVisibleEnabledItemIsHitAndTheTouchIsSwallowed) {
    addItem("behind", {}, {480, 320});
    // Later calls of `addItem` fill this second menu, which lies above the first; the scene keeps
    // the first one alive.
    menu = Menu::create();
    scene().addChild(menu);
    MenuItem* lower = addItem("lower");
    MenuItem* upper = addItem("upper");
    // Added last and drawn on top, but it is not a menu item and so must not block the tap.
    menu->addChild(box(Color4B::RED, {-50, -50, 100, 100}));

    // The very corner of the item, 240 + 50 and 160 + 20, still counts as inside.
    EXPECT_EQ(tapped({290, 180}), "upper");
    EXPECT_EQ(tapped({295, 160}), "behind");
    upper->setScale(2);
    EXPECT_EQ(tapped({295, 160}), "upper");
    upper->setEnabled(false);
    EXPECT_EQ(tapped({240, 160}), "lower");
    menu->setEnabled(false);
    EXPECT_EQ(tapped({240, 160}), "behind");
    menu->setEnabled(true);
    lower->setVisible(false);
    // With the upper item disabled and the lower one hidden, this menu has nothing to hit and must
    // let the touch through.
    EXPECT_EQ(tapped({240, 160}), "behind");
    scene().setVisible(false);
    EXPECT_EQ(tapped({240, 160}), "");
}

TEST_F(MenuTest, ForgetsAPressedItemThatLeaves) {
    // Keeps the menu alive for the third removal, which takes it out of the scene and puts it
    // back.
    const RefPtr<Menu> held = menu;
    const std::function<void(MenuItem*)> removals[] = {
        [](MenuItem* item) { item->removeFromParent(); },
        [&](MenuItem*) { menu->removeAllChildren(); },
        [&](MenuItem* item) {
            menu->removeFromParent();
            EXPECT_FALSE(item->isSelected());
            scene().addChild(menu);
        },
    };
    for (const auto& remove : removals) {
        const RefPtr<MenuItem> item = addItem("gone");
        touchDown({240, 160});
        remove(item);
        // The press must be forgotten by now: an activation here would put "gone" in front of
        // "next".
        touchUp({240, 160});
        addItem("next");
        EXPECT_EQ(tapped({240, 160}), "next");
    }
}

TEST_F(MenuTest, ACallbackMayDestroyTheItemAndTheMenuBeforeTheScriptHearsOfTheTap) {
    ScriptDouble& script = installScript();
    const WeakRef<MenuItem> item = addItem("");
    item->setCallback([&](Ref*) {
        // Clears the very callback that is running. The lines below still use its captures, so the
        // item has to call a copy of it.
        item->setCallback(nullptr);
        menu->removeAllChildren();
        menu->removeFromParent();
        // Throws away what the script heard before this point, so the transcript shows what
        // reaches it after the native callback.
        script.heard.take();
        script.heard.add("native");
    });
    step();
    tap({240, 160});
    EXPECT_EQ(script.heard.take(), "native other");
    EXPECT_EQ(item.get(), nullptr);
}

TEST_F(MenuTest, LinesItemsUpByTheirScaledSizes) {
    addItem("a");
    addItem("b");
    menu->alignItemsHorizontally();
    // Two widths of 100 and a gap of 5 make 205, so the first centre is at -102.5 + 50 = -52.5.
    expectPositions({{-52.5, 0}, {52.5, 0}});
    MenuItem* third = addItem("c");
    menu->alignItemsVertically();
    expectPositions({{0, 45}, {0, 0}, {0, -45}});
    third->setScale(2);
    menu->alignItemsVerticallyWithPadding(10);
    // The third item counts as 80 high: 40 + 40 + 80 and two gaps of 10 make 180. From the top at
    // 90 the centres are 70, 20 and -50.
    expectPositions({{0, 70}, {0, 20}, {0, -50}});
}

TEST_F(MenuTest, LaysOutGridsInWholePointsAndRefusesCountsThatFallShort) {
    addItem("a", {}, {100, 40});
    addItem("b", {}, {61, 50.5});
    addItem("c", {}, {31, 20})->setScale(3);

    EXPECT_TRUE(menu->alignItemsInColumnsWithArray({Value(2), Value(1)}));
    // Two items split the width of 480 into three parts of 160, hence -80 and 80. The row heights,
    // 50.5 cut to 50 and 20, with a gap of 5 make 75, and half of that is cut to 37. So the tops
    // are level at 37: 37 - 20 = 17 and 37 - 25.25 = 11.75. The scale of 3 is not counted.
    expectPositions({{-80, 17}, {80, 11.75}, {0, -28}});
    EXPECT_TRUE(menu->alignItemsInColumnsWithArray({Value(2), Value(3)}));
    // A row may have more places than items are left: the third takes the first of three places,
    // at 480/4 - 240 = -120.
    expectPositions({{-80, 17}, {80, 11.75}, {-120, -28}});
    EXPECT_TRUE(menu->alignItemsInRowsWithArray({Value(2), Value(1)}));
    const std::vector<Vec2> inRows{{-20, -65}, {-20, -115}, {50, -140}};
    expectPositions(inRows);

    // For three items, these are no rows, too few places, a zero although the sum suffices, and a
    // negative count.
    for (const ValueVector& counts : {ValueVector(), {Value(2)}, {Value(0), Value(3)}, {Value(1), Value(-2)}}) {
        EXPECT_FALSE(menu->alignItemsInColumnsWithArray(counts));
        EXPECT_FALSE(menu->alignItemsInRowsWithArray(counts));
    }
    // A refusal must come before any item has been moved.
    expectPositions(inRows);
}

}  // namespace
}  // namespace engine::test
