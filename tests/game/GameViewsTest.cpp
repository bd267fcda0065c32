/*
 * Drives the game's views as a player would, with touches, typing and frames, and checks what they
 * show or hand back. The button is tested against an image made here, the input bar against a text
 * field that it edits, and the web view against a function that records the addresses it is told
 * to open. The input bar is one shared instance, so a test that shows it also has to close it.
 */
#include <gmock/gmock.h>

#include "engine/renderer/images/Image.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextFieldTTF.h"
#include "game/ui/IrregularButton.h"
#include "game/ui/TextInputView.h"
#include "game/ui/WebView.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;
using GameViewsTest = test::EngineTest;

TEST_F(GameViewsTest, AnIrregularButtonIsTouchedOnlyWhereItIsOpaque) {
    // Transparent red above, opaque blue below.
    std::vector<std::uint8_t> pixels;
    for (int pixel = 0; pixel < 20 * 20; ++pixel) {
        const bool above = pixel < 20 * 10;
        pixels.insert(pixels.end(), {std::uint8_t(above ? 255 : 0), 0, 255, std::uint8_t(above ? 0 : 255)});
    }
    const RefPtr<Image> image = makeRef<Image>();
    image->initWithRawData(pixels.data(), pixels.size(), 20, 20, 8);
    ASSERT_TRUE(image->saveToFile(bundlePath() / "button.png", false));

    // The image is 20 x 20 around (100, 100), so it spans 90 to 110. Rows are stored from the top
    // while y grows upwards: 95 is in the opaque half, 105 in the transparent one and 85 outside.
    auto* button = IrregularButton::create("button.png", "", "", ui::TextureType::File);
    button->setPosition({100, 100});
    scene().addChild(button);
    step();
    EXPECT_TRUE(button->hitTest({100, 95}));
    EXPECT_FALSE(button->hitTest({100, 105}));
    EXPECT_FALSE(button->hitTest({100, 85}));

    // Without an image there are no pixels to ask, and the rectangle alone decides.
    auto* plain = IrregularButton::create();
    plain->ignoreContentAdaptWithSize(false);
    plain->setContentSize({10, 10});
    EXPECT_TRUE(plain->hitTest({1, 1}));
}

TEST_F(GameViewsTest, TheInputBarTakesTheTypingAndHandsItBack) {
    const TextInputView& bar = *TextInputView::sharedInstance();
    auto* field = makeAutoreleased<TextFieldTTF>();
    field->initWithPlaceHolder("", "Helvetica", 12);
    field->setString("olé");
    scene().addChild(field);
    // Each edit starts from the text already in the field and removes its last character first.
    // For "olé" that must take both bytes of the é, leaving "ol". The ASSERT leaves only this
    // lambda, not the test.
    const auto edit = [&](std::string_view typed) {
        step();
        field->attachWithIME();
        step();
        ASSERT_TRUE(bar.isShown());
        pressBackspace();
        typeText(typed);
    };

    edit("d");
    // A tap beside the bar neither hands over the typed text nor closes the bar.
    tap({200, 200});
    EXPECT_EQ(field->getString(), "olé");
    tap({450, 15});
    EXPECT_EQ(field->getString(), "old");
    EXPECT_FALSE(bar.isShown());

    // The line break acts as Done and doesn't become part of the text.
    edit("ive\n");
    EXPECT_EQ(field->getString(), "olive");

    edit("x");
    tap({380, 15});
    EXPECT_EQ(field->getString(), "");
}

TEST_F(GameViewsTest, TheInputBarStaysUpWhenTheSceneChanges) {
    const TextInputView& bar = *TextInputView::sharedInstance();
    auto* field = makeAutoreleased<TextFieldTTF>();
    field->initWithPlaceHolder("", "Helvetica", 12);
    scene().addChild(field);
    step();
    field->attachWithIME();
    step();
    ASSERT_TRUE(bar.isShown());

    // The field goes with the old scene, but the shared bar must still take the tap afterwards.
    director().replaceScene(Scene::create());
    step();
    step();
    tap({450, 15});
    EXPECT_FALSE(bar.isShown()) << "Done lies on the new scene too";
}

TEST(WebViewTest, ShowsOneWebPageAndNothingElse) {
    std::vector<std::string> opened;
    const RefPtr<WebView> view = makeRef<WebView>([&](const std::string& url) { return opened.push_back(url), true; });
    view->openURL("https://example.org/");
    EXPECT_EQ(view->getShownURL(), "https://example.org/");
    view->openURL("file:///bin/sh");
    // Refusing an address also takes away the page shown before, and the opener isn't called.
    EXPECT_EQ(view->getShownURL(), std::nullopt);
    EXPECT_THAT(opened, testing::ElementsAre("https://example.org/"));
}

}  // namespace
