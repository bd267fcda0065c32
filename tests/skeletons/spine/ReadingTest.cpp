// Files of the older and newer versions, what is left out and said so, and damaged files.

#include <cstring>

#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/Atlas.h"
#include "tests/skeletons/spine/SpineTest.h"

namespace engine::test {
namespace {

/// Keeps the lines logged while it lives.
struct LogLines {
    // The sink captures this object's address, so a LogLines must stay where it was made. Trailing
    // newlines are cut off; for a line of nothing but newlines the search gives npos, npos + 1 is
    // 0, and an empty string is kept.
    LogLines()
        : previous(setLogSink([this](std::string_view line) {
              lines.emplace_back(line.substr(0, line.find_last_not_of('\n') + 1));
          })) {}
    // Puts back the sink that was there before, so nested LogLines must end in the reverse order
    // of their making. This runs before the members are destroyed, so no line can arrive at a dead
    // vector.
    ~LogLines() { setLogSink(std::move(previous)); }

    // Must stay declared before `previous`: members are initialised in this order, and
    // initialising `previous` installs the sink that writes here.
    std::vector<std::string> lines;
    LogSink previous;
};

using ReadingTest = SpineTest;

// The three vertices are weighted, each given as a bone count, then bone, x, y and weight. The
// second is bound to `tip` at its origin, so its x is the bone's 10.
TEST_F(ReadingTest, OlderFilesUseTheOlderNames) {
    // 2.1 wrote skins as objects, weighted meshes as skinnedmesh, and ffd and draworder in lower case.
    const auto node = load(R"({"skeleton": {"spine": "2.1.27"},
        "bones": [{"name": "root"}, {"name": "tip", "parent": "root", "x": 10}],
        "slots": [{"name": "a", "bone": "root", "attachment": "skin"}, {"name": "b", "bone": "root", "additive": true}],
        "skins": {"default": {"a": {"skin": {"type": "skinnedmesh", "path": "red", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 0, 5, 1]}}}},
        "animations": {"move": {"ffd": {"default": {"a": {"skin": [{"vertices": [3, 0]}]}}},
                                "draworder": [{"offsets": [{"slot": "a", "offset": 1}]}]}}})");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->skeleton().data().slots[1].blend, spine::BlendMode::Additive);
    node->setAnimation(0, "move", false);
    // A step of 0 applies the keys, which give no time, without moving the animation on.
    node->update(0);
    std::vector<float> vertices(6);
    node->skeleton().worldVertices(0, *node->skeleton().pose().slots[0].attachment, vertices);
    // The vertex sits at x 0 on `root`, and the `ffd` key adds 3.
    EXPECT_EQ(vertices[0], 3);
    EXPECT_EQ(vertices[2], 10);
    // An offset of 1 moves slot 0 one place later, behind slot 1.
    EXPECT_EQ(node->skeleton().drawOrder(), (std::vector{1, 0}));
}

TEST_F(ReadingTest, WhatIsLeftOutIsNamedOnceWithTheFile) {
    // Has to exist before the load, since the lines are written while the file is read.
    const LogLines log;
    const auto node = load(R"({"skeleton": {"spine": "4.2.22"}, "bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root"}],
        "physics": [{"name": "sway", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"a": {"x": {"type": "hologram"}, "y": {"type": "hologram"}}}}],
        "animations": {"spin": {"bones": {"root": {"twirl": [{}]}}, "slots": {"a": {"glow": [{}]}},
                                "wobble": {"root": [{}]}}}})");
    ASSERT_TRUE(node);
    const std::string file = bundlePath() / "rig.json";
    // The whole list is compared, so order and count matter too: two `hologram` attachments must
    // give one line.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Skeleton " + file + ": physics constraints are not supported and were left out",
                  "Skeleton " + file + ": attachments of type 'hologram' are not supported and were left out",
                  "Skeleton " + file + ": bone timelines 'twirl' are not supported and were left out",
                  "Skeleton " + file + ": slot timelines 'glow' are not supported and were left out",
                  "Skeleton " + file + ": timelines 'wobble' are not supported and were left out"}));
}

TEST_F(ReadingTest, AnAtlasThatCannotServeIsNamed) {
    const std::string skeleton = writeFile("rig.json", R"({"bones": [{"name": "root"}]})");
    // The atlas text is well formed, but nothing writes its page `gone.png`, so its one region has
    // no image.
    const std::string pageless = writeFile("pageless.atlas", "gone.png\nsize: 8,8\nregion\n  xy: 0, 0\n  size: 8, 8\n");
    for (const auto& [atlas, reason] :
         {std::pair{std::string("nowhere.atlas"), std::string("nowhere.atlas cannot be found")},
          {pageless, pageless + " has no region it can show"}}) {
        const LogLines log;
        EXPECT_FALSE(spine::SkeletonRenderer::createWithFile(skeleton, atlas));
        // Stops here when nothing was logged, because `back()` on an empty vector is undefined.
        // Only the last line is compared, which leaves room for earlier ones about the cause.
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), "Skeleton: cannot read " + skeleton + ": its atlas " + reason);
    }
}

TEST_F(ReadingTest, ABinaryExportIsRefusedForWhatItIs) {
    using namespace std::string_literals;
    // Binary exports begin with the skeleton's hash and the editor's version: the hash is a string before 4.0, eight
    // bytes from then on, and strings are led by their length plus one.
    const auto string = [](std::string_view text) { return static_cast<char>(text.size() + 1) + std::string(text); };
    const std::string binary = "it is a binary skeleton export, which is not read";
    const std::string damaged = R"({"bones": [{"name": "root"})";
    // The byte strings need the `s` suffix: a plain literal would end at its first zero byte. The
    // length lead is a single byte, so `3.8.99` is led by 7. The JSON case lacks its closing
    // brackets and must get the parser's own error, not the binary one.
    const struct {
        std::string name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"coin-3.skel", string("AbCdEfGhIjKlMnOpQrStUvWxYz0") + string("3.8.99") + "\0\0\x42\xc8"s, binary},
        {"coin-4.skel", "\x9e\0\x41\x07\xff\x10\0\x01"s + string("4.2.22") + "\0\0\x42\xc8"s, binary},
        {"coin-2.skel", "\0"s + string("2.1.27") + "\x01"s, binary},
        {"coin.json", damaged, JsonDocument(damaged).error()},
    };
    for (const auto& [name, bytes, reason] : cases) {
        SCOPED_TRACE(name);
        const std::string file = writeFile(name, bytes);
        const LogLines log;
        // The atlas is the fixture's good one, so the refusal comes from the skeleton file.
        EXPECT_FALSE(spine::SkeletonAnimation::createWithFile(file, atlasFile()));
        EXPECT_EQ(log.lines, (std::vector<std::string>{"Skeleton: cannot read " + file + ": " + reason}));
    }
}

TEST_F(ReadingTest, AnAttachmentWhoseFolderTheAtlasLacksIsRefusedInOneLine) {
    // The skeleton names its images by the folder they came from; the atlas was packed without it.
    const std::string atlas =
        writeFile("folderless.atlas", "page.png\nsize: 64,64\nantenna\n  xy: 0, 0\n  size: 32, 32\n");
    // The attachment gives no path of its own, so its key `images/antenna` is the region name
    // looked up, and the atlas has just `antenna`.
    const std::string skeleton =
        writeFile("robot.json", R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
        "slots": [{"name": "antenna", "bone": "root", "attachment": "images/antenna"}],
        "skins": [{"name": "default", "attachments": {"antenna": {"images/antenna": {"width": 32, "height": 32}}}}]})");
    const LogLines log;
    EXPECT_FALSE(spine::SkeletonAnimation::createWithFile(skeleton, atlas));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Skeleton: cannot read " + skeleton +
                                                   ": the atlas has no region 'images/antenna'"}));
}

TEST_F(ReadingTest, DamagedFilesAreRefusedWithTheReason) {
    // `damage` is the end of the expected log line, and `attachment` holds the inside of a JSON
    // object without its braces.
    struct Case {
        const char* damage;
        const char* attachment;
        const char* animations = "{}";
    };
    // Leaves out the vertices, which the loop adds, so the cases about animations get a sound
    // mesh.
    constexpr const char* kTriangle = R"("type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2])";
    // Six uvs make three vertices, so index 3 is one too many. The damaged weighted vertex claims
    // 99 bones with two numbers left. The deformation writes 5 numbers from offset 2, reaching 7
    // where the mesh has 6. The last case puts a line break in a name: it must be logged escaped,
    // so that it cannot start a log line of its own.
    const Case cases[] = {
        {"a mesh triangle names a missing vertex",
         R"("type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3], "vertices": [0, 0, 1, 0, 0, 1])"},
        {"a vertex names a missing bone",
         R"("type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [1, 7, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1])"},
        {"a weighted vertex is damaged",
         R"("type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2],
            "vertices": [1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 99, 0, 0])"},
        {"a linked mesh has no mesh 'gone'", R"("type": "linkedmesh", "parent": "gone")"},
        {"a deformation has too many vertices",
         R"("type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 1, 0, 0, 1])",
         R"({"d": {"deform": {"default": {"a": {"x": [{"offset": 2, "vertices": [1, 1, 1, 1, 1]}]}}}}})"},
        {"the keys of a timeline are out of order", kTriangle,
         R"({"d": {"bones": {"root": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})"},
        {"nothing is named 'arm\\nSkeleton: the file is read'", kTriangle,
         R"({"d": {"bones": {"arm\nSkeleton: the file is read": {"rotate": [{"time": 0}]}}}})"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.damage);
        const LogLines log;
        std::string attachment = test.attachment;
        // Compares the text, not the pointer, since `attachment` is a std::string.
        if (attachment == kTriangle) attachment += R"(, "vertices": [0, 0, 1, 0, 0, 1])";
        // Literal braces are doubled for `fill`; the arguments go in as they are, so their own
        // braces stay single.
        EXPECT_FALSE(load(fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "a", "bone": "root", "attachment": "x"}}],
            "skins": [{{"name": "default", "attachments": {{"a": {{"x": {{{}, "path": "red"}}}}}}}}],
            "animations": {}}})",
                               attachment, test.animations)));
        ASSERT_EQ(log.lines.size(), 1u);
        // The line begins with the file's path, so its end is what gets compared.
        EXPECT_TRUE(log.lines[0].ends_with(test.damage)) << log.lines[0];
    }
}

TEST_F(ReadingTest, AtlasNumbersOutOfRangeAreLeftOutAndSaidSo) {
    // Each of these once became an int out of range. The field is left out; the region keeps what it had.
    for (const char* field :
         {"rotate: -1e300", "rotate: -4294967295", "rotate: nan", "xy: 1e300, 0", "bounds: 0, 0, 32, inf",
          "size: 16777217, 4", "offsets: 0, 0, 1e300, 32", "index: -1e300", "pad: nan, 0, 0, 0"}) {
        // Every field comes after a valid `xy` and `size`, so a value taken by mistake would
        // replace a good one.
        SCOPED_TRACE(field);
        const LogLines log;
        const std::string atlas =
            writeFile("odd.atlas", fill("page.png\nsize: 64,64\nred\n  xy: 0, 0\n  size: 32, 32\n  {}\n", field));
        const std::vector<skeletons::Region> regions = spine::readAtlas(atlas);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].quarterTurns, 0);
        EXPECT_EQ(regions[0].origin, Vec2(0, 0));
        // A field is dropped whole: with `size: 16777217, 4` the 4 is not taken either.
        EXPECT_EQ(regions[0].size, Vec2(32, 32));
        // Copies the text before the colon; the value logged is what follows the first space. `xy:
        // 1e300, 0` gives `xy` and `1e300, 0`, so a field added to the list needs both marks.
        const std::string name(field, std::strchr(field, ':'));
        EXPECT_EQ(log.lines, (std::vector<std::string>{
                                 fill("Skeleton atlas {}: the {} of region 'red' is out of range ({}) and was left out",
                                      atlas, name, std::strchr(field, ' ') + 1)}));
    }
}

/// A chain of bones, each one unit along its parent, with a slot and a timeline on the last.
std::string chain(int bones) {
    // Needs at least one bone, as `b0` is written regardless and the slot goes on bone `bones -
    // 1`. With 2, `b1` hangs on `b0` at x 1 and carries the slot and the timeline.
    std::string json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "b0"})";
    for (int i = 1; i < bones; ++i)
        json += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "b)" + std::to_string(i - 1) + R"(", "x": 1})";
    // `{0}` puts the same number in both places; a plain `{}` would ask for a second argument.
    json += fill(R"(], "slots": [{{"name": "s", "bone": "b{0}"}}],
        "animations": {{"a": {{"bones": {{"b{0}": {{"rotate": [{{"angle": 1}}]}}}}}}}}}})",
                 bones - 1);
    return json;
}

TEST_F(ReadingTest, AChainOfFortyThousandBonesIsReadWhole) {
    // How its time grows is measured by the skeleton benchmark.
    const std::string file = writeFile("chain.json", chain(40000));
    const RefPtr<spine::SkeletonAnimation> node(spine::SkeletonAnimation::createWithFile(file, atlasFile()));
    ASSERT_TRUE(node);
    // An exact comparison works because the sums along the chain are whole numbers small enough
    // for a float to hold exactly. No animation is set, and turning the last bone would not move
    // its own origin.
    EXPECT_EQ(world(*node, "b39999").x, 39999.0f);
}

}  // namespace
}  // namespace engine::test
