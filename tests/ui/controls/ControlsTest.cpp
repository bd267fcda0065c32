#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextField.h"
#include "tests/scene/SceneTest.h"
#include "tests/ui/WidgetTest.h"

namespace engine::ui {
namespace {

constexpr auto kFrame = TextureType::SpriteFrame;
constexpr Color4B R = Color4B::RED, G = Color4B::GREEN, B = Color4B::BLUE, W = Color4B::WHITE;

struct Textures : test::SceneTest {
    using SceneTest::blocks;
};

/// Has the frame "panel": 30 points square, blue with a red top-left and a green top-right corner.
class ControlsTest : public WidgetTest {
protected:
    ControlsTest() {
        Texture2D* texture = Textures::blocks({{R, B, G}, {B, B, B}, {B, B, B}});
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, {0, 0, 30, 30}),
                                                        "panel");
    }
};

TEST_F(ControlsTest, SlicedBackgroundKeepsItsCorners) {
    auto* layout = add<Layout>(&scene(), {0, 0, 100, 50});
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImage("panel", kFrame);
    const test::Frame frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(), Rect(0, 0, 100, 50));
    EXPECT_EQ(frame.count(R), 100);
    EXPECT_EQ(frame.at(95, 45), G);
}

TEST_F(ControlsTest, TrimmedRotatedFrameLooksTheSameSlicedAndPlain) {
    Texture2D* sheet = Textures::blocks({{W, W, W, W}, {W, R, G, W}, {W, B, R, W}, {W, W, W, W}});
    auto* node = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(sheet, {10, 10, 20, 20}, true, {5, 5}, {30, 30}));
    node->setPosition(50, 50);
    scene().addChild(node);
    const test::Frame sliced = drawFrame();
    EXPECT_EQ(sliced.count(R), 200);
    node->setScale9Enabled(false);
    EXPECT_TRUE(drawFrame() == sliced);
}

TEST_F(ControlsTest, ButtonZoomsWhilePressed) {
    auto* button = add<Button>(&scene(), {50, 50, 60, 60});
    button->loadTextureNormal("panel", kFrame);
    step();
    touchDown({80, 80});
    EXPECT_GT(drawFrame().drawnBounds().size.width, 61);
    touchUp({80, 80});
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(50, 50, 60, 60));
}

TEST_F(ControlsTest, CheckBoxTogglesAfterAClickThatRemovedIt) {
    auto* box = add<CheckBox>(&scene(), {0, 0, 30, 30});
    box->addClickEventListener([box](Ref*) { box->removeFromParent(); });
    box->addEventListener([this](Ref*, CheckBox::EventType type) { touches += "su"[int(type)]; });
    step();
    tap({5, 5});
    EXPECT_EQ(touches, "s");
}

TEST_F(ControlsTest, SliderFollowsOnlyItsBall) {
    auto* slider = add<Slider>(&scene(), {50, 50, 200, 20});
    slider->loadSlidBallTextureNormal("panel", kFrame);
    step();
    tap({200, 60});
    EXPECT_EQ(slider->getPercent(), 0);
    drag({50, 60}, {151, 60});
    EXPECT_EQ(slider->getPercent(), 50);
}

TEST_F(ControlsTest, LoadingBarKeepsItsPercentAcrossALoad) {
    auto* bar = add<LoadingBar>(&scene(), {0, 0, 120, 30});
    bar->setPercent(50);
    bar->loadTexture("panel", kFrame);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(0, 0, 60, 30));
    bar->setDirection(LoadingBar::Direction::Right);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(60, 0, 60, 30));
}

TEST_F(ControlsTest, TextGrowsWithItsString) {
    Text* text = Text::create("ab", "sans", 20);
    const float width = text->getContentSize().width;
    text->setString("abab");
    EXPECT_GT(text->getContentSize().width, width);
}

TEST_F(ControlsTest, TextFieldLimitsAndMasksTypedText) {
    auto* field = add<TextField>(&scene(), {0, 0, 100, 30});
    field->setPasswordEnabled(true);
    field->setMaxLengthEnabled(true);
    field->setMaxLength(2);
    field->addEventListener([this](Ref*, TextField::EventType type) { touches += "adib"[int(type)]; });
    tap({5, 5});
    typeText("éàb");
    step();
    EXPECT_EQ(touches, "ai");
    EXPECT_EQ(field->getString(), "éà");
    EXPECT_EQ(static_cast<Label*>(field->getVirtualRenderer())->Label::getString(), "**");
}

}  // namespace
}  // namespace engine::ui
