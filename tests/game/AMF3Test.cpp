/*
 * Checks the AMF3 encoding byte by byte, the buffer beneath it and the handles that share a tree
 * of variants. Bytes are written as hex text and turned into strings by fromHex; encode and decode
 * pass them through the serializer, and show renders the resulting tree as text that can be
 * compared. Decoding is tried with well-formed values, with forms that the encoder here doesn't
 * produce, and with input that is cut off, refers to nothing, nests too deeply or would grow too
 * large.
 */
#include <gmock/gmock.h>

#include <map>

#include "game/net/AMF3Serializer.h"
#include "game/values/Params.h"

namespace {

using namespace std::string_literals;
using Array = Variant::Array;
using Map = Variant::Map;

// Takes two digits and a separator per byte, which is why the index moves by 3; the last byte
// needs no separator after it.
std::string fromHex(std::string_view digits) {
    std::string bytes;
    for (size_t i = 0; i < digits.size(); i += 3) {
        bytes += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

// Numbers are shown as whole numbers whatever their type, so an int64 that comes back from a
// double still compares equal. A fraction would be lost here.
std::string show(const Variant& node) {
    std::string text;
    switch (node.type()) {
        case Variant::Type::Undefined: return "undefined";
        case Variant::Type::Null: return "null";
        case Variant::Type::Bool: return node.toBool() ? "true" : "false";
        case Variant::Type::String: return "'" + node.toString() + "'";
        case Variant::Type::Array:
            for (const Variant& element : node.elements()) {
                text += show(element) + ",";
            }
            return "[" + text + "]";
        case Variant::Type::Map:
            // Copying the entries into a std::map sorts them by key, so the text doesn't depend on
            // the order in which they are stored.
            for (const auto& [key, value] : std::map(node.entries().begin(), node.entries().end())) {
                text += key + "=" + show(value) + ",";
            }
            return "{" + text + "}";
        default: return std::to_string(node.toInt64());
    }
}

std::string encode(const Variant& value) {
    IOBuffer buffer;
    EXPECT_TRUE(AMF3Serializer::writeValue(buffer, value));
    return std::string(buffer.content());
}

bool decode(const std::string& bytes, Variant& value, std::string* cause = nullptr) {
    IOBuffer buffer(engine::asBytes(bytes));
    return AMF3Serializer::readValue(buffer, value, cause);
}

TEST(IOBufferTest, GrowsByDoublingFromOneAndKeepsWhatWasWritten) {
    IOBuffer buffer;
    EXPECT_EQ(buffer.getCapacity(), 0);
    std::vector<int> capacities;
    for (const char byte : std::string_view("abcdefghi")) {
        buffer.write(byte);
        capacities.push_back(buffer.getCapacity());
    }
    EXPECT_EQ(capacities, (std::vector{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(buffer.content(), "abcdefghi");
    EXPECT_EQ(buffer.getPosition(), 9);

    // A reserve is rounded up to a power of two, with 1 as the least: 10 gives 16 and 17 gives 32.
    for (const auto& [reserved, capacity] : {std::pair(0, 1), {1, 1}, {2, 2}, {10, 16}, {16, 16}, {17, 32}}) {
        IOBuffer fresh;
        EXPECT_TRUE(fresh.reserve(reserved));
        EXPECT_EQ(fresh.getCapacity(), capacity) << reserved;
    }
    // The refusal leaves capacity and content alone, and a write that fits still succeeds
    // afterwards. The overflow stays on record all the same, so it can be checked once after a
    // series of writes.
    EXPECT_FALSE(buffer.reserve(IOBuffer::kMaxCapacity));
    buffer.write('j');
    EXPECT_EQ(std::pair(buffer.getCapacity(), buffer.content()), std::pair(16, std::string_view("abcdefghij")));
    EXPECT_TRUE(buffer.overflowed());
}

TEST(IOBufferTest, AReadThatDoesNotFitChangesNothing) {
    const std::string bytes = "\x01\x02\x03";
    IOBuffer buffer(engine::asBytes(bytes));
    EXPECT_EQ(buffer.getCapacity(), 3);
    std::uint16_t pair = 0;
    EXPECT_TRUE(buffer.read(pair));
    EXPECT_EQ(pair, 0x0102);
    // One byte is left where two are needed. Neither the target nor the position may change, or
    // the single byte could not be read below.
    EXPECT_FALSE(buffer.read(pair));
    EXPECT_FALSE(buffer.readBytes(2));
    EXPECT_EQ(pair, 0x0102);
    EXPECT_EQ(buffer.getPosition(), 2);
    std::uint8_t last = 0;
    EXPECT_TRUE(buffer.read(last));
    EXPECT_EQ(last, 3);
    EXPECT_FALSE(buffer.read(last));

    IOBuffer empty{engine::ByteSpan()};
    EXPECT_FALSE(empty.read(last));
    EXPECT_EQ(bytes, "\x01\x02\x03");
}

// An empty view has no address; the sanitizers fail a copy from it.
TEST(IOBufferTest, WritingNothingFromNowhereChangesNothing) {
    IOBuffer buffer;
    buffer.writeBytes({});
    EXPECT_EQ(std::pair(buffer.getPosition(), buffer.content()), std::pair(0, std::string_view()));
    buffer.write('a');
    buffer.writeBytes(std::string_view(nullptr, 0));
    EXPECT_EQ(buffer.content(), "a");
}

// Integers carry seven bits a byte with the high bit set while more follow, so 128 is 81 00; a
// fourth byte carries eight. They have 29 bits with the sign, hence 268435456 goes out as a
// double, as an int64 does even when it is 1. Lengths are doubled with 1 added, so three bytes of
// text start with 07, and an even number refers to an earlier string: 06 00 repeats string 0. Keys
// share that table, but the empty string takes no place in it.
TEST(AMF3Test, ValuesMatchFixedBytesBothWays) {
    const std::pair<Variant, const char*> cases[] = {
        {Variant::Undefined(), "00"},
        {Variant(), "01"},
        {false, "02"},
        {127, "04 7F"},
        {128, "04 81 00"},
        {0x4000, "04 81 80 00"},
        {0x200000u, "04 80 C0 80 00"},
        {268435455, "04 BF FF FF FF"},
        {-1, "04 FF FF FF FF"},
        {-268435456, "04 C0 80 80 00"},
        {268435456, "05 41 B0 00 00 00 00 00 00"},
        {0xFFFFFFFFu, "05 41 EF FF FF FF E0 00 00"},
        {std::int64_t{1}, "05 3F F0 00 00 00 00 00 00"},
        {"a\0b"s, "06 07 61 00 62"},
        {Array{}, "09 01 01"},
        {Map{}, "0A 0B 01 01"},
        {Map{{"a", true}}, "0A 0B 01 03 61 03 01"},
        {Array{"ab", "", "ab"}, "09 07 01 06 05 61 62 06 01 06 00"},
        {Map{{"a", "a"}}, "0A 0B 01 03 61 06 00 01"},
    };
    for (const auto& [value, hex] : cases) {
        SCOPED_TRACE(hex);
        EXPECT_EQ(encode(value), fromHex(hex));
        // The old text must be replaced even by undefined and null.
        Variant decoded = "stale";
        EXPECT_TRUE(decode(fromHex(hex), decoded));
        EXPECT_EQ(show(decoded), show(value));
    }
    EXPECT_EQ(encode(Map{{"", 1}}), encode(Map{})) << "an empty key would end the object";
}

// References count containers in the order they open, the outermost being 0. In the first row 0A
// 01 reuses the traits read before it, and in the third 09 00 names the array still being read,
// which yields an empty one. Named members of an array are dropped from the tree yet keep their
// number, so 09 02 can still refer to them.
TEST(AMF3Test, ReadsWhatOnlyOtherEncodersWriteAndSaysWhatStopsIt) {
    const struct {
        const char* hex;
        const char* tree;  ///< What was read up to the failure.
        // Empty when the whole value is read. A count is held against the bytes left before its
        // container is made, since an element takes at least one byte.
        const char* cause;
    } cases[] = {
        {"09 05 01 0A 13 01 03 61 04 05 0A 01 04 06", "[{a=5,},{a=6,},]", ""},
        {"09 05 01 09 03 01 04 07 09 02", "[[7,],[7,],]", ""},
        {"09 05 01 03 09 00", "[true,[],]", ""},
        {"09 03 03 6B 09 03 01 03 01 09 02", "[[true,],]", ""},
        {"0A 0B 01 03 61 09 03 01 03 00 01 03 62 09 02 01", "{a=null,b=[true,],}", ""},
        {"0A 0B 01 03 61 04 01 03 62 05 00", "{a=1,b=null,}", "ends inside a value at byte 10"},
        {"09 FF FF FF FF 01 03", "null", "holds an array of 268435455 elements with 2 bytes left at byte 5"},
        {"06 FF FF FF FF 61", "null", "holds a string of 268435455 bytes with 1 byte left at byte 5"},
        {"0A FF FF FF FB 01 03 61", "{}", "holds traits of 33554431 sealed members with 2 bytes left at byte 6"},
        {"09 05 01 06 03 61 06 02", "['a',null,]", "refers to string 1, past the 1 before it at byte 8"},
        {"09 05 01 09 01 01 09 06", "[[],null,]", "refers to object 3, past the 2 before it at byte 8"},
        {"0A 05", "{}", "refers to traits 1, past the 0 before it at byte 2"},
        {"0A 07 01", "null", "holds an externalizable object at byte 2"},
        {"09 03 01 08 01 00", "[null,]", "holds the unknown marker 0x08 at byte 4"},
        {"0C 01", "null", "holds the unknown marker 0x0C at byte 1"},
        {"", "null", "ends inside a value at byte 0"},
    };
    for (const auto& [hex, tree, cause] : cases) {
        SCOPED_TRACE(hex);
        Variant decoded;
        // A successful read has to clear the old cause as well.
        std::string why = "stale";
        EXPECT_EQ(decode(fromHex(hex), decoded, &why), std::string_view(cause).empty());
        EXPECT_EQ(show(decoded), tree);
        EXPECT_EQ(why, cause);
    }
}

TEST(AMF3Test, RefusesTreesThatAreTooDeepOrExpandWithoutBound) {
    std::string nested;
    for (int i = 0; i < 20000; ++i) {
        // Opens an array of one element, which is the next such array.
        nested += fromHex("09 03 01");
    }

    // In a list of arrays, each holds `references` times the one before it.
    const auto chain = [](int length, int references) {
        // Encoding an integer and cutting off its marker leaves the bare variable-length number.
        const auto u29 = [](int value) { return encode(value).substr(1); };
        // The outer array holds length + 1 elements, and 2 * (length + 1) + 1 = 2 * length + 3.
        // Its first element is an empty array, object 1, on which the chain is built.
        std::string bytes = "\x09" + u29(2 * length + 3) + fromHex("01 09 01 01");
        for (int index = 1; index <= length; ++index) {
            bytes += "\x09" + u29(2 * references + 1) + "\x01";
            for (int i = 0; i < references; ++i) {
                // An even number is a reference. The array of this round is object index + 1 and
                // so points at the one before it.
                bytes += "\x09" + u29(2 * index);
            }
        }
        return bytes;
    };

    Variant decoded;
    std::string cause;
    EXPECT_FALSE(decode(nested, decoded, &cause));
    // A hundred arrays take 300 bytes; the next one is refused after its marker and its count.
    EXPECT_EQ(cause, "nests deeper than 100 at byte 302");
    // The bytes nest only two deep, but references count with their full depth: the outer array,
    // the empty one and 98 links make 100.
    EXPECT_TRUE(decode(chain(kMaxMessageDepth - 2, 1), decoded));
    EXPECT_FALSE(decode(chain(kMaxMessageDepth - 1, 1), decoded, &cause));
    EXPECT_THAT(cause, testing::StartsWith("nests deeper than 100 at byte "));
    // Under 2 KB of input would unfold to 40^20 empty arrays at a depth of only 22, so the limit
    // on size has to stop it.
    EXPECT_FALSE(decode(chain(20, 40), decoded, &cause));
    EXPECT_THAT(cause, testing::StartsWith("would take more than 64 MiB as a tree"));
}

TEST(ParamsTest, HandlesShareTheTreeAndVariantsCopyIt) {
    // The root handle is a temporary that is gone after this line; the inner handle must keep its
    // node alive by itself.
    Params inner = Params().get("list").append();
    inner.node() = -3.9;
    EXPECT_EQ(inner.node().toInt32(), -3);

    const Params root;
    // A const handle still lets its tree be changed, and get creates the member that is missing.
    root.get("a").append().node() = 1;
    Variant copy = root.node();
    copy.get("a").at(0) = 2;
    // The element assigned lies inside the variant that is being replaced.
    copy = copy.get("a");
    EXPECT_EQ(show(root.node()) + show(copy), "{a=[1,],}[2,]");
    EXPECT_THAT(root.keys(), testing::ElementsAre("a"));
}

}  // namespace
