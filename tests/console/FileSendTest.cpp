/*
 * Parses hand-written bytes into the two messages and checks the fields, so that a renumbered or
 * retyped field fails here.
 */
#include <gtest/gtest.h>

#include "engine/console/FileSend.pb.h"

namespace runtime {
namespace {

using namespace std::string_literals;

TEST(FileSendTest, FieldsHaveTheirNumbersAndTypesOnTheWire) {
    // A tag byte is the field number times 8 plus the wire type: 0x0A opens field 1 with a length,
    // 0x10 field 2 with a varint.
    const std::string required = "\x0A\1a\x10\2\x18\3\x20\x80\x80\x80\x80\x10\x28\1"s;
    const std::string whole = required + "\x30\6\x38\2\x42\1b\x48\x09"s;
    FileSendProtos piece;
    // Without its last two bytes, field 5 is missing.
    EXPECT_FALSE(piece.ParsePartialFromString(required.substr(0, required.size() - 2)) && piece.IsInitialized());
    EXPECT_TRUE(piece.ParseFromString(required));
    ASSERT_TRUE(piece.ParseFromString(whole));
    EXPECT_EQ(piece.piece_size(), 1ll << 32);
    EXPECT_TRUE(piece.unknown_fields().empty());
    EXPECT_EQ(piece.SerializeAsString(), whole);
    EXPECT_EQ(piece.GetTypeName(), "runtime.FileSendProtos");
}

TEST(FileSendTest, AnUnknownOutcomeLeavesTheAnswerIncomplete) {
    FileSendComplete answer;
    EXPECT_TRUE(answer.ParseFromString("\x0A\1a\x10\4\x18\0"s));
    EXPECT_TRUE(answer.ParsePartialFromString("\x0A\1a\x10\5\x18\0"s));
    EXPECT_FALSE(answer.has_outcome() || answer.IsInitialized());
}

}  // namespace
}  // namespace runtime
