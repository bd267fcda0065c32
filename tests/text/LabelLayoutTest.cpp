/*
 * Checks how a label turns its text into placed letters: wrapping, measuring, aligning and
 * kerning, rewriting a text in place, and what it keeps when a text or a font cannot be used. The
 * expected numbers can be worked out by hand from the bitmap font behind blocks, where a and b
 * advance by 10 pixels and are drawn 8 wide, and a line is 12 high. Changing a setting does not
 * wrap the text at once: updateContent does, and the queries for size and letters answer for the
 * settled layout, so the moment at which a value is read matters.
 */
#include <gmock/gmock.h>

#include "engine/main-loop/Director.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/commands/QuadCommand.h"
#include "engine/text/fonts/FontAtlas.h"
#include "tests/support/LogCapture.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

using LabelLayoutTest = TextTest;

// Settles the layout, then takes the text from the label's description, between the first and the
// last single quote, so that quotes within the text survive. Line feeds added by wrapping and
// letters dropped by it show up in the result.
std::string laidOutText(Label& label) {
    label.updateContent();
    const std::string description = label.getDescription();
    const size_t start = description.find('\'') + 1;
    return description.substr(start, description.rfind('\'') - start);
}

// Gives the lower left corner of a letter's box within the label. The index counts line feeds too,
// so in "aaa\nb" the b is letter 4. The letter must have a sprite, since the result of getLetter
// is dereferenced unchecked.
Vec2 cornerOf(Label& label, int letter) {
    return label.getLetter(letter)->getBoundingBox().origin;
}

// A maximum width of 0 means no limit. "aaa bbb" needs 70 pixels against a limit of 50, so its
// space gives way to a line feed, and two lines of 30 by 12 make 30 by 24. A line that fills the
// limit exactly still fits, as "a b" does at 30. A word longer than the limit stays whole and
// makes the label wider than asked: six letters give 60 at a limit of 30.
TEST_F(LabelLayoutTest, WrapsAndMeasures) {
    const struct {
        const char* text;
        unsigned maxWidth;
        // Lets a line end inside a word, so "aaaaa" at 20 breaks after every second letter.
        // Without it a line can still end next to 中, where no space is needed: "中ab" at 25 breaks
        // there, and "ab" moves down whole.
        bool breakAnywhere;
        // The text after layout. Wrapping drops a missing letter from it, so "a?a a" becomes
        // "aa\na", while without a limit "a?b" keeps its question mark. At a width of 5, less than
        // one letter, each line still takes one.
        const char* result;
        Size size;
    } cases[] = {
        {"ab", 0, false, "ab", {20, 12}},
        {"Wa", 0, false, "Wa", {18, 12}},      // Kerned.
        {"aW", 0, false, "aW", {24, 12}},      // The last glyph is wider than its advance.
        {"a?b", 0, false, "a?b", {20, 12}},    // A missing letter takes no room,
        {"ab?", 0, false, "ab?", {29, 12}},    // unless it is the last.
        {"ab\n", 0, false, "ab\n", {20, 12}},  // A final line feed is not drawn, and adds nothing:
        {"aW\n", 0, false, "aW\n", {24, 12}},  // the letter before it has the last glyph.
        {"a\n\nbb", 0, false, "a\n\nbb", {20, 36}},
        {"aaa bbb", 50, false, "aaa\nbbb", {30, 24}},
        {"a b a b", 30, false, "a b\na b", {30, 24}},
        {"aaaaaa b", 30, false, "aaaaaa\nb", {60, 24}},
        {"b aaaaaa", 30, false, "b\naaaaaa", {60, 24}},
        {"a?a a", 25, false, "aa\na", {20, 24}},
        {"aaaaa", 20, true, "aa\naa\na", {20, 36}},
        {"ab", 5, true, "a\nb\n", {10, 24}},
        {"中中中", 20, false, "中中\n中", {20, 24}},
        {"中ab", 25, false, "中\nab", {20, 24}},
    };
    for (const auto& [text, maxWidth, breakAnywhere, result, size] : cases) {
        Label* label = blocks(text);
        label->setMaxLineWidth(maxWidth);
        label->setLineBreakWithoutSpace(breakAnywhere);
        EXPECT_EQ(laidOutText(*label), result);
        EXPECT_EQ(label->getContentSize(), size) << text;
    }
}

// Each missing letter gives one warning, in the order of the text, and the a, which has a glyph,
// gives none. Printable letters appear as themselves, the control character as an escape.
TEST_F(LabelLayoutTest, AMissingLetterIsNamedAsItIsWritten) {
    LogCapture log;
    laidOutText(*blocks("a?é日\x1b"));
    const std::string missing = "WARNING: can't find letter definition in font file for letter: ";
    EXPECT_THAT(log.take(), testing::ElementsAre(missing + "?", missing + "é", missing + "日", missing + "\\x1b"));
}

// The length counts characters, not bytes, and includes the line feeds that wrapping adds: five
// letters at a width of 20 get two breaks, which makes 7. Until the layout runs, the new settings
// leave the count at 5.
TEST_F(LabelLayoutTest, TheStringLengthCountsWhatTheLastLayoutMadeOfTheText) {
    Label* label = blocks("aaaaa");
    label->setMaxLineWidth(20);
    label->setLineBreakWithoutSpace(true);
    EXPECT_EQ(label->getStringLength(), 5);
    EXPECT_EQ(laidOutText(*label), "aa\naa\na");
    EXPECT_EQ(label->getStringLength(), 7);

    label->setMaxLineWidth(0);
    EXPECT_EQ(laidOutText(*label), "aaaaa");
    EXPECT_EQ(label->getStringLength(), 5);

    // The layout has to run before the invalid text arrives, so that the label already holds the
    // wrapped text of 7 characters.
    label->setMaxLineWidth(20);
    label->updateContent();
    label->setString("a\xFF");  // Not UTF-8: the wrapped text stays, and is wrapped again.
    EXPECT_EQ(label->getStringLength(), 7);
    EXPECT_EQ(laidOutText(*label), "aa\naa\na");

    // Five bytes but two characters, counted from the new text before it is laid out.
    label->setString("é中");
    EXPECT_EQ(label->getStringLength(), 2);
}

// Two lines of 12 leave 36 of the 60 free, so the first line sits at 48, 30 or 12. Across, a line
// counts by what it draws: "aaa" takes 10 + 10 + 8 = 28, which gives (100 - 28) / 2 = 36 when
// centred and 100 - 28 = 72 at the right.
TEST_F(LabelLayoutTest, AlignsEachLineInItsBox) {
    const struct {
        TextHAlignment horizontal;
        TextVAlignment vertical;
        Vec2 firstLine;
        Vec2 secondLine;
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, {0, 48}, {0, 36}},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, {36, 30}, {46, 18}},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, {72, 12}, {92, 0}},
    };
    for (const auto& [horizontal, vertical, firstLine, secondLine] : cases) {
        Label* label = blocks("aaa\nb");
        label->setDimensions(100, 60);
        // Narrower than "aaa", which has no place to break and stays on one line, so the b is
        // still letter 4. The box keeps its width of 100.
        label->setMaxLineWidth(10);
        label->setAlignment(horizontal, vertical);
        EXPECT_EQ(label->getContentSize(), Size(100, 60));
        EXPECT_EQ(cornerOf(*label, 0), firstLine);
        EXPECT_EQ(cornerOf(*label, 4), secondLine);
    }
}

// Two lines of 12 fit into 30, but the third would need 36, so its letter gets no sprite. The line
// is still counted.
TEST_F(LabelLayoutTest, AFixedHeightKeepsTheWholeLinesThatFit) {
    Label* label = blocks("a\nb\na");
    label->setHeight(30);
    EXPECT_NE(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(4), nullptr);
    EXPECT_EQ(label->getStringNumLines(), 3);

    label->setHeight(0);
    // 10.1 has no exact float value, so heights added up from it are rounded. With the height left
    // to the text, the last line must count as fitting all the same.
    label->setLineHeight(10.1f);
    EXPECT_NE(label->getLetter(4), nullptr);
}

// In pixels the width is 10 + 2 + 10 = 22 and the height 12, which a scale factor of 2 turns into
// 11 by 6 points. The second letter starts at (10 + 2) / 2 = 6.
TEST_F(LabelLayoutTest, SpacingIsInPixelsAndSizesAreInPoints) {
    director().setContentScaleFactor(2);
    Label* label = blocks("ab");
    label->setAdditionalKerning(2);
    EXPECT_EQ(label->getContentSize(), Size(11, 6));
    EXPECT_EQ(label->getLetter(1)->getBoundingBox(), Rect(6, 0, 4, 5));
}

TEST_F(LabelLayoutTest, AScalableFontIsPlacedByItsMetricsAndKerning) {
    Label* label = Label::createWithTTF("AV", kSans, 40);
    const Size size = label->getContentSize();
    const FontAtlas& atlas = *label->getFontAtlas();
    FontLetterDefinition a, v;
    atlas.getLetterDefinitionForChar(u'A', a);
    atlas.getLetterDefinitionForChar(u'V', v);
    std::vector<int> kerning;
    atlas.getFont()->getHorizontalKerningForTextUTF16(u"AV", kerning);
    // There is one entry for each letter, the shift against the letter before it, so the first is
    // 0.
    EXPECT_EQ(kerning, (std::vector{0, -3}));
    atlas.getFont()->getHorizontalKerningForTextUTF16(u"AVAV", kerning);  // The pair again, now as it was kept.
    EXPECT_EQ(kerning[3], -3);
    // The V starts at the advance of the A, plus its own offset, less the kerning of 3.
    EXPECT_EQ(cornerOf(*label, 1).x, a.xAdvance + v.offsetX - 3);
    EXPECT_EQ(size, Size(a.xAdvance - 3 + std::max<float>(v.xAdvance, v.width), 47));

    label->setString("one two three");
    label->setMaxLineWidth(170);
    EXPECT_EQ(laidOutText(*label), "one two\nthree");

    label->setString("H");
    // With the clip margin on, the letter fills the label's height exactly, from 0 to the top
    // edge.
    label->setClipMarginEnabled(true);
    EXPECT_EQ(label->getLetter(0)->getBoundingBox().getMaxY(), label->getContentSize().height);
    EXPECT_EQ(cornerOf(*label, 0).y, 0);
}

// A new text of the same length rewrites only the letters that changed where it can; either way the label ends up as
// one made with that text, whether its settings came before its first layout or after.
TEST_F(LabelLayoutTest, ANewTextOfTheSameLengthIsLaidOutAsAFreshOne) {
    // What the label gives the renderer to draw, page by page: each command's texture and its letters, whole quads
    // or upright ones with their one colour.
    const auto quadsOf = [](Label& label) {
        Renderer& renderer = *Director::getInstance()->getRenderer();
        renderer.clean();
        const Renderer::Mark mark = renderer.mark();
        label.visit(&renderer, Mat4::IDENTITY, 0);
        std::string quads;
        // Appends the raw bytes of a value. The string serves as a plain buffer, so comparing two
        // of them is exact to the bit, with no tolerance for floats.
        const auto add = [&quads](const auto& value) {
            quads.append(reinterpret_cast<const char*>(&value), sizeof value);
        };
        for (const RenderCommand* queued : renderer.queuedSince(mark).value_or(std::span<RenderCommand* const>())) {
            const auto* command = dynamic_cast<const QuadCommand*>(queued);
            if (!command) continue;
            // The texture goes into the comparison too, so the right quads drawn from the wrong
            // page still count as a difference.
            add(command->getTextureID());
            if (const RectQuad* rects = command->getRects()) {
                // Rects carry no colour of their own, so the command's single colour is added, or
                // a wrong tint would go unnoticed.
                add(command->getRectColor());
                quads.append(reinterpret_cast<const char*>(rects), command->getQuadCount() * sizeof(RectQuad));
            } else {
                quads.append(reinterpret_cast<const char*>(command->getQuads()),
                             command->getQuadCount() * sizeof(TexturedQuad));
            }
        }
        // The commands are dropped without being drawn, so this visit leaves nothing behind for
        // the next call or a later frame.
        renderer.clean();
        return quads;
    };
    const auto ttf = [](const std::string& text) { return Label::createWithTTF(text, kSans, 24); };
    const auto pages = [](const std::string& text) {
        return Label::createWithTTF({kSans, 150, GlyphCollection::CUSTOM, utf8(characters(u'A', u'z'))}, text);
    };
    // A font with a letter for the line feed, which still starts a line.
    writeFile("lines.fnt",
              "common lineHeight=12 base=10\npage id=0 file=\"blocks.png\"\nchar id=10 xadvance=10\n"
              "char id=97 x=1 y=1 width=8 height=10 xoffset=0 yoffset=2 xadvance=10\n");
    const auto lines = [](const std::string& text) { return Label::createWithBMFont("lines.fnt", text); };
    const struct {
        // A plain function pointer, so the lambdas used here and for setUp must not capture
        // anything.
        Label* (*make)(const std::string&);
        const char* from;
        const char* to;
        void (*setUp)(Label&);
        float scale;
        const char* via = nullptr;  ///< A text set in between, never laid out.
    } cases[] = {
        {ttf, "Score: 0123", "Score: 4567", nullptr, 1},
        {ttf, "Score: 0123", "Score: 0189", nullptr, 2},
        {ttf, "Score: 0123", "Score: 0123", nullptr, 1},
        {ttf, "AVAV", "AWAT", nullptr, 1},  // Other advances and kernings.
        {ttf, "1.5", "1,5", nullptr, 1},
        {ttf, "Zürich 1", "Zärich 2", nullptr, 1},
        {ttf, "Score: 0123", "Score: é23", nullptr, 1},  // The same number of bytes, not all ASCII.
        {ttf, "88", "11", [](Label& label) { label.setDimensions(100, 40); }, 1},
        {ttf, "88", "11", [](Label& label) { label.setClipMarginEnabled(true); }, 1},
        {ttf, "88", "11", [](Label& label) { label.setLineHeight(40); }, 1},
        {ttf, "88", "11",
         [](Label& label) {
             // The new size brings other glyph images, so nothing of the quads laid out at 24 can
             // be kept.
             label.setTTFConfig({kSans, 30});
         },
         1},
        {pages, "Avx", "Ayv", nullptr, 1},
        {pages, "Avx", "zvx", nullptr, 1},  // To another page.
        {blocks, "aa", "aW", nullptr, 1},   // The last glyph is wider than its advance,
        {blocks, "aW", "ab", nullptr, 1},   // and then no longer.
        {blocks, "Wb", "Wa", nullptr, 1},   // Kerned,
        {blocks, "ba", "Wa", nullptr, 1},   // with the letter after it too.
        {blocks, "a?", "?b", nullptr, 1},   // A missing letter.
        {blocks, "ab", "ba", [](Label& label) { label.setAdditionalKerning(3); }, 3},
        {blocks, "ab", "ba", [](Label&) { Director::getInstance()->setContentScaleFactor(2); }, 1},
        {blocks, "ab", "ba",
         [](Label& label) {  // The letters keep the colour in their quads.
             label.setOpacityModifyRGB(true);
             label.setOpacity(128);
             label.setColor(Color3B::RED);
         },
         1},
        {blocks, "ab\nb", "ab\na", nullptr, 1},
        {blocks, "ab ab", "ab ba", [](Label& label) { label.setMaxLineWidth(30); }, 1},
        {blocks, "ab", "bW",
         [](Label& label) {
             // A width of 0 leaves the width to the text, so new letters can change it and move a
             // whole line that is not aligned to the left.
             label.setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
             label.setDimensions(0, 40);
         },
         1},
        {blocks, "ab", "bW",
         [](Label& label) {
             label.setAlignment(TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
             label.setDimensions(0, 40);
         },
         1},
        {blocks, "abab", "bbab", [](Label& label) { label.removeAllChildren(); }, 1},  // Which takes the quads along.
        {blocks, "aba", "abb", [](Label& label) { label.getLetter(2); }, 1},           // A letter's sprite follows.
        {lines, "aaa", "a\na", nullptr, 1},
        {blocks, "aba", "bbb", nullptr, 1, "bba"},  // The change in between comes before the last one's.
        {ttf, "Score: 0123", "Score: 0124", nullptr, 1, "ScÃ¶re: 0123"},
    };
    // Runs every case twice: with the settings made after the first layout, which then no longer
    // fits them, and with the settings made before it.
    for (const bool settledFirst : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.from) + " to " + c.to + (settledFirst ? ", set up first" : ""));
            // Set anew for each case, because the factor belongs to the shared director and one of
            // the cases changes it in its setUp.
            director().setContentScaleFactor(c.scale);
            const RefPtr<Label> changed = c.make(c.from);
            if (settledFirst && c.setUp) c.setUp(*changed);
            changed->updateContent();
            if (!settledFirst && c.setUp) c.setUp(*changed);  // Not to be taken for the first layout's.
            // No layout follows, so the changed letters must be found against the text last laid
            // out. From "aba" by way of "bba" to "bbb", the last step alone changes only the last
            // letter, but the first one has to be rewritten as well.
            if (c.via) changed->setString(c.via);
            changed->setString(c.to);
            changed->updateContent();
            const RefPtr<Label> fresh = c.make(c.to);
            if (c.setUp) c.setUp(*fresh);
            fresh->updateContent();
            EXPECT_EQ(changed->getContentSize(), fresh->getContentSize());
            EXPECT_EQ(quadsOf(*changed), quadsOf(*fresh));
            // Asked for only after the first comparison, and on both labels before the second,
            // which thus covers drawing once a letter has been handed out as a sprite. Texts of
            // two letters have no letter 2, so both labels must then return null.
            const Sprite* letter = changed->getLetter(2);
            ASSERT_EQ(letter != nullptr, fresh->getLetter(2) != nullptr);
            if (letter) {
                EXPECT_EQ(letter->getBoundingBox(), fresh->getLetter(2)->getBoundingBox());
                EXPECT_EQ(letter->getTextureRect(), fresh->getLetter(2)->getTextureRect());
                EXPECT_EQ(quadsOf(*changed), quadsOf(*fresh));  // The quads of the other letters too.
            }
        }
    }
}

TEST_F(LabelLayoutTest, EmptyAndInvalidTextsKeepWhatWasThere) {
    // The byte 0xFF never occurs in UTF-8, and 0xC3 needs another byte after it. Two of the texts
    // are as long as "ab", and one of those starts with the same letter, so neither an equal
    // length nor a valid start may let part of them through.
    for (const char* invalid : {"a\xFF\xC3", "\xFF\xC3", "a\xFF"}) {
        for (Label* label : {blocks("ab"), Label::createWithSystemFont("ab", "Helvetica", 20)}) {
            const Size size = label->getContentSize();
            label->setString(invalid);
            EXPECT_EQ(label->getContentSize(), size);
            EXPECT_EQ(laidOutText(*label), "ab");
        }
    }
    // A text of the same length laid out in place of the last keeps only its bytes; an invalid one after it, and a
    // layout anew, still show it.
    Label* replaced = blocks("ab");
    replaced->updateContent();
    replaced->setString("ba");
    replaced->updateContent();
    replaced->setString("b\xFF");
    EXPECT_EQ(laidOutText(*replaced), "ba");
    // At 15 the two letters, 20 wide, no longer fit on one line, which forces a full layout. It
    // must start from "ba", the last valid text, not from "ab".
    replaced->setMaxLineWidth(15);
    replaced->setLineBreakWithoutSpace(true);
    EXPECT_EQ(laidOutText(*replaced), "b\na");

    Label* label = show(blocks("ab"));
    step();
    // Unlike an invalid text, an empty one takes effect: nothing is drawn any more, and only the
    // size of the old text remains.
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(20, 12));
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

// An image is not a font, so setTTFConfig returns false, yet the label still draws its text with
// the system font. The size and colour set just before are gone, back at 12 and white, and there
// are no single letters to hand out. A label created with a missing font is null instead.
TEST_F(LabelLayoutTest, AFailedFontChoiceFallsBackToTheSystemFont) {
    Label* label = show(blocks("ab"));
    label->setSystemFontSize(30);
    label->setColor(Color3B::RED);
    EXPECT_FALSE(label->setTTFConfig({"blocks.png", 20}));
    EXPECT_EQ(label->getSystemFontSize(), 12);
    EXPECT_EQ(label->getColor(), Color3B::WHITE);
    EXPECT_NE(drawFrame().drawnBounds(), Rect());
    EXPECT_EQ(label->getLetter(0), nullptr);
    EXPECT_EQ(Label::createWithTTF("a", "missing.ttf", 20), nullptr);
}

// getScaleX returns the 3 that was set, while getScale includes the label's own factor, here 1.5 /
// 3 = 0.5. The outline switches the distance field off, the factor goes with it, and getScale
// returns 3 as well.
TEST_F(LabelLayoutTest, ADistanceFieldHidesItsOwnScale) {
    Label* label = Label::createWithTTF({kSans, 25, {}, {}, true}, "a");
    label->setScale(3);
    EXPECT_FLOAT_EQ(label->getScaleX(), 3);
    EXPECT_FLOAT_EQ(label->getScale(), 1.5f);
    label->enableOutline(Color4B::RED, 1);
    EXPECT_FALSE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_FLOAT_EQ(label->getScale(), 3);
}

// There is little to compare here: the test passes if every setter and the final frame get through
// values that are not a number, negative, zero, huge or infinite.
TEST_F(LabelLayoutTest, WildSettingsDoNoHarm) {
    for (const float wild : {NAN, -5.0f, 0.0f, 1e30f, INFINITY}) {
        for (Label* label : {Label::createWithTTF("a b\nc", kSans, wild), blocks("a b\na"),
                             Label::createWithSystemFont("a b", "", wild, Size(wild, wild)), Label::create()}) {
            // A label may not come into being at all with such a font size, and null is an
            // accepted answer.
            if (!label) continue;
            label->setLineHeight(wild);
            label->setAdditionalKerning(wild);
            label->setDimensions(1, 1);
            label->setClipMarginEnabled(true);
            // Values outside both enums, which a scoped enum can hold.
            label->setAlignment(TextHAlignment{7}, TextVAlignment{-1});
            label->enableShadow(Color4B::RED, Size(wild, wild));
            label->enableOutline(Color4B::RED, INT_MAX);
            EXPECT_EQ(label->getLetter(-1), nullptr);
            show(label);
        }
    }
    // The labels are drawn together in this one step, which takes the wild settings through layout
    // and rendering as well.
    step();
}

}  // namespace
}  // namespace engine::test
