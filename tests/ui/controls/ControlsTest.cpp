/*
 * Draws controls in a scene and checks pixels, bounds and state, after simulated touches and
 * typing where needed. Many tests use the frame "panel", which the fixture registers before each
 * test; its coloured corners show whether a control was sliced or stretched whole. The clone check
 * swaps a drawn control for its clone and compares the two frames. It empties the scene at the
 * end, so a control passed to it must not be used afterwards.
 */
#include <SDL.h>

#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/ui/controls/Button.h"
#include "engine/ui/controls/CheckBox.h"
#include "engine/ui/controls/ImageView.h"
#include "engine/ui/controls/LoadingBar.h"
#include "engine/ui/controls/Slider.h"
#include "engine/ui/text/EditBox.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextAtlas.h"
#include "engine/ui/text/TextBMFont.h"
#include "engine/ui/text/TextField.h"
#include "tests/scene/SceneTest.h"
#include "tests/ui/WidgetTest.h"

namespace engine::ui {
namespace {

constexpr auto kFrame = TextureType::SpriteFrame;
constexpr Color4B R = Color4B::RED, G = Color4B::GREEN, B = Color4B::BLUE, W = Color4B::WHITE;

// Republishes the inherited `blocks` with public access, so that ControlsTest can call it without
// deriving from SceneTest.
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

    /// "digits.png" and "digits.fnt": the digit 0 is a red square of 10 points, and 1 a green one.
    void writeDigits() {
        std::vector<Color4B> pixels;
        for (int i = 0; i < 200; ++i) {
            pixels.push_back(i % 20 < 10 ? R : G);
        }
        // Passes the colours as plain bytes from the first `r`, which relies on Color4B being four
        // bytes without padding.
        const std::vector<uint8_t> png = encodePng(&pixels[0].r, 20, 10, true);
        writeFile("digits.png", std::string(png.begin(), png.end()));
        writeFile("digits.fnt",
                  "common lineHeight=10 base=10 scaleW=20 scaleH=10 pages=1\n"
                  "page id=0 file=\"digits.png\"\n"
                  "char id=48 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n"
                  "char id=49 x=10 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=10\n");
    }

    void expectCloneLooksAlike(Widget* model) {
        const test::Frame original = drawFrame();
        // Two blank frames would compare equal, so the model must have drawn something.
        EXPECT_NE(original.drawnBounds(), Rect::ZERO) << model->getDescription();
        Widget* clone = model->clone();
        scene().addChild(clone);
        // Removed only after cloning, since the scene may hold the last reference to the model.
        model->removeFromParent();
        EXPECT_TRUE(drawFrame() == original) << clone->getDescription();
        scene().removeAllChildren();
    }
};

TEST_F(ControlsTest, SlicedBackgroundKeepsItsCorners) {
    auto* layout = add<Layout>(&scene(), {0, 0, 100, 50});
    layout->setBackGroundImageScale9Enabled(true);
    layout->setBackGroundImage("panel", kFrame);
    const test::Frame frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(), Rect(0, 0, 100, 50));
    // An unstretched corner is 10 * 10 = 100 pixels. (95, 45) falls in the top-right one, which
    // spans x 90 to 100 and y 40 to 50.
    EXPECT_EQ(frame.count(R), 100);
    EXPECT_EQ(frame.at(95, 45), G);
}

TEST_F(ControlsTest, TrimmedRotatedFrameLooksTheSameSlicedAndPlain) {
    Texture2D* sheet = Textures::blocks({{W, W, W, W}, {W, R, G, W}, {W, B, R, W}, {W, W, W, W}});
    // The rectangle leaves out the sheet's white border and takes the inner 20 points, where two
    // blocks are red: 2 * 100 pixels. Nothing is stretched, so slicing must not change the
    // picture.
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
    // Runs before the toggle is reported, so the box must survive its own removal long enough to
    // send `s`.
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
    // Hits the bar but not the ball, which rests at the left end at 0 percent.
    tap({200, 60});
    EXPECT_EQ(slider->getPercent(), 0);
    // (151 - 50) / 200 is 50.5 percent, reported as the whole number 50.
    drag({50, 60}, {151, 60});
    EXPECT_EQ(slider->getPercent(), 50);
}

TEST_F(ControlsTest, LoadingBarKeepsItsPercentAcrossALoad) {
    auto* bar = add<LoadingBar>(&scene(), {0, 0, 120, 30});
    // Set before the texture is loaded, and loading must not reset it: 120 * 0.5 = 60 points are
    // drawn.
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
    // The qualified call bypasses any override and reads what the label displays: one star per
    // character, not per byte, as é and à take two bytes each.
    EXPECT_EQ(static_cast<Label*>(field->getVirtualRenderer())->Label::getString(), "**");
}

TEST_F(ControlsTest, ImageViewScalesWholeOrKeepsItsCorners) {
    auto* image = add<ImageView>(&scene(), {0, 0, 90, 90});
    image->loadTexture("panel", kFrame);
    // Stretched whole, the red block is 30 points square and covers (20, 70); sliced, it shrinks
    // to 10.
    EXPECT_EQ(drawFrame().at(20, 70), R);
    image->setScale9Enabled(true);
    const test::Frame sliced = drawFrame();
    EXPECT_EQ(sliced.drawnBounds(), Rect(0, 0, 90, 90));
    EXPECT_EQ(sliced.count(R), 100);
    expectCloneLooksAlike(image);
}

TEST_F(ControlsTest, SlicedControlsKeepTheirCornersAndSoDoTheirClones) {
    // `width` is the drawn width expected of a 200 point widget: 200, or 100 for the bar at 50
    // percent. The 1 by 1 sizes given below are replaced here.
    const auto check = [this](SlicedWidget* widget, float width) {
        widget->setScale9Enabled(true);
        widget->setContentSize({200, 60});
        const test::Frame frame = drawFrame();
        EXPECT_EQ(frame.count(R), 100) << widget->getDescription();
        EXPECT_EQ(frame.drawnBounds().size.width, width) << widget->getDescription();
        expectCloneLooksAlike(widget);
    };
    auto* button = add<Button>(&scene(), {50, 50, 1, 1});
    button->loadTextureNormal("panel", kFrame);
    button->setTitleText("Go");
    button->setTitleFontName("serif");
    button->setTitleFontSize(18);
    check(button, 200);

    auto* bar = add<LoadingBar>(&scene(), {50, 50, 1, 1});
    bar->loadTexture("panel", kFrame);
    bar->setPercent(50);
    check(bar, 100);

    auto* slider = add<Slider>(&scene(), {50, 50, 1, 1});
    slider->loadBarTexture("panel", kFrame);
    check(slider, 200);
}

TEST_F(ControlsTest, BitmapTextsShowTheirCellsAndClone) {
    writeDigits();
    const auto check = [this](Widget* text) {
        // Centred on (115, 105), the 30 by 10 text starts at (100, 100), so the samples hit the
        // middle of the first and third cells, 1 and 0.
        text->setPosition(Vec2(115, 105));
        scene().addChild(text);
        const test::Frame frame = drawFrame();
        EXPECT_EQ(text->getContentSize(), Size(30, 10)) << text->getDescription();
        EXPECT_EQ(frame.at(105, 105), G) << text->getDescription();
        EXPECT_EQ(frame.at(125, 105), R) << text->getDescription();
        expectCloneLooksAlike(text);
    };
    check(TextAtlas::create("110", "digits.png", 10, 10, "0"));

    TextBMFont* text = TextBMFont::create();
    // Set before the font, so loading the file must lay out text that is already there.
    text->setString("110");
    text->setFntFile("digits.fnt");
    check(text);
}

TEST_F(ControlsTest, EditBoxDrawsWhatIsTypedIntoTheWindowWithinItsMargins) {
    EditBox* box = EditBox::create({100, 30}, nullptr);
    box->setPosition(Vec2(150, 100));
    scene().addChild(box);
    tap({150, 100});
    // The box spans x 100 to 200 and y 85 to 115; the caret stands 5 points in from the left.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(105, 90, 2, 20)) << "the caret";

    SDL_Event typed{
        .text = {.type = SDL_TEXTINPUT, .timestamp = 0, .windowID = 0, .text = "far too long for this box!"}};
    SDL_PushEvent(&typed);
    step();
    pressBackspace();
    EXPECT_EQ(box->getText(), "far too long for this box");
    // The text is wider than the box, so it scrolls and leaves the 2 point caret at the right
    // margin, x 193 to 195.
    EXPECT_EQ(drawFrame().at(194, 100), W) << "the caret stays in view";

    typeText("\n");
    const Rect drawn = drawFrame().drawnBounds();
    EXPECT_GE(drawn.getMinX(), 105);
    EXPECT_LE(drawn.getMaxX(), 195);
}

TEST_F(ControlsTest, SecureEditBoxShowsADotForEachByte) {
    EditBox* box = EditBox::create({200, 30}, nullptr);
    box->setPosition(Vec2(150, 100));
    scene().addChild(box);
    box->setText("●●●●●");
    const test::Frame dots = drawFrame();
    box->setInputFlag(EditBox::InputFlag::Password);
    // 1 + 3 + 1 = 5 bytes, so five dots, matching the unmasked reference frame.
    box->setText("a€b");
    EXPECT_TRUE(drawFrame() == dots);
}

}  // namespace
}  // namespace engine::ui
