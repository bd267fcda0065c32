/*
 * Checks the text side of the engine: conversion between UTF-8 and UTF-16, log lines and their
 * escaping, and the JSON, XML and SAX readers. The bounds on lists and attributes are shared by
 * the readers, so their tables pair an XML text with a JSON text and expect the same refusal from
 * both. The SAX fixture is its own delegator and writes the callbacks into one string, which shows
 * order and content at once. Damaged and endlessly nested input is run through the readers to see
 * that they answer instead of failing.
 */
#include <gmock/gmock.h>

#include <climits>

#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/SAXParser.h"
#include "engine/foundation/StringUtils.h"
#include "engine/foundation/Xml.h"
#include "tests/foundation/FileFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RepeatedText.h"

namespace engine {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

TEST(StringUtilsTest, ConvertsBetweenUtf8AndUtf16) {
    std::u16string wide;
    // Conversion stops at the NUL, so the rest is dropped; in the count below, the \xFF after the
    // NUL is not even judged. Characters are counted, not units: the emoji is one of the 3, though
    // it takes two units in UTF-16.
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("é中😀\0rest"sv, wide));
    EXPECT_EQ(wide, u"é中😀");
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String("é中😀\0\xFF"sv), 3);

    std::string narrow;
    // A leading byte order mark is dropped. When it reads as FFFE the units are byte swapped, so
    // 4100 becomes 0041, the letter A.
    ASSERT_TRUE(StringUtils::UTF16ToUTF8(u"\xFEFF" + wide, narrow));
    EXPECT_EQ(narrow, "é中😀");
    ASSERT_TRUE(StringUtils::UTF16ToUTF8(u"\xFFFE\x4100", narrow));
    EXPECT_EQ(narrow, "A");

    // The longer old content would show through if the conversion did not shorten its output to
    // the new length.
    wide = u"a longer text";
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("plain\0rest"sv, wide));
    EXPECT_EQ(wide, u"plain");

    // ASCII goes sixteen units at a time, and a letter beyond it anywhere takes the whole text the other way.
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("Longest combo of the day: 12345\x7F", wide));
    // The text has 32 units, two full blocks of sixteen, and ends in the highest ASCII code.
    EXPECT_EQ(wide, u"Longest combo of the day: 12345\x7F");
    // Sixteen ASCII units fill a block, and the é follows right behind it.
    ASSERT_TRUE(StringUtils::UTF8ToUTF16("0123456789abcdefé", wide));
    EXPECT_EQ(wide, u"0123456789abcdefé");
}

TEST(StringUtilsTest, RefusesIllFormedText) {
    // In order: an overlong NUL, a sequence cut short, a surrogate, a code past U+10FFFF, a lone
    // continuation byte, and one that comes after 19 ASCII bytes, so past the first block of
    // sixteen. The output stays untouched on failure, and the count is 0 even where a good letter
    // comes first.
    for (const char* bad :
         {"a\xC0\x80", "a\xE4\xB8", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "0123456789abcdefghi\x80"}) {
        std::u16string wide = u"kept";
        EXPECT_FALSE(StringUtils::UTF8ToUTF16(bad, wide));
        EXPECT_EQ(wide, u"kept");
        EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(bad), 0);
    }
    // A high surrogate at the end, one before a plain letter, and a low one alone. Unlike the
    // other direction, a failure here empties the output.
    for (const char16_t* bad : {u"a\xD800", u"\xD800z", u"a\xDC00"}) {
        std::string narrow = "old";
        EXPECT_FALSE(StringUtils::UTF16ToUTF8(bad, narrow));
        EXPECT_EQ(narrow, "");
    }
}

TEST(StringUtilsTest, ClassifiesUnitsForLineBreaking) {
    std::vector<char16_t> line{0x3000, 'a', 0x200B, 0x3000, ' '};
    // Spaces go from the end only, the ideographic 0x3000 among them. The leading one stays, and
    // the zero width 0x200B is not a space here, so it ends the trimming.
    StringUtils::trimUTF16Vector(line);
    EXPECT_THAT(line, ElementsAre(0x3000, 'a', 0x200B));
    // Skips the 0x200B at index 2 and finds the letter at 1; when all units match, the answer is
    // -1.
    EXPECT_EQ(StringUtils::getIndexOfLastNotChar16(line, 0x200B), 1);
    EXPECT_EQ(StringUtils::getIndexOfLastNotChar16({'a', 'a'}, 'a'), -1);
    // 0x9FBF is the last code of its range and 0x9FC0 the first one outside.
    EXPECT_TRUE(StringUtils::isCJKUnicode(0x9FBF));
    EXPECT_FALSE(StringUtils::isCJKUnicode(0x9FC0));
}

TEST(StringUtilsTest, FormatCutsLongResults) {
    EXPECT_EQ(StringUtils::format("%s-%02d", "a", 7), "a-07");
    // The full result would have 200000 characters; it is cut to 102399 instead of being refused.
    EXPECT_EQ(StringUtils::format("%200000d", 1).size(), 102399u);
}

TEST(LogTest, WritesWholeLinesToTheOutputAndTheSink) {
    std::vector<std::string> lines;
    setLogSink([&](std::string_view line) {
        lines.emplace_back(line);
        // Logging from inside the sink reaches the output but not the sink again, which is why
        // this text is missing from the expected lines.
        if (lines.size() == 1) log("from the sink");
    });
    testing::internal::CaptureStdout();
    log("%d\n", 5);
    log("%2048d", 1);
    // The formatted text has 262141 characters, one more than a line keeps: 262139 spaces and the
    // 1 remain, the 2 is lost, and the line break is still added.
    log("%262141d", 12);
    setLogSink(nullptr);
    log("unheard");

    // The message brings its own line break and log adds another. The first line stands before the
    // sink's own, so the output is written before the sink is called.
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("5\n\nfrom the sink\n"));
    EXPECT_THAT(lines, ElementsAre("5\n\n", std::string(2047, ' ') + "1\n", std::string(262139, ' ') + "1\n"));
}

TEST(LogTest, PrintableTextsStayOnOneLineAndReadBackUnambiguously) {
    const struct {
        std::string_view text;
        std::string_view shown;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"a\nthe archive x is unpacked", "a\\nthe archive x is unpacked"},
        {"a\r\tb", "a\\r\\tb"},
        {"\x1b[2Jc\x7f", "\\x1b[2Jc\\x7f"},
        {"\0z"sv, "\\x00z"},
        {"a\\nb", "a\\\\nb"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"café/中文/😀.png", "café/中文/😀.png"},
        {"\u0085\u00a0", "\\xc2\\x85\u00a0"},
        {"latin\xe9 cut\xe4\xb8 \xc0\x80", "latin\\xe9 cut\\xe4\\xb8 \\xc0\\x80"},
        {"\xed\xa0\x80\xf4\x90\x80\x80", "\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80"},  // A surrogate, past U+10FFFF.
        {std::string_view("\xc2\x85", 1), "\\xc2"},                               // What follows the text is not read.
        {"", ""},
    };
    // Well-formed UTF-8 stays as it is, while control characters and bytes that form no character
    // are escaped byte by byte. Backslashes and quotes are escaped too, so a written backslash and
    // n cannot be mistaken for a line break.
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(printable(text), shown) << printable(text);
    }
}

TEST(JsonTest, MissingAndMistypedMembersGiveTheFallback) {
    const JsonDocument document(
        "\xEF\xBB\xBF"
        R"({"n": -2.9, "big": 1e30, "s": "t", "no": null, "a": [1, {"b": true}]})");
    const JsonValue json = document.root();
    // Numbers are cut towards zero, and those too large for an int stop at its limit. The leading
    // byte order mark is skipped.
    EXPECT_EQ(json.getIntValue("n"), -2);
    EXPECT_EQ(json.getIntValue("big"), INT_MAX);
    EXPECT_EQ(json.getIntValue("s", 7), 7);
    EXPECT_EQ(json.getStringValue("n", "d"), "d");
    // Looking into a text or a missing value gives another missing value, so a whole chain can be
    // followed before the fallback applies.
    EXPECT_EQ(json["s"]["deeper"][3].asFloat(1.5f), 1.5f);
    EXPECT_EQ(json["a"][2].asInt(9), 9);

    EXPECT_TRUE(json["a"][1].getBoolValue("b"));
    // A number that is present answers false, not the fallback of true. The null below does give
    // the fallback, though has still counts it as a member.
    EXPECT_FALSE(json["a"][0].asBool(true));
    EXPECT_TRUE(json.getBoolValue("no", true));
    EXPECT_TRUE(json.has("no"));
    // Members keep the order of the document, so the last one written is the last one listed.
    EXPECT_EQ(json.members().back().first, "a");
    EXPECT_EQ(json["a"].elements().size(), 2u);
}

TEST(JsonTest, RefusesDamagedAndBottomlessDocuments) {
    const auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonDocument(nested(JsonDocument::kMaxDepth)).ok());
    // Nesting far past the depth limit, an empty text, a cut one, and a complete value with
    // something after it. Each must leave no root and a message in error.
    for (const std::string& bad : {nested(200000), std::string(), std::string("{\"a\":"), std::string("{} x")}) {
        const JsonDocument document(bad);
        EXPECT_FALSE(document.root().exists());
        EXPECT_STRNE(document.error(), "");
    }
    // Nothing is expected of the answer, as a damaged copy may still be valid JSON; what counts is
    // that every parse returns.
    test::forEachDamaged(R"({"a":[1.5e3,-0.00001e-320,1e308,"\u00e9\ud83d\ude00"],"b":{"c":null}})",
                         [](const Data& text) { JsonDocument(asText(text)).ok(); });
}

TEST(XmlTest, MissingElementsAndAttributesGiveTheFallback) {
    const XmlDocument document(R"(<a n="-1.75" word="w"><b>one</b><!-- --><c/><b>two</b></a>)");
    const XmlElement root = document.root();
    EXPECT_EQ(root.getFloat("n"), -1.75f);
    EXPECT_EQ(root.getInt("n"), -1);
    EXPECT_EQ(root.getInt("word", 4), 4);
    // A missing element has missing children and attributes, so the chain ends in the fallback.
    EXPECT_EQ(root.child("none").child().getString("n", "d"), "d");
    EXPECT_EQ(root.attributes().back().second, "w");
    // Two b and one c; the comment is not a child element.
    EXPECT_EQ(root.children().size(), 3u);
    EXPECT_EQ(root.children("b").back().text(), "two");

    const XmlDocument malformed("<a><b></a>");
    EXPECT_FALSE(malformed.root());
}

TEST(ListBoundTest, RefusesTheFirstListPastItsFamilysBoundInEitherForm) {
    // At most 2 of a, at most 3 of b and c, and 8 nodes in all. In XML, b and c under one parent
    // share their count; in JSON each array is counted alone, so b and c may hold 3 each.
    const ListBound bound{{{{"a"}, 2}, {{"b", "c"}, 3}}, 8};
    // An empty inner value. Stored in the table it still sets the outer optional, so it means
    // refused for the entries, whereas std::nullopt leaves the outer one empty and means accepted.
    constexpr std::optional<std::size_t> kEntries;
    const struct {
        std::string_view xml, json;
        std::optional<std::optional<std::size_t>> family;  ///< Of the list refused, if one is; none for the entries.
    } cases[] = {
        {"<r><a/><a/><b>x</b><c/><b/></r>", R"({"a": [{}, {}], "b": [1, 2, 3], "c": [1, 2, 3]})", std::nullopt},
        // Counted apart under each parent, and not in comments.
        {"<r><s><a/><a/></s><s><a/><a/></s><!-- <a/><a/><a/> --></r>", R"({"s": [{"a": [1, 2]}, {"a": [1, 2]}]})",
         std::nullopt},
        // The text ends just past the bound.
        {"<r><a/><a/><a", R"({"a": [1, 2, 3)", 0},
        {"<r><b/><c/><b/><c ", R"({"c": [[], {}, 1, "x")", 1},
        {"<r><s/><s/><s/><s/><s/><s/><s/><s", R"({"s": [{}, {}, {}, {}, {}, {}, {}, {})", kEntries},
        // A name ends at any white space, as the parser's does.
        {"<r><a\v/><a\f/><a\t/></r>", R"({"a": [1, 2, 3]})", 0},
        // Comments, character data and declarations are nodes as elements are.
        {"<?xml version=\"1.0\"?><r><!-- --><![CDATA[x]]><!-- --><!-- --><!-- --><!-- --><!-- --></r>",
         R"({"s": [[], [], [], [], [], [], [], []]})", kEntries},
    };
    // Traced for XML: r with eight s makes 9 nodes and is refused, while r, two s, four a and a
    // comment make 8 and pass. After b, c and b, the next c is the fourth of its family, so family
    // 1 is named before that tag is even complete.
    for (const auto& [xml, json, family] : cases) {
        const XmlDocument xmlDocument(xml, bound);
        const JsonDocument jsonDocument(json, bound);
        // An ASSERT, because the lines below read through outgrown() and must not do so when it is
        // empty.
        ASSERT_EQ(xmlDocument.outgrown().has_value(), family.has_value()) << xml;
        ASSERT_EQ(jsonDocument.outgrown().has_value(), family.has_value()) << json;
        EXPECT_EQ(bool(xmlDocument.root()), !family) << xml;
        EXPECT_EQ(jsonDocument.ok(), !family) << json;
        if (!family) continue;
        EXPECT_EQ(xmlDocument.outgrown()->family, *family) << xml;
        EXPECT_EQ(jsonDocument.outgrown()->family, *family) << json;
    }
}

TEST(ListBoundTest, RefusesAnElementOfMoreAttributesThanTheBound) {
    // No families and no real limit on entries, so only the third number, 2 attributes for an
    // element, can refuse. In JSON the members of an object count as attributes: b, c and d are
    // one too many, while an array of three is no matter.
    const ListBound bound{{}, std::numeric_limits<std::size_t>::max(), 2};
    const struct {
        std::string_view xml, json;
        bool refused;
    } cases[] = {
        {"<r a='=' b=\">\"><s a='1' b = '2'/></r>", R"({"a": 1, "b": {"c": [1, 2, 3], "d": {}}})", false},
        {"<r><s a='1' b='2'/><s a='1' b='2' c='3'/></r>", R"({"a": {"b": 1, "c": 2, "d": 3}})", true},
        // Before the tag ends.
        {"<r a='1' b='2' c='3'", R"({"a": 1, "b": 2, "c": 3)", true},
    };
    for (const auto& [xml, json, refused] : cases) {
        const XmlDocument xmlDocument(xml, bound);
        const JsonDocument jsonDocument(json, bound);
        EXPECT_EQ(xmlDocument.outgrown() && xmlDocument.outgrown()->attributes, refused) << xml;
        EXPECT_EQ(jsonDocument.outgrown() && jsonDocument.outgrown()->attributes, refused) << json;
        EXPECT_EQ(bool(xmlDocument.root()), !refused) << xml;
    }
}

/// ` a0='value' a1='value' ...`, `count` of them.
std::string attributes(std::size_t count, std::string_view value = "1") {
    std::string text;
    // The index keeps the names apart, as an XML element may not have two attributes of the same
    // name.
    for (std::size_t index = 0; index < count; ++index)
        text.append(" a").append(std::to_string(index)).append("='").append(value).append("'");
    return text;
}

// The expected messages spell this number out as 1024, so they have to change together with it.
constexpr std::size_t kMostAttributes = ListBound::kMostXmlAttributes;

TEST(XmlTest, RefusesAnElementWithMoreAttributesThanTheBoundBeforeItIsParsed) {
    // Only attributes count: not the '=' and '>' of quoted values, texts, comments, CDATA, declarations or a DOCTYPE.
    const std::string many = test::repeated(" p=1", 2 * kMostAttributes);
    const std::string before = "<?xml version='1.0'?><?pi" + many + "?><!DOCTYPE m SYSTEM '" + many + "'>";
    // Holds twice the permitted number of " p=1" in a comment, in CDATA and in plain text, but
    // just one real attribute, whose value contains = and >.
    const std::string inside = "<!--" + many + "--><![CDATA[" + many + "]]>" + many + "<e a=\"'=>'\"/>";
    const struct {
        std::string text;
        bool refused;
    } cases[] = {
        {"<m" + attributes(kMostAttributes) + "/>", false},
        {before + "<m" + attributes(kMostAttributes, "a=b>c") + ">" + inside + "</m>", false},
        {"<m" + attributes(kMostAttributes + 1) + "/>", true},
        {"<m><e/>" + inside + "<e" + attributes(kMostAttributes + 1, "\"=>\"") + "></e></m>", true},
        // Also where the tag never ends.
        {"<m" + attributes(kMostAttributes + 1), true},
    };
    SAXParser parser;
    for (const auto& [text, refused] : cases) {
        // The texts run to thousands of characters, so their beginning has to do for telling the
        // rows apart.
        SCOPED_TRACE(text.substr(0, 40));
        const XmlDocument document(text);
        ASSERT_EQ(document.outgrown().has_value(), refused);
        if (refused) {
            EXPECT_FALSE(document.root());
            EXPECT_EQ(ListBound{}.describe(*document.outgrown()), "an element has more than 1024 attributes");
        } else {
            EXPECT_EQ(document.root().attributes().size(), kMostAttributes);
        }
        // Also where the document has bounds on its lists.
        EXPECT_EQ(XmlDocument(text, ListBound{{{{"e"}, 4}}, 8}).outgrown().has_value(), refused);
    }
}

// Records the callbacks in a short notation: an opening bracket with name and attributes, text in
// square brackets, then a slash, the name and a closing bracket. An empty e gives (e/e).
class SAXParserTest : public test::FileFixture, public SAXDelegator {
protected:
    SAXParserTest() { parser.setDelegator(this); }

    void startElement(void*, const char* name, const char** attributes) override {
        calls.append("(").append(name);
        // Names and values alternate in one array that ends with a null pointer, so both are
        // written by the same step.
        for (; *attributes; ++attributes) {
            calls.append(" ").append(*attributes);
        }
    }
    void endElement(void*, const char* name) override { calls.append("/").append(name).append(")"); }
    // The length decides where the text ends; no terminating zero is relied on.
    void textHandler(void*, const char* text, int length) override {
        calls.append("[").append(text, length).append("]");
    }

    static constexpr std::string_view kDocument =
        "<?xml version='1.0'?><m a='1' b='&lt;'><e/> x &amp; y <!--no--><![CDATA[<z>]]></m>";
    SAXParser parser;
    std::string calls;
};

TEST_F(SAXParserTest, ReportsElementsAndTextInOrder) {
    put("map.xml", kDocument);
    EXPECT_TRUE(parser.parse("map.xml"));
    // Entities arrive decoded, the comment gives no call, and the CDATA section comes as a text of
    // its own.
    EXPECT_EQ(calls, "(m a 1 b <(e/e)[ x & y ][<z>]/m)");
}

TEST_F(SAXParserTest, BadDocumentsAnswerFalseWithoutACall) {
    std::string bottomless;
    for (int depth = 0; depth < 100000; ++depth) {
        bottomless += "<a>";
    }
    for (const std::string& bad : {bottomless, std::string("<a><b></a>"), std::string()}) {
        // Calls must stay empty even for a text whose error comes late, so the parser may not
        // report anything before it has accepted the whole document.
        EXPECT_FALSE(parser.parse(put("bad.xml", bad)));
    }
    EXPECT_FALSE(parser.parse("missing.xml"));
    EXPECT_EQ(calls, "");

    test::forEachDamaged(kDocument, [&](const Data& text) {
        calls.clear();
        const bool parsed = parser.parse(asText(text).data(), text.getSize());
        // An accepted document reports at least its root, so success and a non-empty record must
        // go together; a record without success would be a document told halfway.
        EXPECT_EQ(parsed, !calls.empty());
    });
}

TEST_F(SAXParserTest, RefusesAFileWithAnElementOfTooManyAttributesWithALine) {
    test::LogCapture log;
    const std::string path = put("many.xml", "<m" + attributes(kMostAttributes + 1) + "/>");
    EXPECT_FALSE(parser.parse(path));
    EXPECT_EQ(calls, "");
    EXPECT_EQ(parser.refusal(), "an element has more than 1024 attributes");
    EXPECT_THAT(log.take(), ElementsAre("XML document: refused \"" + path + "\": " + parser.refusal()));

    // The same parser goes on with a good file, which clears the earlier refusal and logs nothing.
    EXPECT_TRUE(parser.parse(put("many.xml", "<m" + attributes(kMostAttributes) + "/>")));
    EXPECT_EQ(parser.refusal(), "");
    EXPECT_TRUE(calls.starts_with("(m a0 1 a1 1 "));
    EXPECT_THAT(log.take(), ElementsAre());
}

}  // namespace
}  // namespace engine
