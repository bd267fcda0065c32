#include "engine/foundation/files/PropertyList.h"

#include "tests/foundation/FileFixture.h"

namespace engine {
namespace {

class PropertyListTest : public test::FileFixture {
protected:
    /// Has Python write the variable `value` that `script` sets, as the files "xml" and "binary".
    void writeWithPython(const std::string& script) {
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
    const ValueMap expected{{"name", Value(" é<中> ")},
                            {"count", Value(-7)},
                            {"scale", Value(0.1)},
                            {"on", Value(true)},
                            {"list", Value(ValueVector{Value(""), Value(ValueMap{{"wide", Value(5)}})})}};
    for (const char* name : {"xml", "binary", "marked"}) {
        EXPECT_EQ(files.getValueMapFromFile(name), expected) << name;
        EXPECT_TRUE(files.getValueVectorFromFile(name).empty());
    }
}

TEST_F(PropertyListTest, WritesWhatOtherReadersUnderstand) {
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
            const bool cutShort = bytes.getSize() + 1 < sound.size();
            EXPECT_TRUE(!cutShort || value.isNull()) << name << " cut at " << bytes.getSize();
        });
    }
}

TEST_F(PropertyListTest, RefusesKeysThatHoldAZeroCharacter) {
    for (const char* key : {"'a\\0b'", "'é\\0b'"}) {
        writeWithPython(std::string("binary_only = value = {") + key + ": 1}");
        EXPECT_TRUE(files.getValueMapFromFile("binary").empty()) << key;
    }
    EXPECT_TRUE(parsePropertyList(asBytes("<plist><dict><key>a&#0;b</key><true/></dict></plist>")).isNull());
}

TEST_F(PropertyListTest, RefusesFilesThatWouldExhaustStackOrMemory) {
    for (const char* level : {"<array>", "<array><!-- </array> -->", "<array a=\"/></array>\">"}) {
        std::string text = "<plist>";
        for (int depth = 0; depth < 100000; ++depth) {
            text += level;
        }
        EXPECT_TRUE(parsePropertyList(asBytes(text)).isNull());
    }
    for (const char* growth : {"range(1000): value = [value]", "range(60): value = [value, value]"}) {
        writeWithPython(std::string("binary_only = value = [1]\nfor _ in ") + growth);
        EXPECT_TRUE(files.getValueVectorFromFile("binary").empty()) << growth;
    }
}

}  // namespace
}  // namespace engine
