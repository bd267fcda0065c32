/*
 * Checks how a loader turns the bytes of a binary document into a tree of nodes, and how it turns
 * down bytes that it cannot use. One document is laid out by hand to pin the stored layout; the
 * others come from a writer that converts the JSON sample below, plain or compressed. Each test
 * loads bytes and then reads the tree from the loader's root node.
 */
#include "engine/editor-support/studio/formats/DocLoader.h"

#include <gtest/gtest.h>

#include "tests/support/DocWriter.h"

namespace studio {
namespace {

using engine::asBytes;
using engine::test::Packing;
using engine::test::writeBinaryDocument;
using Type = DocNode::Type;

constexpr std::string_view kSample = R"({"name": "door", "size": 2.5, "open": true, "locked": false, "key": "null",
    "parts": [{"x": -3}, {"$value": "hinge"}, "oil", [7]]})";

// Follows every name, value and child link. The walk would not end on a node that can be reached
// from itself, which is why the loader must refuse such a tree.
std::size_t lengthOfAllTexts(const DocNode& node) {
    std::size_t length = node.getName().size() + node.getValue().size();
    for (const DocNode& child : node.getChildren()) {
        length += lengthOfAllTexts(child);
    }
    return length;
}

/// Byte by byte, so that the loader and the writer of fixtures cannot share a misunderstanding.
std::string handMadeDocument() {
    using namespace std::string_literals;
    // Offsets count from the start of this body: the object is at 0, its member at 12, two nodes
    // of 16 bytes at 20 and the texts at 52. The header states the last three as 0x0c, 0x14 and
    // 0x34. The s suffix keeps the zero bytes, at which a plain literal would end.
    const std::string body =
        "\0\0\0\0\1\0\0\0\0\0\0\0"s                // the object "Root"
        "O\0\0\0\6\0\0\0"s                         // its boolean "on"
        "\0\0\xff\xff\1\0\0\0\0\0\0\0\x10\0\0\0"s  // the root, with a child at 16
        "\0\0\0\0\0\0\0\0\x09\0\0\0\0\0\0\0"s      // the member
        "\0Root\0on\0false\0"s;
    return std::string(64, '?') + "\x43\0\0\0\0\0\0\0????\x0c\0\0\0\x14\0\0\0\x34\0\0\0"s + body;
}

TEST(DocLoaderTest, ReadsTheStoredLayout) {
    const std::string bytes = handMadeDocument();
    DocLoader loader;
    ASSERT_TRUE(loader.loadBuffer(asBytes(bytes)));
    EXPECT_EQ(loader.getRootNode().getName(), "Root");
    EXPECT_EQ(loader.getRootNode()["on"].getValue(), "false");
    EXPECT_EQ(loader.getRootNode()["on"].getType(), Type::True) << "only a leading 0 is false";

    // Empty input keeps the earlier tree and succeeds, whereas a fresh loader given nothing fails,
    // as the damage test shows at length 0.
    EXPECT_TRUE(loader.loadBuffer({}));
    EXPECT_EQ(loader.getRootNode().getName(), "Root");
}

TEST(DocLoaderTest, ReadsEveryKindOfNodePlainOrCompressed) {
    for (const Packing packing : {Packing::Plain, Packing::Compressed}) {
        const std::string bytes = writeBinaryDocument(kSample, packing);
        DocLoader loader;
        ASSERT_TRUE(loader.loadBuffer(asBytes(bytes)));
        const DocNode& root = loader.getRootNode();
        EXPECT_EQ(root[0].getValue(), "door");
        EXPECT_EQ(root["size"].asFloat(), 2.5f);
        EXPECT_EQ(root["locked"].getType(), Type::False);
        EXPECT_EQ(root["key"].getValue(), "");

        const DocNode& parts = root["parts"];
        ASSERT_TRUE(parts.isArray());
        EXPECT_EQ(parts[0]["x"].asInt(), -3);
        EXPECT_EQ(parts[1].getName(), "hinge");
        EXPECT_EQ(parts[2].getType(), Type::String);
        EXPECT_EQ(parts[2].getChildCount(), 0u);
        EXPECT_EQ(parts[3][0].asInt(), 7);
        EXPECT_FALSE(parts[4]["x"][9].exists());
    }
}

TEST(DocLoaderTest, RefusesTheFirstListOrTreePastItsBound) {
    using engine::ListBound;
    // A bare std::nullopt in the table means no refusal; this value fills the outer optional and
    // leaves the inner one empty.
    constexpr std::optional<std::size_t> kEntries;
    const std::string bytes = writeBinaryDocument(kSample);
    const struct {
        ListBound bound;
        std::optional<std::optional<std::size_t>> family;  ///< Of the list refused, if one is; none for the entries.
    } cases[] = {
        {{{{{"parts"}, 4}}, 13}, std::nullopt},
        {{{{{"name"}, 0}}}, std::nullopt},  // Only the elements of an array make a list.
        {{{{{"x"}, 0}, {{"size", "parts"}, 3}}}, 1},
        {{{}, 12}, kEntries},
    };
    // The sample counts as 13 entries, so 13 passes and 12 is refused. Its four parts pass a limit
    // of 4 but break a limit of 3, reported as family 1, the index among the families.
    for (const auto& [bound, family] : cases) {
        DocLoader loader;
        EXPECT_EQ(loader.loadBuffer(asBytes(bytes), bound), !family);
        EXPECT_EQ(loader.getRootNode().exists(), !family);
        ASSERT_EQ(loader.outgrown().has_value(), family.has_value());
        if (family) {
            EXPECT_EQ(loader.outgrown()->family, *family);
        }
    }
}

TEST(DocLoaderTest, RefusesANodeThatIsItsOwnChild) {
    std::string bytes = handMadeDocument();
    // The header takes 88 bytes, the nodes start 20 into the body and the child offset sits 12
    // into the root; 0 there points back at the root.
    bytes[88 + 20 + 12] = 0;
    DocLoader loader;
    EXPECT_FALSE(loader.loadBuffer(asBytes(bytes)));
    EXPECT_FALSE(loader.getRootNode().exists());
}

TEST(DocLoaderTest, DamageIsRefusedOrHarmless) {
    for (const Packing packing : {Packing::Plain, Packing::Compressed}) {
        const std::string whole = writeBinaryDocument(kSample, packing);
        for (std::size_t at = 0; at < whole.size(); ++at) {
            EXPECT_FALSE(DocLoader().loadBuffer(asBytes(whole.substr(0, at)))) << at;
            for (const int flip : {0x01, 0x10, 0xff}) {
                std::vector<std::uint8_t> damaged(whole.begin(), whole.end());
                damaged[at] ^= flip;
                DocLoader loader;
                // The result is left open, since a changed byte may fall inside a text.
                loader.loadBuffer(damaged);
                EXPECT_LT(lengthOfAllTexts(loader.getRootNode()), whole.size() * whole.size());
            }
        }
    }
}

}  // namespace
}  // namespace studio
