/*
 * Drives label, font, sprite, image and toggle items through pressing, disabling and activation,
 * and judges them mostly by what is drawn. Each item is put in a menu of its own in the middle of
 * the window, where a single pixel tells which face is showing. Much of it concerns upkeep: faces
 * replaced or removed behind the item's back, and actions or camera masks on sub-items that are
 * not on screen.
 */
#include "engine/actions/MoveActions.h"
#include "engine/menus/Menu.h"
#include "engine/menus/MenuItemLabel.h"
#include "engine/menus/MenuItemSprite.h"
#include "engine/menus/MenuItemToggle.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scene/Camera.h"
#include "engine/text/Label.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

class MenuItemTest : public SceneTest {
protected:
    static Node* face(const Color4B& color, float side = 20) { return box(color, {0, 0, side, side}); }

    // A template so that the caller gets its own item type back for chaining. The null ends the
    // variable argument list.
    template <class Item>
    Item* show(Item* item) {
        scene().addChild(Menu::create(item, nullptr));
        return item;
    }

    Color4B colorShown() { return drawFrame().at(240, 160); }
};

TEST_F(MenuItemTest, ALabelZoomsFromItsRestingScaleHoweverOftenItIsPressed) {
    MenuItemLabel* item = show(MenuItemLabel::create(face(Color4B::WHITE)));
    item->setScale(2);
    item->selected();
    advance(0.05f);
    item->unselected();
    // Pressed again halfway through the zoom back. If the current scale were taken for the resting
    // one, the item would end up larger than 2 * 1.2 = 2.4.
    item->selected();
    advance(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 2.4f);
    item->unselected();
    advance(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 2);

    float scaleInCallback = 0;
    item->setCallback([&](Ref*) { scaleInCallback = item->getScale(); });
    item->selected();
    advance(0.05f);
    // Still zooming at this point: the scale has to be reset and the action stopped before the
    // callback runs.
    item->activate();
    EXPECT_EQ(scaleInCallback, 2);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
}

TEST_F(MenuItemTest, ADisabledLabelIsGreyAndInertAndGetsItsColourBack) {
    MenuItemLabel* item = show(MenuItemLabel::create(face(Color4B::WHITE)));
    item->setCallback([](Ref*) { ADD_FAILURE(); });
    item->setColor(Color3B::RED);
    item->setEnabled(false);
    // Disabling twice must not save the grey as the colour to go back to.
    item->setEnabled(false);
    item->selected();
    item->activate();
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(colorShown(), Color4B(126, 126, 126, 255));
    item->setEnabled(true);
    EXPECT_EQ(colorShown(), Color4B::RED);
}

TEST_F(MenuItemTest, AFontItemCopiesTheDefaultsAndFollowsTheSizeOfItsText) {
    MenuItemFont* item = show(MenuItemFont::create("Play"));
    MenuItemFont::setFontSize(48);
    EXPECT_EQ(MenuItemFont::create("Quit")->getFontSizeObj(), 48);
    // The default is static and outlives this test, so it is put back to the size that `item` was
    // made with.
    MenuItemFont::setFontSize(32);
    EXPECT_EQ(item->getFontSizeObj(), 32);
    EXPECT_EQ(item->getFontNameObj(), "Marker Felt");
    EXPECT_TRUE(drawFrame().drawnBounds().containsPoint({240, 160}));

    const Size first = item->getContentSize();
    item->setString("Play again");
    EXPECT_GT(item->getContentSize().width, first.width);
    item->setFontSizeObj(64);
    EXPECT_GT(item->getContentSize().height, first.height);
    item->setFontNameObj("monospace");
    // The cast holds because an item created from text has a Label as its face.
    EXPECT_EQ(static_cast<Label*>(item->getLabel())->getSystemFontName(), "monospace");
}

TEST_F(MenuItemTest, ItemsPutUpWithFacesThatAreGoneRepeatedOrOfAnotherKind) {
    MenuItemFont* text = show(MenuItemFont::create("Play"));
    text->setLabel(text->getLabel());
    // The scene is an ancestor of the item, so taking it as a child would form a loop. It is
    // refused and the old label stays.
    text->setLabel(&scene());
    ASSERT_EQ(text->getChildrenCount(), 1u);
    text->setLabel(face(Color4B::RED));
    // The face is now a plain box, so text and font size have nothing to act on and must leave the
    // size alone.
    text->setString("no text here");
    text->setFontSizeObj(10);
    EXPECT_EQ(text->getContentSize(), Size(20, 20));

    MenuItemSprite* images = show(MenuItemSprite::create(face(Color4B::RED), face(Color4B::GREEN)));
    images->setSelectedImage(images->getSelectedImage());
    // One node cannot serve as both images, so the selected image keeps its place under tag 2.
    images->setSelectedImage(images->getNormalImage());
    EXPECT_EQ(images->getSelectedImage(), images->getChildByTag(2));

    // Removes the faces without telling the items, whose getters must then give null and whose
    // later calls must cope without a face.
    text->removeAllChildren();
    images->removeAllChildren();
    EXPECT_EQ(text->getLabel(), nullptr);
    EXPECT_EQ(images->getNormalImage(), nullptr);
    step();
    text->setString("gone");
    tap({240, 160});
    images->setEnabled(false);
}

TEST_F(MenuItemTest, ASpriteItemShowsTheImageOfItsStateOrElseTheNormalOne) {
    MenuItemSprite* item = show(MenuItemSprite::create(face(Color4B::RED), nullptr));
    item->selected();
    EXPECT_EQ(colorShown(), Color4B::RED);
    item->setEnabled(false);
    EXPECT_EQ(colorShown(), Color4B::RED);
    item->setDisabledImage(face(Color4B::BLUE, 15));
    // The smaller image sits in the lower left corner of the 20 by 20 item, at 240 - 10 and 160 -
    // 10, and is not centred.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(230, 150, 15, 15));

    item->setEnabled(true);
    item->setSelectedImage(face(Color4B::GREEN, 50));
    // The size follows the normal image, so a larger selected one does not change it.
    EXPECT_EQ(item->getContentSize(), Size(20, 20));
    // The press made before disabling is not resumed when the item is enabled again.
    EXPECT_EQ(colorShown(), Color4B::RED);
    item->selected();
    EXPECT_EQ(colorShown(), Color4B::GREEN);
    item->unselected();
    EXPECT_EQ(colorShown(), Color4B::RED);
}

TEST_F(MenuItemTest, AnImageItemGoesWithoutWhatDoesNotLoad) {
    MenuItemImage* item = show(MenuItemImage::create("missing.png", ""));
    EXPECT_EQ(item->getChildrenCount(), 0u);
    item->setNormalSpriteFrame(SpriteFrame::createWithTexture(blocks({{Color4B::BLUE}}), Rect(0, 0, 10, 10)));
    item->setSelectedSpriteFrame(nullptr);
    // Without an image the item had nothing to take a size from; the frame gives it 10 by 10,
    // centred on its position.
    EXPECT_EQ(item->rect(), Rect(-5, -5, 10, 10));
    EXPECT_EQ(colorShown(), Color4B::BLUE);
}

TEST_F(MenuItemTest, AToggleCyclesThroughItsSubItems) {
    MenuItemToggle* toggle = show(MenuItemToggle::create());
    toggle->selected();
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedItem(), nullptr);

    MenuItem* first = MenuItemSprite::create(face(Color4B::RED), face(Color4B::WHITE));
    // The toggle is in its own list and must be skipped, which leaves red, green and, once added,
    // blue.
    toggle->setSubItems({first, MenuItemSprite::create(face(Color4B::GREEN, 40), nullptr), toggle});
    toggle->addSubItem(MenuItemSprite::create(face(Color4B::BLUE), nullptr));
    toggle->activate();
    // Three sub-items end at index 2, so this is ignored and the first one stays.
    toggle->setSelectedIndex(3);
    EXPECT_EQ(colorShown(), Color4B::RED);
    toggle->selected();
    EXPECT_EQ(colorShown(), Color4B::WHITE);

    Transcript seen;
    toggle->setCallback([&](Ref*) { seen.add(std::to_string(toggle->getSelectedIndex())); });
    // Lasts ten seconds, so it is still unfinished when the first item is hidden by the taps
    // below.
    first->runAction(MoveBy::create(10, {}));
    for (int i = 0; i < 4; ++i) {
        tap({240, 160});
    }
    EXPECT_EQ(seen.take(), "1 2 0 1");
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(220, 140, 40, 40));
    // Hiding a sub-item must not drop its actions.
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    toggle->setEnabled(false);
    // The first item is hidden at index 1 by now, so the state has to reach sub-items that are not
    // shown.
    EXPECT_FALSE(first->isEnabled());

    const WeakRef<MenuItem> hidden = first;
    toggle->removeFromParent();
    EXPECT_EQ(hidden.get(), nullptr) << "its paused action must not keep it";
}

TEST_F(MenuItemTest, EverySubItemOfAToggleTakesItsCameraMask) {
    Camera* aside = Camera::create();
    aside->setCameraFlag(2);
    aside->setPosition(-100, 0);
    scene().addChild(aside);
    MenuItemToggle* toggle = show(MenuItemToggle::create());
    toggle->setSubItems(
        {MenuItemSprite::create(face(Color4B::RED), nullptr), MenuItemSprite::create(face(Color4B::GREEN), nullptr)});
    toggle->setSelectedIndex(0);
    toggle->getParent()->setCameraMask(2);
    // Brings up the green item, which was hidden when the mask was set. The camera stands 100 to
    // the left, so the box shows at 230 + 100 = 330; without the mask it would not.
    toggle->activate();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(330, 150, 20, 20));
}

}  // namespace
}  // namespace engine::test
