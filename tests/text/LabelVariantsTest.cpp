/*
 * Exercises the atlas label, the two wrappers around a label, the statistics display and the text
 * field, by what they draw and what they report. Nodes placed with show() have their lower left
 * corner at (20, 20), so expected coordinates are that offset plus a place within the node. The
 * text field tests share a fixture whose constructor attaches the field to the input method, so
 * typeText and pressBackspace reach it from the first line of a test.
 */
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextFieldTTF.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

using LabelAtlasTest = TextTest;
using LabelWrapperTest = TextTest;
using StatsDisplayTest = TextTest;

TEST_F(LabelAtlasTest, DrawsACellForEachByte) {
    LabelAtlas* label = show(LabelAtlas::create("0", "blocks.png", 16, 16, '0'));
    label->setString("201");
    EXPECT_EQ(label->getContentSize(), Size(48, 16));
    const Frame frame = drawFrame();
    // Characters count from the first one, '0', so "201" takes cells 2, 0 and 1. The middles of
    // the cells lie at 20 + 8 = 28 and then 16 further on.
    EXPECT_EQ((std::array{frame.at(28, 28), frame.at(44, 28), frame.at(60, 28)}),
              (std::array{Color4B::BLUE, Color4B::RED, Color4B::GREEN}));

    label->setString("1");
    label->setColor(Color3B(255, 100, 255));
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(20, 20, 16, 16));
    // Green (0, 255, 0) multiplied by the label's (255, 100, 255), channel by channel.
    EXPECT_EQ(drawFrame().at(28, 28), Color4B(0, 100, 0, 255));
}

TEST_F(LabelAtlasTest, ShowsNothingWithoutUsableCells) {
    EXPECT_EQ(LabelAtlas::create("0", "blocks.png", 0, 16, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("0", "missing.png", 16, 16, '0'), nullptr);
    EXPECT_EQ(LabelAtlas::create("0", "missing.plist"), nullptr);
    // A cell 99 wide does not fit into the 48 pixels of the image. show() dereferences its
    // argument, so create must still give a label here.
    show(LabelAtlas::create("0", "blocks.png", 99, 16, '0'));
    show(LabelAtlas::create())->setString("12");
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

TEST_F(StatsDisplayTest, WritesThreeLinesInTheCorner) {
    director().setDisplayStats(true);
    advance(1, 1.0f / 30);
    EXPECT_NEAR(director().getFrameRate(), 30, 1);

    // A black sprite, so that there is something to count: the upper lines become "GL calls:     1" and the like.
    show(Sprite::create("blocks.png"))->setColor(Color3B::BLACK);
    const Frame frame = drawFrame();
    // The lines have 15 characters of 12 pixels. Characters 9 to 13 are the blanks checked below.
    EXPECT_NEAR(frame.drawnBounds().getMaxX(), 12 * 15, 2);
    EXPECT_NEAR(frame.drawnBounds().getMaxY(), 65, 3);
    for (int x = 12 * 9; x < 12 * 14; ++x) {
        ASSERT_EQ(frame.at(x, 35), Color4B::BLACK) << "spaces are blank";
    }

    director().setContentScaleFactor(2);
    EXPECT_NEAR(drawFrame().drawnBounds().getMaxX(), 6 * 15, 2);
    director().setDisplayStats(false);
    // The black sprite is still in the scene, so black does not count as drawn.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

TEST_F(LabelWrapperTest, ABitmapWrapperTakesItsLabelsSizeAndLetters) {
    EXPECT_EQ(LabelBMFont::create("a", "missing.fnt"), nullptr);
    LabelBMFont* wrapper = show(LabelBMFont::create("aa bb", "blocks.fnt"));
    wrapper->setWidth(25);
    // The text is 50 wide and breaks at its space: "aa" over "bb", 20 wide and two lines of 12
    // high.
    EXPECT_EQ(wrapper->getBoundingBox(), Rect(20, 20, 20, 24));
    // Tags follow the index in the text, so 3 is the first 'b'. The other leaves 8 * 10 = 80 green
    // pixels.
    wrapper->getChildByTag(3)->setVisible(false);
    EXPECT_EQ(drawFrame().count(Color4B::GREEN), 80);
}

TEST_F(LabelWrapperTest, ASystemFontWrapperTakesItsLabelsSizeAndColour) {
    LabelTTF* wrapper = LabelTTF::create("H", "Helvetica", 60, Size(100, 90), TextHAlignment::RIGHT);
    wrapper->setPosition(200, 100);
    scene().addChild(wrapper);
    wrapper->setFontFillColor(Color3B::YELLOW);
    wrapper->setColor(Color3B::MAGENTA);
    const Frame frame = drawFrame();
    // Yellow fill times magenta node colour leaves red.
    EXPECT_GT(frame.count(Color4B::RED), 100);
    EXPECT_NEAR(frame.drawnBounds().getMaxX(), 245, 5);

    wrapper->setFlippedX(true);
    // The mirror axis is x = 150, not the middle at 200: 2 * 150 - 245 = 55.
    EXPECT_NEAR(drawFrame().drawnBounds().getMinX(), 55, 5);
}

class TextFieldTest : public TextTest, public TextFieldDelegate {
protected:
    TextFieldTest() {
        field->initWithPlaceHolder("name", "Helvetica", 20);
        field->setDelegate(this);
        field->attachWithIME();
    }

    // True refuses the change.
    bool onInsertText(TextFieldTTF*, const char*, size_t) override { return refusing; }
    bool onDeleteBackward(TextFieldTTF*, const char*, size_t) override { return refusing; }

    // What is displayed, placeholder or bullets, where the field's own getString gives the input.
    const std::string& shown() const { return field->Label::getString(); }

    // Initialised before the constructor's body runs, which already uses it.
    TextFieldTTF* field = show(makeAutoreleased<TextFieldTTF>());
    bool refusing = false;
};

TEST_F(TextFieldTest, EditsWholeCharactersUntilALineFeed) {
    typeText("é€");
    EXPECT_EQ(field->getCharCount(), 2);
    EXPECT_EQ(field->getTextColor(), Color4B::WHITE);
    pressBackspace();
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->getString(), "é");
    // A bullet stands for a byte: "é" has two in UTF-8.
    EXPECT_EQ(shown(), "••");

    pressBackspace();
    EXPECT_EQ(shown(), "name");
    EXPECT_EQ(field->getTextColor(), field->getColorSpaceHolder());

    // The line feed ends the input, so "b" is dropped and the later "c" is not taken.
    field->insertText("a\nb", 3);
    typeText("c");
    EXPECT_EQ(field->getString(), "a");
}

TEST_F(TextFieldTest, TheDelegateCanRefuse) {
    typeText("a");
    refusing = true;
    typeText("b");
    pressBackspace();
    // A refused line feed does not end the input, so "c" still arrives.
    typeText("\n");
    refusing = false;
    typeText("c");
    EXPECT_EQ(field->getString(), "ac");
}

// A script's text reaches a label as bytes that the script keeps; a text field still takes it as its input.
TEST_F(TextFieldTest, ATextThatItsCallerKeepsIsTakenAsInput) {
    static_cast<Label*>(field)->setString(std::string_view("ab"));
    field->setSecureTextEntry(true);
    EXPECT_EQ(field->getString(), "ab");
    EXPECT_EQ(shown(), "••");
}

TEST_F(TextFieldTest, DeletingStopsAtTheFirstByte) {
    // Two continuation bytes without a lead byte: the search backwards for a character's start
    // must end at index 0.
    field->setString("\x80\x80");
    pressBackspace();
    EXPECT_EQ(field->getString(), "");
}

}  // namespace
}  // namespace engine::test
