/*
 * Tests fonts from the file to the atlas: bitmap fonts in text and binary form, character maps cut
 * from an image, and fonts read through FreeType. The tests write font files or name existing
 * ones, get an atlas from FontAtlasCache or a label from Label, and compare letter rectangles,
 * advances and log lines with expected values. Loaded fonts are cached, so a test that puts new
 * bytes under a used name has to purge first. The last test works on a drawn disc alone, without a
 * font.
 */
#include <random>

#include <gmock/gmock.h>

#include "engine/renderer/textures/TextureCache.h"
#include "engine/text/fonts/DistanceMap.h"
#include "engine/text/fonts/FontAtlasCache.h"
#include "engine/text/fonts/FontFNT.h"
#include "engine/text/fonts/FontFreeType.h"
#include "tests/support/LogCapture.h"
#include "tests/text/TextTest.h"

namespace engine::test {
namespace {

using namespace std::string_literals;
using FontTest = TextTest;
using StringUtils::format;

// The lookup finds only what the atlas has prepared, so the preparation comes first. Its answer is
// dropped; callers read `valid` to learn whether the font has the character.
FontLetterDefinition letterOf(FontAtlas& atlas, char16_t character) {
    atlas.prepareLetterDefinitions({&character, 1});
    FontLetterDefinition letter;
    atlas.getLetterDefinitionForChar(character, letter);
    return letter;
}

// A block of the binary form: a type byte, the length in four bytes, lowest first, then the data.
// Only the lowest length byte is filled, so the data must stay below 256 bytes: 300 would be
// written as 44.
std::string block(char type, const std::string& data) {
    return type + (static_cast<char>(data.size()) + "\0\0\0"s) + data;
}

// The escapes are octal: \14 is the line height of 12 and \12 the advance of 10. The block of type
// 9 has to be stepped over by its length, and the closing \xFE\xFF is a kerning of -2, lowest byte
// first.
const std::string kBinaryFont = "BMF\3" + block(1, "\0\0\0\0\0\0\0\1\2\3\4"s) + block(2, "\14\0"s) +
                                block(9, "skipped") + block(3, "blocks.png\0"s) +
                                block(4, "a\0\0\0\1\0\1\0\10\0\12\0\0\0\2\0\12\0\0\0"s) +
                                block(5, "W\0\0\0a\0\0\0\xFE\xFF"s);

TEST_F(FontTest, BothFormsOfABitmapFontSayTheSame) {
    writeFile("binary.fnt", kBinaryFont);
    for (const char* file : {"blocks.fnt", "binary.fnt"}) {
        SCOPED_TRACE(file);
        const BMFontConfiguration* configuration = BMFontConfiguration::create(file);
        const auto [top, right, bottom, left] = configuration->getPadding();
        EXPECT_EQ((std::array{top, right, bottom, left}), (std::array{1, 2, 3, 4}));
        EXPECT_FALSE(configuration->getCharacterSet().contains(0));

        const RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasFNT(file);
        // Cut to 16 bits, 0x10061 would become 0x61 and could replace 'a', so these numbers also
        // show that it does not.
        const FontLetterDefinition a = letterOf(*atlas, u'a');  // The text form also has 0x10000 + 'a'.
        EXPECT_EQ(Rect(a.U, a.V, a.width, a.height), Rect(1, 1, 8, 10));
        EXPECT_EQ(a.offsetY, 2);
        EXPECT_EQ(a.xAdvance, 10);
        EXPECT_EQ(atlas->getCommonLineHeight(), 12);
        // Starts with more entries than the text has letters, so the result shows that old values
        // are overwritten and the extra one is removed.
        std::vector<int> kernings{7, 7, 7};
        atlas->getFont()->getHorizontalKerningForTextUTF16(u"Wa", kernings);
        EXPECT_EQ(kernings, (std::vector{0, -2}));
    }
}

TEST_F(FontTest, UnusableBitmapFontsAreRefused) {
    // Two cases add a bad block to the whole of kBinaryFont, and a font that was good up to there
    // is still refused. "short" has 5 bytes and ends before the padding, which starts at byte 7;
    // "unterminated" lacks the zero that ends a page name.
    const std::string cases[] = {
        "",
        "BMF",
        "BMF\3",
        kBinaryFont + block(1, "short"),
        kBinaryFont + block(3, "unterminated"),
        "common base=1 lineHeight=12\npage id=0 file=\"blocks.png\"\nchar id=97",
        "common lineHeight=12\npage id=0 file=\"missing.png\"\nchar id=97",
        "common lineHeight=12\npage id=0 file=\"blocks.png\nchar id=97",
    };
    for (const std::string& bytes : cases) {
        // The cases share the name bad.fnt, so what was kept from the one before must go, or it
        // could answer for the new bytes.
        FontFNT::purgeCachedData();
        EXPECT_EQ(Label::createWithBMFont(writeFile("bad.fnt", bytes), "a"), nullptr) << testing::PrintToString(bytes);
    }
}

TEST_F(FontTest, ARefusedBitmapFontSaysOnceWhatWasRefusedAndWhere) {
    const std::string bundle = bundlePath().string() + "/";
    // A null text leaves the file unwritten, for the case of a missing font. Page images are
    // looked for beside their font, so fonts/pageless.fnt leads to fonts/gone.png, and control
    // characters in a name are logged as escapes.
    const struct {
        const char* name;
        const char* text;
        std::string refused;
    } cases[] = {
        {"xml.fnt",
         "<?xml version=\"1.0\"?>\r\n<font>\r\n  <info face=\"Blocks\" size=\"12\"/>\r\n"
         "  <common lineHeight=\"12\" base=\"10\" pages=\"1\"/>\r\n  <pages>\r\n    <page id=\"0\" "
         "file=\"blocks.png\"/>\r\n"
         "  </pages>\r\n  <chars count=\"1\">\r\n    <char id=\"97\" x=\"1\" y=\"1\" width=\"8\" height=\"10\" "
         "xoffset=\"0\" yoffset=\"2\" xadvance=\"10\" page=\"0\" chnl=\"15\"/>\r\n  </chars>\r\n</font>\r\n",
         "it is in the XML form, which is not read (only the text and binary forms are); looked at " + bundle +
             "xml.fnt"},
        {"json.fnt",
         R"({"pages":["blocks.png"],"chars":[{"id":97,"x":1,"y":1,"width":8,"height":10,"xadvance":10}],)"
         R"("common":{"lineHeight":12,"base":10}})",
         "it is in a JSON form, which is not read (only the text and binary forms are); looked at " + bundle +
             "json.fnt"},
        {"fonts/pageless.fnt", "common lineHeight=12 base=10\npage id=0 file=\"gone.png\"\nchar id=97 xadvance=10\n",
         "its page image \"fonts/gone.png\" (page file) is not found; looked at " + bundle + "fonts/gone.png"},
        {"fonts/odd.fnt", "common lineHeight=12 base=10\npage id=0 file=\"g\tone\x1b.png\"\nchar id=97 xadvance=10\n",
         "its page image \"fonts/g\\tone\\x1b.png\" (page file) is not found; looked at " + bundle +
             "fonts/g\\tone\\x1b.png"},
        {"unquoted.fnt", "common lineHeight=12 base=10\npage id=0 file=blocks.png\nchar id=97 xadvance=10\n",
         "it names no page image: its page line must give the name in double quotes, as file=\"a.png\""},
        {"nopage.fnt", "common lineHeight=12 base=10\nchar id=97 xadvance=10\n",
         "it names no page image: it has no page line"},
        {"missing.fnt", nullptr, "it is not found or empty; looked at " + bundle + "missing.fnt"},
    };
    LogCapture log;
    for (const auto& [name, text, refused] : cases) {
        SCOPED_TRACE(name);
        if (text) writeFile(name, text);
        // The second attempt has to be refused in silence, as one line is expected for both.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(Label::createWithBMFont(name, "a"), nullptr);
        }
        EXPECT_THAT(log.take(), testing::ElementsAre("Font: refused \"" + std::string(name) + "\": " + refused));
    }
}

// As a font tool writes them, with a letter on each page. The letters are drawn from the one page that is read.
TEST_F(FontTest, AFontOfSeveralPagesSaysOnceWhichOfThemItDoesNotRead) {
    // Page n holds the single letter 'a' + n. Whichever page is read, at least one letter of the
    // label "ab" belongs to another and has to be drawn from the wrong image.
    const auto textForm = [](const std::string& name, int pages) {
        std::string text =
            "info face=\"Blocks\" size=12 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 "
            "aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n"
            "common lineHeight=12 base=10 scaleW=48 scaleH=16 pages=" +
            std::to_string(pages) + " packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
        for (int page = 0; page < pages; ++page) {
            text += format("page id=%d file=\"%s_%d.png\"\n", page, name.c_str(), page);
        }
        text += format("chars count=%d\n", pages);
        for (int page = 0; page < pages; ++page) {
            text += format(
                "char id=%-4d x=1     y=1     width=8     height=10    xoffset=0     yoffset=2     "
                "xadvance=10    page=%d  chnl=15\n",
                'a' + page, page);
        }
        return text;
    };
    // A font of two pages in the binary form. Here the first page is the one read, while the text
    // form keeps its last, so the cases expect pair_0.png but two_1.png.
    const std::string binaryForm =
        "BMF\3" + block(1, "\14\0\2\0\144\0\1\0\0\0\0\1\1\0Blocks\0"s) +
        block(2, "\14\0\12\0\60\0\20\0\2\0\0\0\4\4\4"s) + block(3, "pair_0.png\0pair_1.png\0"s) +
        block(4, "a\0\0\0\1\0\1\0\10\0\12\0\0\0\2\0\12\0\0\17b\0\0\0\1\0\1\0\10\0\12\0\0\0\2\0\12\0\1\17"s);
    // The message names eight unread pages and counts the rest: of 12 pages 11 are unread, so 0 to
    // 7 are named and "3 more" follow. The final ", " is cut off where the list is used.
    std::string manyUnread;
    for (int page = 0; page < 8; ++page) {
        manyUnread += format("%d (\"many_%d.png\"), ", page, page);
    }
    for (const char* page : {"two_1.png", "five_4.png", "many_11.png", "pair_0.png"}) {
        writeFile(page, fileBytes("blocks.png"));
    }
    // In reblocked.fnt a second page block follows the first and replaces it: the count stays at 2
    // pages, not 4, and the gone_ names do not appear. substr(4) drops the second "BMF\3".
    const struct {
        std::string file;
        std::string bytes;
        const char* page;
        std::string leftOut;  ///< Empty for nothing.
    } cases[] = {
        {"two.fnt", textForm("two", 2), "two_1.png",
         "of its 2 pages only page 1 (\"two_1.png\") is read, and the letters of page 0 (\"two_0.png\") are drawn "
         "from that one"},
        {"five.fnt", textForm("five", 5), "five_4.png",
         "of its 5 pages only page 4 (\"five_4.png\") is read, and the letters of pages 0 (\"five_0.png\"), 1 "
         "(\"five_1.png\"), 2 (\"five_2.png\") and 3 (\"five_3.png\") are drawn from that one"},
        {"many.fnt", textForm("many", 12), "many_11.png",
         "of its 12 pages only page 11 (\"many_11.png\") is read, and the letters of pages " +
             manyUnread.substr(0, manyUnread.size() - 2) + " and 3 more are drawn from that one"},
        {"pair.fnt", binaryForm, "pair_0.png",
         "of its 2 pages only page 0 (\"pair_0.png\") is read, and the letters of page 1 (\"pair_1.png\") are drawn "
         "from that one"},
        {"blocks.fnt", fileBytes("blocks.fnt"), "blocks.png", ""},
        {"reblocked.fnt", "BMF\3" + block(3, "gone_0.png\0gone_1.png\0"s) + binaryForm.substr(4), "pair_0.png",
         "of its 2 pages only page 0 (\"pair_0.png\") is read, and the letters of page 1 (\"pair_1.png\") are drawn "
         "from that one"},
    };
    LogCapture log;
    for (const auto& [file, bytes, page, leftOut] : cases) {
        SCOPED_TRACE(file);
        writeFile(file, bytes);
        for (int reading = 0; reading < 2; ++reading) {
            // Makes the second round read the file anew, so the single line expected afterwards
            // shows that a purge does not bring the notice back.
            FontFNT::purgeCachedData();
            Label* label = Label::createWithBMFont(file, "ab");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getFontAtlas()->getTexture(0), director().getTextureCache()->addImage(page));
        }
        const std::vector<std::string> said{"Font \"" + file + "\": " + leftOut};
        EXPECT_EQ(log.take(), leftOut.empty() ? std::vector<std::string>() : said);
    }
}

TEST_F(FontTest, ARefusedFontFileSaysOnceWhatWasRefusedAndWhere) {
    const std::string bundle = bundlePath().string() + "/";
    writeFile("fonts/text.ttf", "not a font");
    const std::pair<const char*, std::string> cases[] = {
        {"fonts/text.ttf", "it is not a font that FreeType reads; looked at " + bundle + "fonts/text.ttf"},
        {"missing.ttf", "it is not found or empty; looked at " + bundle + "missing.ttf"},
    };
    LogCapture log;
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(Label::createWithTTF("a", name, 20), nullptr);
        }
        EXPECT_THAT(log.take(), testing::ElementsAre("Font: refused \"" + std::string(name) + "\": " + refused));
    }
}

// A damaged font may be refused or drawn; what counts is that neither does harm. The fixed seed
// repeats the same damage in each run, so a failing round can be reproduced.
TEST_F(FontTest, DamagedFontFilesDoNoHarm) {
    std::mt19937 random(7);
    // Overwrites `changes` bytes within the first `reach`, then cuts about one file in four to a
    // shorter length, perhaps 0. The input must not be empty, since offsets are taken modulo its
    // size.
    const auto damaged = [&](std::string bytes, int changes, size_t reach) {
        for (int i = 0; i < changes; ++i) {
            // The right side of an assignment is evaluated first, so the value is drawn before the
            // offset, and the damage does not depend on the compiler.
            bytes[random() % std::min(reach, bytes.size())] = static_cast<char>(random());
        }
        if (random() % 4 == 0) bytes.resize(random() % bytes.size());
        return bytes;
    };
    const std::string fonts[] = {kBinaryFont, fileBytes("blocks.fnt"), fileBytes(kSans)};
    for (int round = 0; round < 45; ++round) {
        const std::string name = "damaged" + std::to_string(round);
        // Serves rounds 2, 5, 8 and so on, in which round % 2 alternates, so distance fields are
        // tried with and without an outline.
        const TTFConfig config{.fontFilePath = name, .distanceFieldEnabled = true, .outlineSize = round % 2};
        Label* label = nullptr;
        if (round % 3 < 2) {
            label = Label::createWithBMFont(writeFile(name, damaged(fonts[round % 3], 3, 999)), "Wab a", {}, 25);
        } else {
            writeFile(name, damaged(fonts[2], 300, 80'000));
            label = Label::createWithTTF(config, "Wab &%@", {}, 25);
        }
        if (label) show(label);
    }
    // Guards against a test that passes because nearly all fonts were refused and nothing was left
    // to draw.
    EXPECT_GT(scene().getChildrenCount(), 10u);
    EXPECT_NE(drawFrame().drawnBounds(), Rect());
}

TEST_F(FontTest, CharacterMapsCutTheirImageIntoCells) {
    writeFile("fonts/cells.png", fileBytes("blocks.png"));
    // Cells of 16 by 8 divide an image of 48 by 16 into three columns and two rows, for '0' to
    // '5'; '6' falls outside. '4' is in column 1 of row 1, at pixel (16, 8), which a scale factor
    // of 2 turns into (8, 4). The cell's size is halved too, but not the advance.
    writeFile("fonts/cells.plist",
              "<plist><dict><key>textureFilename</key><string>cells.png</string>"
              "<key>itemWidth</key><integer>16</integer><key>itemHeight</key><integer>8</integer>"
              "<key>firstChar</key><integer>48</integer></dict></plist>");
    director().setContentScaleFactor(2);
    const RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasCharMap("fonts/cells.plist");
    const FontLetterDefinition four = letterOf(*atlas, u'4');
    EXPECT_EQ(Rect(four.U, four.V, four.width, four.height), Rect(8, 4, 8, 4));
    EXPECT_EQ(four.xAdvance, 16);
    EXPECT_FALSE(letterOf(*atlas, u'6').valid);

    EXPECT_EQ(Label::createWithCharMap("blocks.png", 0, 16, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap(static_cast<Texture2D*>(nullptr), 16, 16, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap("missing.plist"), nullptr);
}

TEST_F(FontTest, TheCacheSharesAtlasesWhileTheyAreHeld) {
    RefPtr<FontAtlas> first = FontAtlasCache::getFontAtlasTTF({kSans, 20, GlyphCollection::CUSTOM, "é"});
    RefPtr<FontAtlas> second = FontAtlasCache::getFontAtlasTTF({kSans, 20});
    FontLetterDefinition letter;
    // Only `first` asked for é, yet `second` has it without preparing it: the glyph set does not
    // tell atlases apart, so both are the same one.
    EXPECT_TRUE(second->getLetterDefinitionForChar(u'é', letter));
    EXPECT_NE(first, FontAtlasCache::getFontAtlasTTF({kSans, 21}));
    // A distance field is scaled as it is drawn, so sizes 20 and 40 can share one, while plain
    // sizes 20 and 21 cannot.
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF({kSans, 20, {}, {}, true}),
              FontAtlasCache::getFontAtlasTTF({kSans, 40, {}, {}, true}));
    EXPECT_NE(FontAtlasCache::getFontAtlasFNT("blocks.fnt"), FontAtlasCache::getFontAtlasFNT("blocks.fnt", {16, 0}));

    // Watches without keeping the atlas alive. After `first` is released `second` still holds it;
    // releasing `second` gives up the last reference, and the atlas goes.
    const WeakRef<FontAtlas> watched = first.get();
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(std::move(first)));
    EXPECT_TRUE(watched);
    EXPECT_TRUE(FontAtlasCache::releaseFontAtlas(std::move(second)));
    EXPECT_FALSE(watched);
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
}

TEST_F(FontTest, GlyphsArePackedInRowsOneLineApart) {
    const RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasTTF({kSans, 60});
    const float line = atlas->getCommonLineHeight();
    // Left to right with a pixel between glyphs and one for a glyph without ink; a row that would pass the page's
    // right edge begins a line lower, and a page is full when a new row would reach its bottom.
    float x = 0;
    float y = 0;
    int page = 0;
    FontLetterDefinition letter;
    for (const char16_t character : u"A B" + characters(0x21, 0x17F)) {
        // A and B come again in the range. A glyph already in the atlas takes no new room, so it
        // must not move x a second time.
        if (atlas->getLetterDefinitionForChar(character, letter)) continue;
        letter = letterOf(*atlas, character);
        // A character that the font lacks has no advance and is not valid, while a space has one
        // and is. Either way x moves by one.
        if (letter.width == 0) {
            EXPECT_EQ(letter.valid, letter.xAdvance != 0);
            x += 1;
            continue;
        }
        if (x + letter.width > 512) {
            x = 0;
            y += line;
            // With a line of 70, rows would start at 0, 70 and so on to 420; one at 490 would end
            // at 560, so it opens a new page.
            if (y + line >= 512) y = 0, ++page;
        }
        ASSERT_EQ(letter.U, x) << int(character);
        ASSERT_EQ(letter.V, y) << int(character);
        ASSERT_EQ(letter.textureID, page) << int(character);
        x += letter.width + 1;
    }
    EXPECT_GE(page, 1);
    EXPECT_EQ(atlas->getTextures().size(), page + 1u);
}

TEST_F(FontTest, GlyphsNeverOverlapOrLeaveTheirPage) {
    // Box drawing and accented capitals are taller than the font's line.
    const std::u16string text = characters(0x2500, 0x2530) + characters(0x1EA0, 0x1EC0);
    // After the two empty glyph settings come the distance field flag and the outline size: a
    // plain font, one with an outline of 3, and a distance field.
    for (const TTFConfig& config : {TTFConfig{kSans, 110}, {kSans, 90, {}, {}, false, 3}, {kSans, 9, {}, {}, true}}) {
        const RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasTTF(config);
        std::vector<std::pair<int, Rect>> placed;
        for (const char16_t character : text) {
            const FontLetterDefinition letter = letterOf(*atlas, character);
            const Rect rect(letter.U, letter.V, letter.width, letter.height);
            ASSERT_TRUE(letter.valid);
            ASSERT_LE(std::max(rect.getMaxX(), rect.getMaxY()), 512);
            // Rows lie one line apart, so a glyph as tall as the line touches the row below without covering it.
            const auto covers = [&](const Rect& other) {
                return rect.getMinX() < other.getMaxX() && other.getMinX() < rect.getMaxX() &&
                       rect.getMinY() < other.getMaxY() && other.getMinY() < rect.getMaxY();
            };
            for (const auto& [page, other] : placed) {
                ASSERT_FALSE(page == letter.textureID && covers(other));
            }
            placed.emplace_back(letter.textureID, rect);
        }
        // The two large fonts must spill onto a second page, or comparing pages would prove
        // little; the distance field may fit on one.
        EXPECT_TRUE(config.distanceFieldEnabled || atlas->getTextures().size() > 1);
    }
}

TEST_F(FontTest, ALetterLargerThanAPageKeepsItsAdvanceAndDrawsNothing) {
    LogCapture log;
    for (const int outline : {0, 4}) {
        SCOPED_TRACE(outline);
        const RefPtr<FontAtlas> atlas = FontAtlasCache::getFontAtlasTTF({kSans, 1000, {}, {}, false, outline});
        EXPECT_TRUE(letterOf(*atlas, u'.').valid);
        EXPECT_TRUE(letterOf(*atlas, u' ').valid);
        // W alone is too large for a page here. It stays valid and keeps its advance, so the text
        // after it holds its place, but its rectangle is empty.
        const FontLetterDefinition wide = letterOf(*atlas, u'W');
        EXPECT_TRUE(wide.valid);
        EXPECT_GT(wide.xAdvance, 512);
        EXPECT_EQ(std::pair(wide.width, wide.height), std::pair(0.0f, 0.0f));
        EXPECT_FALSE(letterOf(*atlas, u'中').valid);
        EXPECT_THAT(log.take(), testing::ElementsAre("Font: the letter U+0057 of \"" + kSans +
                                                     "\" at size 1000 is larger than an atlas page, and is drawn as "
                                                     "nothing"));
    }
    // In a label, it takes its room.
    Label* label = Label::createWithTTF(TTFConfig{kSans, 1000}, "W.");
    ASSERT_TRUE(label);
    EXPECT_GT(label->getContentSize().width, 512);
}

TEST_F(FontTest, OutlinesAndDistanceFieldsGrowTheGlyph) {
    const RefPtr<FontAtlas> plain = FontAtlasCache::getFontAtlasTTF({kSans, 50});
    const RefPtr<FontAtlas> outlined = FontAtlasCache::getFontAtlasTTF({kSans, 50, {}, {}, false, 2});
    // An outline of 2 is added on both sides, so the line, the glyph and even the advance of an
    // inkless space grow by 2 * 2 = 4.
    EXPECT_EQ(outlined->getCommonLineHeight(), plain->getCommonLineHeight() + 4);
    EXPECT_EQ(letterOf(*outlined, u'H').height, letterOf(*plain, u'H').height + 4);
    EXPECT_EQ(letterOf(*outlined, u' ').xAdvance, letterOf(*plain, u' ').xAdvance + 4);

    const RefPtr<FontAtlas> field = FontAtlasCache::getFontAtlasTTF({kSans, 50, {}, {}, true});
    // The field reaches 3 pixels past the glyph at top and bottom: 6 taller in all, and starting 3
    // higher so that the letter itself stays in place.
    EXPECT_EQ(letterOf(*field, u'H').height, letterOf(*plain, u'H').height + 6);
    EXPECT_EQ(letterOf(*field, u'H').offsetY, letterOf(*plain, u'H').offsetY - 3);
}

TEST_F(FontTest, FontsOutliveTheLibrarysShutdown) {
    const RefPtr<FontFreeType> font = FontFreeType::create(kSans, 20, GlyphCollection::ASCII);
    FontFreeType::shutdownFreeType();
    EXPECT_EQ(font->getCurrentGlyphCollection().size(), 283u);
    FontLetterDefinition letter;
    // Nothing prepares þ here, so making the atlas must already have rendered the font's own
    // collection, which takes a font that still works after the shutdown.
    EXPECT_TRUE(font->createFontAtlas()->getLetterDefinitionForChar(u'þ', letter));
    EXPECT_TRUE(letter.valid);
}

TEST(DistanceMapTest, MeasuresFromTheEdgeInsidePartlyCoveredPixels) {
    // A disc of radius 8 around (10, 10), sampled finely.
    std::vector<uint8_t> disc;
    for (int pixel = 0; pixel < 20 * 20; ++pixel) {
        int covered = 0;
        for (int sample = 0; sample < 256; ++sample) {
            covered +=
                std::hypot(pixel % 20 + (sample % 16 + 0.5) / 16 - 10, pixel / 20 + (sample / 16 + 0.5) / 16 - 10) < 8;
        }
        // A pixel wholly inside counts 256 samples, which would wrap to 0 in a byte and read as
        // empty, so the count stops at 255.
        disc.push_back(static_cast<uint8_t>(std::min(covered, 255)));
    }
    // A spread of 3 turns 20 by 20 pixels into 26 by 26, the same growth of 6 that a glyph's
    // height shows in OutlinesAndDistanceFieldsGrowTheGlyph.
    const std::vector<uint8_t> map = makeDistanceMap(disc, 20, 20, 3);
    ASSERT_EQ(map.size(), 26u * 26);
    for (int pixel = 0; pixel < 26 * 26; ++pixel) {
        const double outside = std::hypot(pixel % 26 + 0.5 - 13, pixel / 26 + 0.5 - 10) - 8;
        // The edge is 128 and a pixel of distance is 16 levels: half a pixel inside gives 136, 8
        // pixels outside give 0, and values beyond the byte's range are clamped. The tolerance of
        // 5 is about a third of a pixel.
        ASSERT_NEAR(map[pixel], std::clamp(128 - 16 * outside, 0.0, 255.0), 5) << pixel % 26 << ", " << pixel / 26;
    }
}

}  // namespace
}  // namespace engine::test
