/*
 * Checks reading, writing and salvaging of property lists in their XML and binary encodings.
 * Python's plistlib serves as the independent other side: it writes the files that are read here
 * and reads back what is written. Other inputs are assembled by hand where plistlib would not
 * produce them, such as reals of 32 bits or text nested without an end. Input that cannot be
 * accepted is expected to give a null Value from parsePropertyList and an empty container from the
 * file functions.
 */
#include "engine/foundation/files/PropertyList.h"

#include "tests/foundation/FileFixture.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class PropertyListTest : public test::FileFixture {
protected:
    /// Has Python write the variable `value` that `script` sets, as the files "xml" and "binary".
    void writeWithPython(const std::string& script) {
        // The recursion limit is raised because plistlib walks nested values recursively, and one
        // test nests a thousand lists. The raw string begins with a line break, so a script needs
        // none at its end. A script that also sets binary_only gets no XML file, for values that
        // XML cannot hold or would write out at enormous length.
        put("write.py", "import datetime, plistlib, sys\nsys.setrecursionlimit(10000)\n" + script + R"(
open('binary', 'wb').write(plistlib.dumps(value, fmt=plistlib.FMT_BINARY))
if 'binary_only' not in globals(): open('xml', 'wb').write(plistlib.dumps(value))
)");
        run("python3 write.py");
    }

    void writeSample() {
        writeWithPython(R"(value = {'name': ' é<中> ', 'count': -7, 'scale': 0.1, 'on': True,
            'when': datetime.datetime(2020, 1, 2), 'list': ['', b'data', {'wide': 2**32 + 5}]})");
    }
};

TEST_F(PropertyListTest, ReadsBothEncodings) {
    writeSample();
    put("marked", "\xEF\xBB\xBF" + contentOf("xml"));
    // The date and the bytes of the sample have no counterpart here: they are left out of the map
    // and the list, while the empty string stays. The wide integer keeps its low 32 bits, so 2**32
    // + 5 reads as 5.
    const ValueMap expected{{"name", Value(" é<中> ")},
                            {"count", Value(-7)},
                            {"scale", Value(0.1)},
                            {"on", Value(true)},
                            {"list", Value(ValueVector{Value(""), Value(ValueMap{{"wide", Value(5)}})})}};
    for (const char* name : {"xml", "binary", "marked"}) {
        EXPECT_EQ(files.getValueMapFromFile(name), expected) << name;
        // The root is a dictionary, so asking for a list gives an empty one.
        EXPECT_TRUE(files.getValueVectorFromFile(name).empty());
    }
}

TEST_F(PropertyListTest, KeepsTheWidthOfABinaryListsReals) {
    // {"a": 0.1 in 32 bits, "b": 0.1 in 64 bits, "c": [0.5 in 32 bits]}, as other tools write them.
    const std::string objects[] = {std::string("\xD3\x01\x02\x03\x04\x05\x06", 7),
                                   "\x51"
                                   "a",
                                   "\x51"
                                   "b",
                                   "\x51"
                                   "c",
                                   std::string("\x22\x3D\xCC\xCC\xCD", 5),
                                   std::string("\x23\x3F\xB9\x99\x99\x99\x99\x99\x9A", 9),
                                   std::string("\xA1\x07", 2),
                                   std::string("\x22\x3F\x00\x00\x00", 5)};
    std::string file = "bplist00", offsets;
    for (const std::string& object : objects) {
        // Offsets are single bytes, which works while the file stays below 256 bytes. The first
        // object starts at 8, right after the header, the second at 15, and the table itself at
        // 42.
        offsets += static_cast<char>(file.size());
        file += object;
    }
    const auto offsetTable = static_cast<char>(file.size());
    // After the offsets comes a tail of 32 bytes, made of 6, 2, 8 and 16. It gives the number of
    // objects, 8, and ends with the position of the offset table.
    file += offsets + std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x08" + std::string(15, '\0') +
            offsetTable;

    const Value read = parsePropertyList(asBytes(file));
    EXPECT_EQ(read, Value(ValueMap{{"a", Value(0.1f)}, {"b", Value(0.1)}, {"c", Value(ValueVector{Value(0.5f)})}}));
    EXPECT_EQ(read.asValueMap().at("a").asString(), "0.1000000");
}

TEST_F(PropertyListTest, WritesWhatOtherReadersUnderstand) {
    // The null entry and the map with integer keys are not written, and the latter's key goes with
    // it, so Python must find four list entries under one key.
    const ValueMap written{{"a&b", Value(ValueVector{Value(-1), Value(), Value(0.5f), Value("<é>"), Value(false)})},
                           {"skipped", Value(ValueMapIntKey{})}};
    ASSERT_TRUE(files.writeToFile(written, bundle / "out"));
    run(R"py(python3 -c "import plistlib; assert plistlib.load(open('out','rb')) == {'a&b': [-1,.5,'<é>',False]}")py");
    EXPECT_FALSE(files.writeToFile(written, bundle / "missing/out"));
}

TEST_F(PropertyListTest, SurvivesDamage) {
    writeSample();
    for (const char* name : {"xml", "binary"}) {
        const std::string sound = contentOf(name);
        test::forEachDamaged(sound, [&](const Data& bytes) {
            const Value value = parsePropertyList(bytes);
            // A file that lacks a single byte may still be complete, as when XML loses its closing
            // line break, so null is demanded from two missing bytes on. For bytes altered in
            // place any value will do, as long as the parser returns.
            const bool cutShort = bytes.getSize() + 1 < sound.size();
            EXPECT_TRUE(!cutShort || value.isNull()) << name << " cut at " << bytes.getSize();
        });
    }
}

TEST_F(PropertyListTest, RefusesKeysThatHoldAZeroCharacter) {
    // Both spellings are tried because a binary list stores ASCII strings and other strings in
    // different forms. One such key makes the whole file unreadable, not just its entry.
    for (const char* key : {"'a\\0b'", "'é\\0b'"}) {
        writeWithPython(std::string("binary_only = value = {") + key + ": 1}");
        EXPECT_TRUE(files.getValueMapFromFile("binary").empty()) << key;
    }
    EXPECT_TRUE(parsePropertyList(asBytes("<plist><dict><key>a&#0;b</key><true/></dict></plist>")).isNull());
}

TEST_F(PropertyListTest, RefusesFilesThatWouldExhaustStackOrMemory) {
    test::LogCapture log;
    const std::string tooDeep = " is not read: it is nested deeper than 256 levels";
    // The second and third forms hide a closing tag in a comment and in an attribute. A depth
    // count that took those for real ends would stay near zero and miss the nesting.
    for (const char* level : {"<array>", "<array><!-- </array> -->", "<array a=\"/></array>\">"}) {
        std::string text = "<plist>";
        for (int depth = 0; depth < 100000; ++depth) {
            text += level;
        }
        EXPECT_TRUE(parsePropertyList(asBytes(text)).isNull());
        // Taking the log also empties it, so each check sees the lines of its own reading alone.
        EXPECT_THAT(log.take(), testing::ElementsAre("a property list" + tooDeep)) << level;
    }
    std::string deep = "<plist><dict><key>k</key>";
    for (int depth = 0; depth < 1000000; ++depth) {
        deep += "<dict><key>k</key>";
    }
    put("deep", deep);
    EXPECT_TRUE(files.getValueMapFromFile("deep").empty());
    EXPECT_THAT(log.take(), testing::ElementsAre("deep" + tooDeep));
    // A thousand wrappings pass the limit of 256 levels and are logged. Sixty doublings stay
    // within it, but the binary form can store each shared list once and refer to it twice, so a
    // small file would unfold into 2^60 copies; it is refused without a log line.
    for (const auto& [growth, line] : {std::pair("range(1000): value = [value]", "binary" + tooDeep),
                                       std::pair("range(60): value = [value, value]", std::string())}) {
        writeWithPython(std::string("binary_only = value = [1]\nfor _ in ") + growth);
        EXPECT_TRUE(files.getValueVectorFromFile("binary").empty()) << growth;
        EXPECT_EQ(log.take(), line.empty() ? std::vector<std::string>() : std::vector{line}) << growth;
    }
}

TEST(PropertyListSalvageTest, ReadsPastEachDamagedEntryInWorkThatGrowsWithTheFile) {
    ValueMap sound;
    for (int key = 0; key < 20000; ++key)
        sound.emplace("key" + std::to_string(key), Value("value" + std::to_string(key)));
    const std::string text = serializePropertyList(sound);
    // Damage in every entry, in every other one, and in one alone.
    for (const int every : {1, 2, 20000}) {
        std::string damaged = text;
        std::size_t damages = 0;
        // Each value has one closing tag, and 9 is its length. Turning </string> into </Xtring>
        // spoils that entry; with a step of 20000 only the first is hit.
        for (std::size_t at = 0; (at = damaged.find("</string>", at)) != std::string::npos; at += 9) {
            if (damages++ % every == 0) damaged[at + 2] = 'X';
        }
        // The counter keeps running across readings, so the cost of one is a difference.
        const std::size_t before = propertyListBytesRead();
        const ValueMap found = salvagePropertyList(asBytes(damaged));
        // About ten passes over the file where one entry alone is damaged, whatever its size; a reading that went on
        // from each damage to the end would make one for each damaged entry.
        EXPECT_LT(double(propertyListBytesRead() - before) / double(damaged.size()), 16) << every;
        // The entries lost are the total divided by the step, rounded up: all 20000, then 10000,
        // then 1.
        EXPECT_EQ(found.size(), sound.size() - (sound.size() + every - 1) / every) << every;
        for (const auto& [key, value] : found)
            EXPECT_EQ(valueAt(sound, key).asString(), value.asString()) << key;
    }
}

}  // namespace
}  // namespace engine
