/*
 * Checks the event targets of controls, the sliding strip inside a switch, and the conversion of
 * colours to HSV and back. Control events are bit flags, so one call can register, send or remove
 * several. The switch test builds its parts from plain white textures, whose sizes alone settle
 * the expected positions. The colour test needs no engine fixture, since it calls nothing but
 * static functions.
 */
#include "engine/extension-controls/Control.h"

#include "engine/extension-controls/ControlSwitch.h"
#include "engine/extension-controls/ControlUtils.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

using namespace extension;
using enum Control::EventType;
using ControlTest = EngineTest;

struct Target : Ref {
    void hear(Ref*, Control::EventType event) { heard.push_back(event); }
    std::vector<Control::EventType> heard;
};

TEST_F(ControlTest, TargetsHearTheirOwnEventsUntilRemovedOrDestroyed) {
    // Turns the pointer to a member of `Target` into the control's handler type; it may be called
    // on a `Target` only.
    const auto hear = static_cast<Control::Handler>(&Target::hear);
    Control* control = Control::create();
    RefPtr<Target> target = makeRef<Target>();
    control->addTargetForControlEvents(target, hear, TOUCH_DOWN | VALUE_CHANGED);

    control->sendActionsForControlEvents(TOUCH_DOWN | TOUCH_CANCEL | VALUE_CHANGED);
    // A null target stands for any target with this handler. Only TOUCH_DOWN is taken away, so the
    // next send adds just VALUE_CHANGED; TOUCH_CANCEL was not registered and is not heard before
    // either.
    control->removeTargetForControlEvents(nullptr, hear, TOUCH_DOWN);
    control->sendActionsForControlEvents(TOUCH_DOWN | VALUE_CHANGED);
    EXPECT_EQ(target->heard, (std::vector{TOUCH_DOWN, VALUE_CHANGED, VALUE_CHANGED}));

    // The control keeps no hold on its target: this destroys it, and the send that follows must
    // not call it.
    target.reset();
    control->sendActionsForControlEvents(VALUE_CHANGED);
}

Texture2D* whiteTexture(int width, int height) {
    // Four bytes to a pixel, all 255, which is opaque white: 40 by 20 takes 3200 bytes.
    const std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
    auto* texture = makeAutoreleased<Texture2D>();
    texture->initWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, width, height, Size(width, height));
    return texture;
}

Sprite* whiteSprite(int width, int height) {
    return Sprite::createWithTexture(whiteTexture(width, height));
}

TEST_F(ControlTest, ASwitchStripSlidesBetweenThePositionsItIsGivenAndKeepsWhatItIsGiven) {
    Sprite* on = whiteSprite(40, 20);
    Sprite* thumb = whiteSprite(20, 20);
    ControlSwitchSprite* strip =
        ControlSwitchSprite::create(whiteSprite(50, 20), on, whiteSprite(40, 20), thumb, nullptr, nullptr);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->getContentSize(), Size(50, 20));
    EXPECT_EQ(strip->getMaskTexture()->getContentSize(), Size(50, 20));
    // The thumb's middle is at 40 plus the slider position. At 0 the thumb, 20 wide, ends at 50,
    // the mask's right edge; at -30 its middle is at 10 and it begins at the left edge.
    EXPECT_EQ(std::pair(strip->getOnPosition(), strip->getOffPosition()), std::pair(0.0f, -30.0f));
    EXPECT_EQ(thumb->getPosition(), Vec2(40, 10));

    strip->setOnPosition(5);
    strip->setOffPosition(-20);
    // A new mask leaves the two positions as they were set.
    strip->setMaskTexture(whiteTexture(60, 30));
    EXPECT_EQ(std::pair(strip->getOnPosition(), strip->getOffPosition()), std::pair(5.0f, -20.0f));
    // The slider is held between -20 and 5: 100 becomes 5, -100 becomes -20, and -7 stays. The
    // thumb then stands at 45, 20 and 33.
    for (const auto& [asked, kept] : {std::pair(100.0f, 5.0f), {-100, -20}, {-7, -7}}) {
        strip->setSliderXPosition(asked);
        EXPECT_EQ(strip->getSliderXPosition(), kept);
        EXPECT_EQ(thumb->getPosition(), Vec2(40 + kept, 15)) << "the new mask's middle";
    }

    strip->setTextureLocation(3);
    strip->setMaskLocation(4);
    EXPECT_EQ(std::pair(strip->getTextureLocation(), strip->getMaskLocation()), std::pair(3u, 4u));
    Label* onLabel = Label::create();
    Sprite* other = whiteSprite(10, 10);
    // One sprite may fill all three roles, and a label may be null.
    strip->setOnSprite(other);
    strip->setOffSprite(other);
    strip->setThumbSprite(other);
    strip->setOnLabel(onLabel);
    strip->setOffLabel(nullptr);
    EXPECT_EQ(std::tuple(strip->getOnSprite(), strip->getOffSprite(), strip->getThumbSprite()),
              std::tuple(other, other, other));
    EXPECT_EQ(std::pair(strip->getOnLabel(), strip->getOffLabel()), std::pair(onLabel, static_cast<Label*>(nullptr)));
    EXPECT_EQ(on->getParent()->getParent(), strip) << "a replaced part stays where it was drawn";
}

TEST(ControlUtilsTest, ColoursSurviveTheWayThroughHSV) {
    // Black and grey have no hue, and black has no saturation either, so a careless conversion
    // would divide by zero. The other six have hues of about 12, 105, 143, 218, 266 and 343
    // degrees, one in each sixth of the colour circle, which covers each branch of the way back.
    for (const RGBA& color : {RGBA{0, 0, 0}, RGBA{0.5, 0.5, 0.5}, RGBA{1, 0.2, 0}, RGBA{0.3, 0.9, 0.1},
                              RGBA{0.1, 0.9, 0.4}, RGBA{0, 0.3, 0.8}, RGBA{0.4, 0.1, 0.8}, RGBA{0.7, 0, 0.2}}) {
        const RGBA back = ControlUtils::RGBfromHSV(ControlUtils::HSVfromRGB(color));
        EXPECT_NEAR(back.r, color.r, 1e-9);
        EXPECT_NEAR(back.g, color.g, 1e-9);
        EXPECT_NEAR(back.b, color.b, 1e-9);
    }
    // With a saturation of 0 the hue must not count: 120 would otherwise give green.
    EXPECT_EQ(ControlUtils::RGBfromHSV({120, 0, 1}).toColor3B(), Color3B::WHITE);
}

}  // namespace
}  // namespace engine::test
