// What the skeletons look like: pixels read back from the GL context.

#include <algorithm>
#include <cstring>

#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/skeletons/AlphaRamp.h"
#include "tests/skeletons/spine/SpineTest.h"

namespace engine::test {
namespace {

using DrawingTest = SpineTest;

/// The quarters page again, stored turned, and its top right quarter alone with the rest trimmed away.
const std::string kTurnedAndTrimmed = std::string(kAtlas) + R"(turned
  rotate: true
  xy: 0, 0
  size: 64, 64
  orig: 64, 64
trim
  xy: 32, 0
  size: 32, 32
  orig: 64, 64
  offset: 32, 32
)";

/// A square mesh over the whole image, 64 units wide, centred on its bone.
constexpr const char* kSquareMesh = R"("type": "mesh", "uvs": [0, 0, 1, 0, 1, 1, 0, 1],
    "triangles": [0, 1, 2, 2, 3, 0], "hull": 4)";
// In the order of the uvs above, starting at the top left. Bone space has y pointing up while v
// runs down the image, so y 32 goes with v 0. The vertices are kept apart from the rest of the
// mesh so that a weighted mesh can supply its own.
constexpr const char* kSquareVertices = R"("vertices": [-32, 32, 32, 32, 32, -32, -32, -32])";

// `attachment` is the inside of a JSON object, without its braces, and `bones` is the inside of an
// array, without its brackets. The slot hangs on `root`, so a custom bone list still has to
// contain a bone of that name.
std::string oneSlot(std::string_view attachment, std::string_view bones = R"({"name": "root"})") {
    return fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{}],
        "slots": [{{"name": "face", "bone": "root", "attachment": "face"}}],
        "skins": [{{"name": "default", "attachments": {{"face": {{"face": {{{}}}}}}}}}]}})",
                bones, attachment);
}

/// The colours at the middles of the quarters around (100, 100): top left, top right, bottom left, bottom right.
std::array<Color4B, 4> quarters(const Frame& frame) {
    // 16 pixels to either side of the centre, which is the middle of each 32-pixel quarter of a
    // 64-pixel image and well away from filtered edges. y grows upwards in the frame, so 116 is
    // the top row.
    return {frame.at(84, 116), frame.at(116, 116), frame.at(84, 84), frame.at(116, 84)};
}

// The quarters page as it is stored, in the order that `quarters` returns.
constexpr std::array<Color4B, 4> kUpright{Color4B::RED, Color4B::GREEN, Color4B::BLUE, Color4B::WHITE};
// The background shows as black where nothing is drawn.
constexpr std::array<Color4B, 4> kClear{Color4B::BLACK, Color4B::BLACK, Color4B::BLACK, Color4B::BLACK};

TEST_F(DrawingTest, MeshesShowTheirImageTheRightWayUp) {
    struct Case {
        const char* what;
        std::string attachment;
        std::array<Color4B, 4> expected;
    };
    // For the turned region the page itself is stored upright, so turning its pixels back shows
    // the page a quarter clockwise: the blue bottom left comes to the top left, and the red top
    // left to the top right. The trimmed region keeps 32 of 64 pixels at offset 32, 32 from the
    // bottom left, so green alone shows, at the top right. Mesh uvs refer to the untrimmed image,
    // which is why 0.5 to 1 across and 0 to 0.5 down cover exactly the kept part.
    const Case cases[] = {
        {"a region", R"("path": "quarters", "width": 64, "height": 64)", kUpright},
        {"a mesh", fill(R"({}, {}, "path": "quarters")", kSquareMesh, kSquareVertices), kUpright},
        // Bound to the bone at x 10 with the vertices in its space, the mesh lies where the plain one does.
        {"a weighted mesh",
         fill(R"({}, "path": "quarters", "vertices": [1, 1, -42, 32, 1, 1, 1, 22, 32, 1, 1, 1, 22, -32, 1,
            1, 1, -42, -32, 1])",
              kSquareMesh),
         kUpright},
        {"a turned region",
         R"("path": "turned", "width": 64, "height": 64)",
         {Color4B::BLUE, Color4B::RED, Color4B::WHITE, Color4B::GREEN}},
        {"a mesh of a turned region",
         fill(R"({}, {}, "path": "turned")", kSquareMesh, kSquareVertices),
         {Color4B::BLUE, Color4B::RED, Color4B::WHITE, Color4B::GREEN}},
        {"a trimmed region",
         R"("path": "trim", "width": 64, "height": 64)",
         {Color4B::BLACK, Color4B::GREEN, Color4B::BLACK, Color4B::BLACK}},
        // A mesh that covers only what the packer kept.
        {"a mesh of a trimmed region",
         R"("type": "mesh", "path": "trim", "uvs": [0.5, 0, 1, 0, 1, 0.5, 0.5, 0.5], "triangles": [0, 1, 2, 2, 3, 0],
            "vertices": [0, 32, 32, 32, 32, 0, 0, 0])",
         {Color4B::BLACK, Color4B::GREEN, Color4B::BLACK, Color4B::BLACK}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The second bone is there for the weighted mesh. Its vertices read bone count, bone
        // index, x, y, weight, so "1, 1, -42, 32, 1" hangs on bone 1 and lands at x -42 + 10 =
        // -32.
        const auto node =
            load(oneSlot(test.attachment, R"({"name": "root"}, {"name": "b", "parent": "root", "x": 10})"),
                 kTurnedAndTrimmed);
        ASSERT_TRUE(node);
        EXPECT_EQ(quarters(show(*node)), test.expected);
    }
}

/// A 64×64 page that holds a trimmed image in its middle 32 pixels, four 16-pixel quarters coloured as the quarters
/// page is, and nothing around them.
Bytes trimmedMiddlePng() {
    Bytes pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Pixels 16 to 47 both ways, matching the `xy` and `size` of the atlas entry that the
            // test below writes.
            const bool packed = x >= 16 && x < 48 && y >= 16 && y < 48;
            // Image rows run from the top down, so y below 32 is the upper half, with red and
            // green. The surroundings are fully transparent, so sampling outside the packed area
            // by mistake shows the background.
            const Color4B color = !packed  ? Color4B(0, 0, 0, 0)
                                  : y < 32 ? (x < 32 ? Color4B::RED : Color4B::GREEN)
                                           : (x < 32 ? Color4B::BLUE : Color4B::WHITE);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    return pngFile(64, 64, pixels, {kRgba});
}

// A 64-unit mesh over the whole of an image that the packer trimmed to its middle.
TEST_F(DrawingTest, MeshesOfTrimmedRegionsStretchThePackedPixelsFromThreeFiveToThreeSeven) {
    // The page has to be on disk before the atlas that names it is loaded.
    writeFile("middle.png", asText(trimmedMiddlePng()));
    const char* atlas = R"(
middle.png
size: 64,64
format: RGBA8888
filter: Nearest,Nearest
repeat: none
middle
  rotate: false
  xy: 16, 16
  size: 32, 32
  orig: 64, 64
  offset: 16, 16
  index: -1
)";
    struct Case {
        const char* version;
        bool stretched;
    };
    // The boundary lies between 3.7 and 3.8. Versions on both sides of it load the same mesh and
    // the same atlas, so the version string is the sole difference.
    const Case cases[] = {{"3.5.51", true}, {"3.6.53", true}, {"3.7.94", true}, {"3.8.99", false}, {"4.2.22", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.version);
        // The skins are written as an object for all the versions, the later ones included, so one
        // template serves every case.
        const auto node = load(fill(R"({{"skeleton": {{"spine": "{}"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "face", "bone": "root", "attachment": "face"}}],
            "skins": {{"default": {{"face": {{"face": {{{}, {}, "path": "middle"}}}}}}}}}})",
                                    test.version, kSquareMesh, kSquareVertices),
                               atlas);
        ASSERT_TRUE(node);
        const Frame frame = show(*node);
        // Where the packed pixels lie in the untrimmed image, and around them, in the order of `quarters`.
        const std::array<Color4B, 4> middle{frame.at(92, 108), frame.at(108, 108), frame.at(92, 92), frame.at(108, 92)};
        // These points lie 24 from the centre: inside the mesh, which reaches 32, but outside the
        // packed pixels, which reach 16.
        const std::array<Color4B, 4> margins{frame.at(76, 124), frame.at(124, 124), frame.at(76, 76),
                                             frame.at(124, 76)};
        // Holds either way, as stretching about the centre leaves these points in the same quarter
        // of the image. It is the margins that tell the two behaviours apart.
        EXPECT_EQ(middle, kUpright);
        // Stretched, each quarter of the packed pixels covers a quarter of the mesh, out to its corners; in place,
        // the trimmed margins stay clear.
        EXPECT_EQ(margins, test.stretched ? kUpright : kClear);
    }
}

// A script may visit the skeleton into a render texture, and the scene draw it again in the same frame.
TEST_F(DrawingTest, ASkeletonVisitedIntoATextureAndOnTheScreenInOneFrameLandsWhereEachVisitPutsIt) {
    const struct {
        const char* what;
        std::string attachment;
    } cases[] = {
        {"a region", R"("path": "quarters", "width": 64, "height": 64)"},
        {"a mesh", fill(R"({}, {}, "path": "quarters")", kSquareMesh, kSquareVertices)},
    };
    // The two kinds of attachment are tried separately, so vertices that stay behind from an
    // earlier visit would show for either.
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const auto node = load(oneSlot(test.attachment));
        ASSERT_TRUE(node);
        // Takes away the nodes of the previous case, which would be drawn too.
        scene().removeAllChildren();
        Node* parent = Node::create();
        // On the screen the offsets add up, 68 + 32 = 100, which is where `quarters` looks.
        // Visited directly, the skeleton keeps just its own 32, 32, the centre of the 64-pixel
        // texture. A visit that reused the vertices of the other would miss one of the two places.
        parent->setPosition(68, 68);
        node->setPosition(32, 32);
        // Stops the skeleton's own clock, so both frames draw the same pose.
        node->setTimeScale(0);
        parent->addChild(node.get());
        scene().addChild(parent);
        RenderTexture* texture = RenderTexture::create(64, 64, PixelFormat::RGBA8888);
        // A 64-pixel square centred here spans 200 to 264 across and 0 to 64 up, clear of the
        // skeleton, which spans 68 to 132.
        texture->setPosition(232, 32);
        scene().addChild(texture);
        // The second round shows that nothing kept from the first frame moves or spoils either
        // picture.
        for (int frame = 0; frame < 2; ++frame) {
            texture->beginWithClear(0, 0, 0, 1);
            node->visit();  // Without the parent's transform: centred in the texture.
            texture->end();
            const Frame drawn = drawFrame();
            EXPECT_EQ(quarters(drawn), kUpright);
            // The quarters of the texture as it is shown, 16 from its centre at 232, 32.
            EXPECT_EQ((std::array{drawn.at(216, 48), drawn.at(248, 48), drawn.at(216, 16), drawn.at(248, 16)}),
                      kUpright);
        }
    }
}

TEST_F(DrawingTest, LinkedMeshesShareTheShapeAndTheDeformationButNotTheImage) {
    // The slot shows `copy`, while the deform keys name `face`, so the squash can only arrive
    // through the link. The offset counts single coordinates: 4 skips the first two vertices, and
    // 0, 32, 0, 32 then lifts the y of the two bottom ones from -32 to 0.
    const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{{"name": "root"}}],
        "slots": [{{"name": "face", "bone": "root", "attachment": "copy"}}],
        "skins": [{{"name": "default", "attachments": {{"face": {{
            "face": {{{}, {}, "path": "quarters"}},
            "copy": {{"type": "linkedmesh", "parent": "face", "path": "red"}}}}}}}}],
        "animations": {{"squash": {{"deform": {{"default": {{"face": {{"face": [
            {{"offset": 4, "vertices": [0, 32, 0, 32]}}]}}}}}}}}}}}})",
                                kSquareMesh, kSquareVertices));
    ASSERT_TRUE(node);
    // The shape is the 64-unit square of the parent, but the image is the plain red one instead of
    // the four quarters.
    EXPECT_EQ(quarters(show(*node)), (std::array{Color4B::RED, Color4B::RED, Color4B::RED, Color4B::RED}));
    node->setAnimation(0, "squash", false);
    node->update(0);
    // The bottom edge moves up to the middle.
    EXPECT_EQ(quarters(show(*node)), (std::array{Color4B::RED, Color4B::RED, Color4B::BLACK, Color4B::BLACK}));
}

TEST_F(DrawingTest, SlotsBlendAsTheySay) {
    struct Case {
        const char* blend;
        Color4B expected;
    };
    // Red drawn over green.
    const Case cases[] = {
        {"normal", Color4B::RED},
        {"additive", Color4B(255, 255, 0, 255)},
        {"multiply", Color4B::BLACK},
        {"screen", Color4B(255, 255, 0, 255)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.blend);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "under", "bone": "root", "attachment": "green"}},
                      {{"name": "over", "bone": "root", "attachment": "red", "blend": "{}"}}],
            "skins": [{{"name": "default", "attachments": {{"under": {{"green": {{}}}}, "over": {{"red": {{}}}}}}}}]}})",
                                    test.blend));
        ASSERT_TRUE(node);
        // Both images are centred on the root, so the centre pixel has the two of them on top of
        // each other.
        EXPECT_TRUE(isNear(show(*node).at(100, 100), test.expected));
    }
}

TEST_F(DrawingTest, TwoColourSlotsTintTheDarkPartsWithTheDarkColour) {
    // Light scales what a texel has and dark fills what it lacks of white: texel * light + (1 -
    // texel) * dark. With red as the dark colour, red and white stay as they are, green gains red
    // and turns yellow, and blue turns magenta.
    const auto node = load(R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
        "slots": [{"name": "face", "bone": "root", "attachment": "face", "dark": "ff0000"}],
        "skins": [{"name": "default", "attachments": {"face": {"face": {"path": "quarters", "width": 64, "height": 64}}}}],
        "animations": {"fade": {"slots": {"face": {"twoColor": [{"light": "ffffffff", "dark": "0000ff"}]}}}}})");
    ASSERT_TRUE(node);
    constexpr Color4B kYellow(255, 255, 0, 255);
    constexpr Color4B kMagenta(255, 0, 255, 255);
    // Nothing has been animated yet, so this is the dark colour of the setup pose.
    EXPECT_EQ(quarters(show(*node)), (std::array{Color4B::RED, kYellow, kMagenta, Color4B::WHITE}));
    node->setAnimation(0, "fade", false);
    node->update(0);
    constexpr Color4B kCyan(0, 255, 255, 255);
    // The key has replaced the dark red with blue: red turns magenta, green turns cyan, and blue,
    // which already has it, stays.
    EXPECT_EQ(quarters(show(*node)), (std::array{kMagenta, kCyan, Color4B::BLUE, Color4B::WHITE}));
}

TEST_F(DrawingTest, ClippingShowsOnlyWhatThePolygonCoversUpToItsEndSlot) {
    struct Case {
        const char* what;
        const char* polygon;
        std::array<Color4B, 4> expected;
    };
    // The triangle keeps the lower left half of the image. Listing its corners in the opposite
    // order must not turn inside into outside. The L has its inner corner at the centre and leaves
    // out the top right quarter, so a clipper that handles nothing but convex shapes would need it
    // split up first.
    const Case cases[] = {
        {"a triangle", "-32, -32, 32, -32, -32, 32", {Color4B::BLACK, Color4B::BLACK, Color4B::BLUE, Color4B::BLACK}},
        {"the same triangle turning the other way",
         "-32, -32, -32, 32, 32, -32",
         {Color4B::BLACK, Color4B::BLACK, Color4B::BLUE, Color4B::BLACK}},
        {"a concave L",
         "-32, -32, 32, -32, 32, 0, 0, 0, 0, 32, -32, 32",
         {Color4B::RED, Color4B::BLACK, Color4B::BLUE, Color4B::WHITE}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const auto node =
            load(fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "mask", "bone": "root", "attachment": "mask"}},
                      {{"name": "face", "bone": "root", "attachment": "face"}},
                      {{"name": "after", "bone": "root", "attachment": "dot"}}],
            "skins": [{{"name": "default", "attachments": {{
                "mask": {{"mask": {{"type": "clipping", "end": "face", "vertexCount": {},
                                     "vertices": [{}]}}}},
                "face": {{"face": {{"path": "quarters", "width": 64, "height": 64}}}},
                "after": {{"dot": {{"path": "green", "x": 30, "y": 30, "width": 4, "height": 4}}}}}}}}]}})",
                      std::count(test.polygon, test.polygon + std::strlen(test.polygon), ',') / 2 + 1, test.polygon));
        ASSERT_TRUE(node);
        const Frame frame = show(*node);
        EXPECT_EQ(quarters(frame), test.expected);
        // The dot at 30, 30 lies outside all of these polygons, so it shows only if the clip ended
        // after `face`.
        EXPECT_EQ(frame.at(130, 130), Color4B::GREEN);
    }
}

// The clip covers the left half of the image; the dot after it lies in the right half.
TEST_F(DrawingTest, AClipThatEndsOnItsOwnSlotOrBeforeItClipsToTheEndOfTheDrawOrder) {
    struct Case {
        const char* end;
        bool dotShows;
    };
    // With `face` as the end, the clip stops before the dot is drawn. `mask` and `before` are
    // never reached once the clip has begun, so it stays on. `after` is reached, but the end slot
    // itself is still clipped, so the dot is lost there too.
    const Case cases[] = {{"face", true}, {"mask", false}, {"before", false}, {"after", false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.end);
        const auto node = load(fill(R"({{"skeleton": {{"spine": "4.0.64"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "before", "bone": "root"}},
                      {{"name": "mask", "bone": "root", "attachment": "mask"}},
                      {{"name": "face", "bone": "root", "attachment": "face"}},
                      {{"name": "after", "bone": "root", "attachment": "dot"}}],
            "skins": [{{"name": "default", "attachments": {{
                "mask": {{"mask": {{"type": "clipping", "end": "{}", "vertexCount": 4,
                                     "vertices": [-32, -32, 0, -32, 0, 32, -32, 32]}}}},
                "face": {{"face": {{"path": "quarters", "width": 64, "height": 64}}}},
                "after": {{"dot": {{"path": "green", "x": 30, "y": 30, "width": 4, "height": 4}}}}}}}}]}})",
                                    test.end));
        ASSERT_TRUE(node);
        const Frame frame = show(*node);
        // The same for every end: `face` comes straight after the mask and loses its right half.
        EXPECT_EQ(quarters(frame), (std::array{Color4B::RED, Color4B::BLACK, Color4B::BLUE, Color4B::BLACK}));
        EXPECT_EQ(frame.at(130, 130), test.dotShows ? Color4B::GREEN : Color4B::BLACK);
    }
}

TEST_F(DrawingTest, SequencesShowTheFrameTheirKeysAskFor) {
    // A sequence finds its regions by the attachment's name plus a number, here `frame1` to
    // `frame3`. They are laid over the red, green and blue quarters of the page, so the colour
    // tells which frame is shown.
    const std::string atlas = std::string(kAtlas) +
                              "\nframe1\n  xy: 0, 0\n  size: 32, 32\n"
                              "frame2\n  xy: 32, 0\n  size: 32, 32\n"
                              "frame3\n  xy: 0, 32\n  size: 32, 32\n";
    // The second key repeats the first at time 2 to give the animation a length; without it the
    // loop would have no duration and the times below could not tell the frames apart. The
    // attachment's own region name, `frame`, is not in the atlas.
    const auto node = load(R"({"skeleton": {"spine": "4.1.00"}, "bones": [{"name": "root"}],
        "slots": [{"name": "face", "bone": "root", "attachment": "frame"}],
        "skins": [{"name": "default", "attachments": {"face": {"frame": {"width": 32, "height": 32,
            "sequence": {"count": 3, "digits": 1, "setup": 1}}}}}],
        "animations": {"flicker": {"attachments": {"default": {"face": {"frame": {"sequence": [
            {"mode": "loop", "delay": 0.5}, {"time": 2, "mode": "loop", "delay": 0.5}]}}}}}}})",
                           atlas.substr(0, atlas.find("quarters")) + atlas.substr(atlas.find("frame1")));
    ASSERT_TRUE(node);
    // The setup index counts from 0, so 1 is the second region, `frame2`, which is green.
    EXPECT_EQ(show(*node).at(100, 100), Color4B::GREEN);
    node->setAnimation(0, "flicker", true);
    // At half a second per frame, 0.25, 0.75 and 1.25 fall in the middle of the first, second and
    // third frame, away from the moments of change.
    for (const auto& [time, color] :
         {std::pair{0.25f, Color4B::RED}, {0.75f, Color4B::GREEN}, {1.25f, Color4B::BLUE}}) {
        node->updateTo(time);
        EXPECT_EQ(show(*node).at(100, 100), color) << "at " << time;
    }
}

TEST_F(DrawingTest, TheNewerAtlasLayoutGivesRegionsTurnedEachWay) {
    struct Case {
        const char* turn;
        std::array<Color4B, 4> expected;
    };
    // The page is stored upright, so what shows is the page after the turn is undone, clockwise by
    // the given angle. 90 matches `rotate: true` of the older layout, and 270 is a quarter the
    // other way: the green top right comes to the top left and the white bottom right to the top
    // right.
    const Case cases[] = {
        {"0", kUpright},
        {"90", {Color4B::BLUE, Color4B::RED, Color4B::WHITE, Color4B::GREEN}},
        {"180", {Color4B::WHITE, Color4B::BLUE, Color4B::GREEN, Color4B::RED}},
        {"270", {Color4B::GREEN, Color4B::WHITE, Color4B::RED, Color4B::BLUE}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.turn);
        const std::string atlas = fill(
            "page.png\n\tsize: 64, 64\n\tfilter: Linear, Linear\n"
            "face\n\tbounds: 0, 0, 64, 64\n\trotate: {}\n",
            test.turn);
        // Regions and meshes are both tried, and have to agree on the direction of each turn.
        for (const char* attachment : {R"("width": 64, "height": 64)", kSquareMesh}) {
            // Compares addresses, not text. That works because the loop's list holds the very
            // pointer `kSquareMesh`; a copy of the string would not match.
            const std::string json =
                attachment == kSquareMesh ? fill("{}, {}", kSquareMesh, kSquareVertices) : std::string(attachment);
            const auto node = load(oneSlot(json), atlas);
            ASSERT_TRUE(node);
            EXPECT_EQ(quarters(show(*node)), test.expected) << (attachment == kSquareMesh ? "mesh" : "region");
        }
    }
}

TEST_F(DrawingTest, PagesThatThePackerPremultipliedAreNotPremultipliedAgain) {
    // The TIFF says that its alpha is straight; the atlas knows better.
    const Bytes dim = repeated({128, 0, 0, 128}, 4);
    writeFile("dim.png", asText(pngFile(2, 2, dim, {kRgba})));
    writeFile("dim.webp", asText(webpFile(2, 2, dim)));
    writeFile("dim.tif", asText(tiffFile(2, 2, dim)));
    for (const char* page : {"dim.png", "dim.webp", "dim.tif"}) {
        // Over black, a page taken as premultiplied shows its stored 128. Taken as straight, it is
        // multiplied by its alpha once more: 128 * 128 / 255 is about 64.
        for (const auto& [premultiplied, red] : {std::pair{"true", 128}, {"false", 64}}) {
            SCOPED_TRACE(fill("{} premultiplied {}", page, premultiplied));
            const auto node =
                load(oneSlot(R"("path": "dim", "width": 40, "height": 40)"),
                     fill("{}\n\tsize: 2, 2\n\tpma: {}\ndim\n\tbounds: 0, 0, 2, 2\n", page, premultiplied));
            ASSERT_TRUE(node);
            EXPECT_NEAR(show(*node).at(100, 100).r, red, 2);
        }
    }
}

TEST_F(DrawingTest, AFaintPremultipliedPageKeepsItsColours) {
    // Glass over the white quarter of the other page: colours this faint do not survive being multiplied again.
    writeFile("glass.png", asText(pngFile(64, 64, repeated({9, 10, 9, 10}, 64 * 64), {kRgba})));
    // `white` comes from the quarters page, whose atlas text is joined with that of the second
    // page, so the skeleton draws from two pages at once.
    const auto node =
        load(R"({"skeleton": {"spine": "4.1.23"}, "bones": [{"name": "root"}],
        "slots": [{"name": "under", "bone": "root", "attachment": "white"},
                  {"name": "over", "bone": "root", "attachment": "glass"}],
        "skins": [{"name": "default", "attachments": {"under": {"white": {"width": 64, "height": 64}},
                                                      "over": {"glass": {"width": 64, "height": 64}}}}]})",
             std::string(kAtlas) + "\nglass.png\n\tsize: 64, 64\n\tpma: true\nglass\n\tbounds: 0, 0, 64, 64\n");
    ASSERT_TRUE(node);
    const Color4B seen = show(*node).at(100, 100);
    EXPECT_NEAR(seen.r, 254, 1);
    EXPECT_NEAR(seen.g, 255, 1);
    EXPECT_NEAR(seen.b, 254, 1);
}

namespace ramp = alpha_ramp;

/// A slot blended in one way.
struct SlotLook {
    const char* what;
    // Members for the slot's JSON object. They must not be empty, as the template puts a comma
    // before them.
    const char* slot;
    ramp::Blend blend;
    // Has to agree with the alpha of the colour in `slot`, since the expected pixels are worked
    // out from this number: "80" is 128, hence 128/255.
    float opacity = 1;
    // Has to be set whenever `slot` names a dark colour; `expectLooks` uses it to pass over pages
    // where such a look has no defined result.
    bool twoColours = false;
};

const SlotLook kLooks[] = {
    {"normal", R"("blend": "normal")", ramp::Blend::Normal},
    {"additive", R"("blend": "additive")", ramp::Blend::Additive},
    {"multiply", R"("blend": "multiply")", ramp::Blend::Multiply},
    {"screen", R"("blend": "screen")", ramp::Blend::Screen},
    {"normal at half opacity", R"("color": "ffffff80")", ramp::Blend::Normal, 128.0f / 255},
    {"additive at half opacity", R"("color": "ffffff80", "blend": "additive")", ramp::Blend::Additive, 128.0f / 255},
    // White has no dark parts to tint.
    {"normal in two colours", R"("dark": "0000ff")", ramp::Blend::Normal, 1, true},
    {"normal in two colours at half opacity", R"("color": "ffffff80", "dark": "0000ff")", ramp::Blend::Normal,
     128.0f / 255, true},
};

struct RampTest : DrawingTest {
    // Draws the node over a plain backdrop with its position at 100, 100. The backdrop is added
    // first so that it lies underneath. Clearing the scene also releases the node of the previous
    // call, so callers that go on using one need a reference of their own.
    Frame overBackdrop(Node& node) {
        scene().removeAllChildren();
        scene().addChild(LayerColor::create(ramp::kBackdrop));
        node.setPosition(100, 100);
        scene().addChild(&node);
        return drawFrame();
    }

    /// One slot that shows the whole page, from an atlas that gives the page `pageLines`.
    RefPtr<spine::SkeletonAnimation> showing(const ramp::Page& page, std::string_view slot,
                                             std::string_view pageLines = "") {
        writeFile(page.file, asText(page.bytes));
        // The page is a single row of texels. `pageLines` goes between the page's header and its
        // region, so it has to end in a line break. Nearest filtering keeps neighbouring alphas
        // from mixing when the row is enlarged.
        const std::string atlas = fill("{}\nsize: {}, 1\nfilter: Nearest, Nearest\n{}{}\n  xy: 0, 0\n  size: {}, 1\n",
                                       page.file, ramp::kWidth, pageLines, page.stem(), ramp::kWidth);
        // The stem of the page serves as attachment name and region name at once, so no path is
        // needed. The size is multiplied by `kScale`, which turns each texel into a square of that
        // many pixels.
        auto node = load(fill(R"({{"skeleton": {{"spine": "3.8.99"}}, "bones": [{{"name": "root"}}],
            "slots": [{{"name": "ramp", "bone": "root", "attachment": "{0}", {1}}}],
            "skins": [{{"name": "default", "attachments": {{"ramp": {{
                "{0}": {{"width": {2}, "height": {3}}}}}}}}}]}})",
                              page.stem(), slot, ramp::kWidth * ramp::kScale, ramp::kScale),
                         atlas);
        // A failed load is handed on as null, for the calling test to assert on.
        if (node) node->setTimeScale(0);
        return node;
    }

    /// Draws the page in each look and compares every texel with what its alpha asks for.
    void expectLooks(const ramp::Page& page, std::string_view pageLines = "", bool opacityModifiesColours = true) {
        for (const SlotLook& look : kLooks) {
            // Colours beyond their alpha have no dark parts to speak of.
            if (look.twoColours && page.takenAsPremultiplied && !page.premultipliedAsItLoads) continue;
            SCOPED_TRACE(fill("{} blended {}", page.file, look.what));
            const auto node = showing(page, look.slot, pageLines);
            ASSERT_TRUE(node);
            // Set before drawing, and passed to `expected` as well, so that the drawn and the
            // computed colours follow the same rule.
            node->setOpacityModifyRGB(opacityModifiesColours);
            const Frame frame = overBackdrop(*node);
            for (std::size_t i = 0; i < ramp::kAlphas.size(); ++i) {
                const Color4B seen = ramp::texelAt(frame, i);
                const Color4B expected =
                    ramp::expected(page, look.blend, i, look.opacity, seen.a, opacityModifiesColours);
                // Three levels of leeway for rounding in the loader, the shader and the blending.
                EXPECT_TRUE(isNear(seen, expected, 3))
                    << "alpha " << int(ramp::kAlphas[i]) << ": " << ramp::text(seen) << " for " << ramp::text(expected);
            }
        }
    }
};

TEST_F(RampTest, PagesBlendByWhetherTheirTexturesHoldPremultipliedAlpha) {
    for (const ramp::Page& page : ramp::pages()) {
        SCOPED_TRACE(page.file);
        writeFile(page.file, asText(page.bytes));
        // Holding a reference keeps the sprite alive when the scene is cleared for the skeleton.
        const RefPtr<Sprite> sprite(Sprite::create(page.file));
        ASSERT_TRUE(sprite);
        // Brings the sprite to the size that `showing` gives the attachment, so `texelAt` reads
        // the same places in both frames.
        sprite->setScale(ramp::kScale);
        const Frame asSprite = overBackdrop(*sprite);
        // The sprite serves as the reference: on an ordinary page with normal blending, a skeleton
        // has to look just like it.
        const auto node = showing(page, R"("blend": "normal")");
        ASSERT_TRUE(node);
        const Frame frame = overBackdrop(*node);
        for (std::size_t i = 0; i < ramp::kAlphas.size(); ++i) {
            EXPECT_TRUE(isNear(ramp::texelAt(frame, i), ramp::texelAt(asSprite, i), 2))
                << "alpha " << int(ramp::kAlphas[i]) << ": " << ramp::text(ramp::texelAt(frame, i)) << " as a sprite "
                << ramp::text(ramp::texelAt(asSprite, i));
        }
        // Agreeing with the sprite covers one look; this checks the others, and compares with
        // computed colours in place of a second drawing.
        expectLooks(page);
    }
}

TEST_F(RampTest, APageThatItsAtlasCallsPremultipliedBlendsSoWhateverItsTextureSays) {
    // `pma: true` in the page's header overrides what the texture reports after loading.
    for (const ramp::Page& page : ramp::packedPremultipliedPages())
        expectLooks(page, "pma: true\n");
}

TEST_F(RampTest, ColoursThatTheOpacityDoesNotModifyStillBlendAsTheirPageIs) {
    // With the flag off, slot opacity no longer scales the colours, but how the page itself blends
    // must stay the same. Both kinds of page go through it, those that speak for themselves and
    // those whose atlas speaks for them.
    for (const ramp::Page& page : ramp::pages())
        expectLooks(page, "", /*opacityModifiesColours*/ false);
    for (const ramp::Page& page : ramp::packedPremultipliedPages())
        expectLooks(page, "pma: true\n", /*opacityModifiesColours*/ false);
}

TEST_F(RampTest, TheDarkColourFillsWhatATexelLacksOfWhiteOnEveryPage) {
    // Black texels are the same straight and premultiplied, so every page shows the dark colour alone.
    const Color3B dark(255, 128, 0);
    // The "80" alpha of the slot colour below.
    constexpr float kOpacity = 128.0f / 255;
    std::vector<std::pair<ramp::Page, const char*>> pages;
    // The list lives until the loop ends, so its pages can be moved out instead of copying their
    // bytes.
    for (ramp::Page& page : ramp::pages(0))
        pages.emplace_back(std::move(page), "");
    for (ramp::Page& page : ramp::packedPremultipliedPages(0))
        pages.emplace_back(std::move(page), "pma: true\n");
    for (const auto& [page, pageLines] : pages) {
        for (const bool opacityModifiesColours : {true, false}) {
            SCOPED_TRACE(fill("{}, opacity modifying colours {}", page.file, opacityModifiesColours));
            const auto node = showing(page, R"("color": "ffffff80", "dark": "ff8000")", pageLines);
            ASSERT_TRUE(node);
            node->setOpacityModifyRGB(opacityModifiesColours);
            const Frame frame = overBackdrop(*node);
            for (std::size_t i = 0; i < ramp::kAlphas.size(); ++i) {
                // The alpha that covers the backdrop: the texel's own times that of the slot. A
                // texel of 128 gives 0.502 * 0.502, about 0.252.
                const float alpha = ramp::kAlphas[i] / 255.0f * kOpacity;
                // As the light colour, the dark one is left whole where the opacity does not modify colours.
                const float shown = page.takenAsPremultiplied && !opacityModifiesColours ? alpha / kOpacity : alpha;
                // Colour scaled by `shown` over a backdrop scaled by what alpha leaves free. Where
                // the two factors differ the sum can exceed 255: an opaque texel with unmodified
                // colours gives 255 + under * 0.498. It is capped before the cast, which would
                // otherwise wrap round to a small number.
                const auto channel = [&](std::uint8_t colour, std::uint8_t under) {
                    return static_cast<std::uint8_t>(
                        std::lround(std::min(colour * shown + under * (1 - alpha), 255.0f)));
                };
                const Color4B seen = ramp::texelAt(frame, i);
                // The alpha is copied from the pixel that was seen, so this comparison is about
                // the three colour channels.
                const Color4B expected{channel(dark.r, ramp::kBackdrop.r), channel(dark.g, ramp::kBackdrop.g),
                                       channel(dark.b, ramp::kBackdrop.b), seen.a};
                EXPECT_TRUE(isNear(seen, expected, 3))
                    << "alpha " << int(ramp::kAlphas[i]) << ": " << ramp::text(seen) << " for " << ramp::text(expected);
            }
        }
    }
}

TEST_F(DrawingTest, TheSkeletonIsBoundedByWhatItDraws) {
    // The mesh declares no width or height, so the box has to come from its vertices: 32 units
    // each way around 100, 100 gives a corner at 68, 68 and sides of 64.
    const auto node = load(oneSlot(fill(R"({}, {}, "path": "quarters")", kSquareMesh, kSquareVertices)));
    ASSERT_TRUE(node);
    node->setPosition(100, 100);
    // The box is in the parent's space, position included, and is right without the test drawing
    // or updating anything first.
    EXPECT_EQ(node->getBoundingBox(), Rect(68, 68, 64, 64));
}

}  // namespace
}  // namespace engine::test
