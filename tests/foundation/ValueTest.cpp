/*
 * Pins down how the foundation's value types behave at their edges: conversions between scalars,
 * containers assigned from their own contents, number casts out of range and reads past the end of
 * a buffer. Each test builds its own objects and shares no state with the others, so their order
 * doesn't matter. The conversions run from a table in which one row holds a value and what four
 * accessors return for it.
 */
#include "engine/foundation/Value.h"

#include <gmock/gmock.h>

#include <climits>
#include <cmath>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/Data.h"
#include "engine/foundation/NumberCast.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

// An int stops at its limit, so 1e10 gives INT_MAX. Decimals of a text past the seventh are
// dropped, not rounded: 12.123456789 gives 12.1234567. The texts "0" and "false" are false, while
// "0.0" and the empty text of a null pointer are true.
TEST(ValueTest, ConvertsBetweenScalars) {
    const struct {
        Value value;
        int asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    } cases[] = {
        {Value(), 0, 0, false, ""},
        {Value(static_cast<unsigned char>(65)), 65, 65, true, "A"},
        {Value(-300), -300, -300, true, "-300"},
        {Value(-2.5f), -2, -2.5, true, "-2.5000000"},
        {Value(0.1), 0, 0.1, true, "0.1000000000000000"},
        {Value(1e10), INT_MAX, 1e10, true, "10000000000.0000000000000000"},
        {Value(true), 1, 1, true, "true"},
        {Value(static_cast<const char*>(nullptr)), 0, 0, true, ""},
        {Value("0"), 0, 0, false, "0"},
        {Value("false"), 0, 0, false, "false"},
        {Value("0.0"), 0, 0, true, "0.0"},
        {Value(" 12.123456789px"), 12, 12.1234567, true, " 12.123456789px"},
        {Value("1.23456789e-05"), 1, 1.2345678e-05, true, "1.23456789e-05"},
        {Value(ValueMap{{"a", Value(1)}}), 0, 0, false, ""},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.value.getDescription());
        EXPECT_EQ(expected.value.asInt(), expected.asInt);
        EXPECT_EQ(expected.value.asDouble(), expected.asDouble);
        EXPECT_EQ(expected.value.asBool(), expected.asBool);
        EXPECT_EQ(expected.value.asString(), expected.asString);
    }
    // A byte wraps where an int stops at its limit: 300.7 is cut to 300, and 300 - 256 = 44.
    EXPECT_EQ(Value(300.7).asByte(), 44);
    EXPECT_EQ(Value(-1.7e308).asString().size(), 1u + 309 + 1 + 16);
}

TEST(ValueTest, CopiesDeeplyAndTakesItsOwnElements) {
    const Value inner(ValueVector{Value("a text too long to be stored inline")});
    const Value original(ValueMap{{"inner", inner}});

    Value copied = original;
    // The source lies inside the target, so the target must not free its old content before the
    // element is taken.
    copied = copied.asValueMap()["inner"];
    EXPECT_EQ(copied, inner);

    Value moved = original;
    moved = std::move(moved.asValueMap()["inner"]);
    EXPECT_EQ(moved, inner);
    EXPECT_EQ(valueAt(original.asValueMap(), "inner"), inner);

    Value typed = original;
    typed = typed.asValueMap()["inner"].asValueVector();
    EXPECT_EQ(typed, inner);
}

TEST(ValueTest, AContainerOfTheWrongTypeIsEmptyAndDetached) {
    Value number(5);
    // The write lands in a map that belongs to no value; the next call must not find it there.
    number.asValueMap()["stray"] = 1;
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_EQ(number, Value(5));
}

TEST(ValueTest, DescribesNestedContainers) {
    const Value value(ValueVector{Value(5), Value(ValueMapIntKey{{3, Value(true)}}), Value()});
    EXPECT_EQ(value.getDescription(), "\n[\n\t0: 5\n\t1: \n\t{\n\t\t3: true\n\t}\n\t2: \n]\n");
}

TEST(DataTest, SurvivesBeingItsOwnSource) {
    Data data(asBytes("abcdef"));
    Data& same = data;
    data = std::move(same);
    // The source range is part of the buffer being replaced, so it has to be read before that
    // buffer is released.
    data.copy(data.getBytes() + 2, 3);
    EXPECT_EQ(asText(data), "cde");
    data.copy(data.getBytes(), -1);
    EXPECT_EQ(data.getBytes(), nullptr);
}

TEST(NumberCastTest, IsDefinedForEveryInput) {
    EXPECT_EQ(numberCast<int>(NAN), 0);
    // This float is INT_MAX + 1, where a plain cast would be undefined.
    EXPECT_EQ(numberCast<int>(2147483648.0f), INT_MAX);
    EXPECT_EQ(numberCast<long long>(-INFINITY), LLONG_MIN);
    EXPECT_EQ(numberCast<unsigned>(-1.5), 0u);
    EXPECT_EQ(numberCast<unsigned char>(-1), 0);
    EXPECT_EQ(wrappingCast<unsigned char>(-1.5f), 255);
}

TEST(ByteReaderTest, ReadsBothByteOrders) {
    // The suffix takes the length from the literal, so the zeros inside it count as data.
    ByteReader reader(asBytes("\x01\x02\x3F\xC0\0\0\xFF\xFE\0\x01hi\0!"sv));
    EXPECT_EQ(reader.read<std::uint16_t>(), 0x0201);
    reader.setByteOrder(std::endian::big);
    EXPECT_EQ(reader.read<float>(), 1.5f);
    EXPECT_THAT(reader.readArray<std::int16_t>(2), testing::ElementsAre(-2, 1));
    EXPECT_EQ(reader.readCString(), "hi");
    EXPECT_TRUE(reader.ok());
    // The "!" that is left has no terminating zero, which fails the reader instead of returning
    // the rest.
    EXPECT_EQ(reader.readCString(), "");
    EXPECT_FALSE(reader.ok());
}

TEST(ByteReaderTest, AnOverrunFailsForGoodAndAllocatesNothing) {
    ByteReader reader(asBytes("abcd"));
    // 2^62 elements of 4 bytes make 2^64, which wraps to 0 in 64 bits; a check of that product
    // would let the count through.
    EXPECT_TRUE(reader.readArray<std::uint32_t>(std::uint64_t{1} << 62).empty());
    EXPECT_FALSE(reader.seek(0));
    EXPECT_EQ(reader.read<std::uint8_t>(), 0);
}

}  // namespace
}  // namespace engine
