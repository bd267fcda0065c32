/*
 * Builds small maps as XML text, loads them through the map classes and checks the cells, the log
 * messages and the drawn pixels. The text is nested by helpers: bytesOf turns cells into bytes,
 * base64Data wraps them in a data element, layerText in a layer and mapText in a map whose tileset
 * starts at gid 5. The fixture writes the sheet these maps draw from before a test's body runs.
 * The typed tests at the end run once for the plain map class and once for the experimental one,
 * with kFast choosing the expectation where the two differ.
 */
#include <zlib.h>

#include "engine/foundation/StringUtils.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/images/codecs/ImageCodecs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/tilemaps/TMXLayer.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "engine/tilemaps/TileMapAtlas.h"
#include "engine/tilemaps/fast/FastTMXLayer.h"
#include "engine/tilemaps/fast/FastTMXTiledMap.h"
#include "engine/tilemaps/format/TMXMapInfo.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/Base64Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RepeatedText.h"

namespace engine::test {
namespace {

using Cells = std::vector<uint32_t>;
using StringUtils::format;

// The sheet has two tiles of 8 pixels: white, and one whose quarters read red, green, blue, yellow from the top left.
constexpr uint32_t kWhite = 5;
// The tileset in mapText has firstgid 5, so gids 5 and 6 are the sheet's two tiles. These
// constants and that attribute must change together.
constexpr uint32_t kQuartered = 6;
// Indexed by row * 2 + column from the top left: 0 and 1 are the upper quarters, 2 and 3 the lower
// ones. The flip test relies on this order.
constexpr Color4B kQuarters[] = {Color4B::RED, Color4B::GREEN, Color4B::BLUE, Color4B::YELLOW};

// Copies the cells in the machine's byte order. The format stores its gids as little-endian 32-bit
// numbers, so the result is valid map data on a little-endian machine.
Bytes bytesOf(const Cells& cells) {
    const auto* first = reinterpret_cast<const uint8_t*>(cells.data());
    return {first, first + cells.size() * sizeof(uint32_t)};
}

// The line breaks and blanks around the text are deliberate input: the decoder has to skip them.
// Without a compression the attribute is still written, but empty, which must read as
// uncompressed.
std::string base64Data(const Bytes& bytes, const std::string& compression = "") {
    return "<data encoding='base64' compression='" + compression + "'>\n  " + base64Text(bytes) + "\n</data>";
}

// The side is the layer's own and need not agree with the 10 x 10 of mapText's map. The content
// may hold properties ahead of the data element.
std::string layerText(int side, const std::string& content) {
    return format("<layer name='ground' width='%d' height='%d'>", side, side) + content + "</layer>";
}

// The content follows the tileset that starts at gid 5, so tilesets passed in it come later in the
// map and need a higher firstgid.
std::string mapText(const std::string& content, const char* orientation = "orthogonal") {
    return format("<map orientation='%s' width='10' height='10' tilewidth='8' tileheight='8'>", orientation) +
           "<tileset firstgid='5' tilewidth='8' tileheight='8'><image source='sheet.png'/></tileset>" + content +
           "</map>";
}

struct TileMapsTest : EngineTest {
    TileMapsTest() {
        std::vector<Color4B> sheet(16 * 8, Color4B::WHITE);
        for (int i = 0; i < 64; ++i) {
            // Here i counts the pixels of the second tile: i / 8 is the row in a sheet 16 wide,
            // and + 8 steps over the white tile. The lower half adds 2 to the colour's index and
            // the right half 1. For i = 37, row 4 and column 5, this sets sheet[4 * 16 + 8 + 5] =
            // sheet[77] to kQuarters[2 + 1], yellow.
            sheet[i / 8 * 16 + 8 + i % 8] = kQuarters[i / 32 * 2 + i % 8 / 4];
        }
        writeFile("sheet.png", asText(encodePng(&sheet[0].r, 16, 8, true)));
    }
};

TEST_F(TileMapsTest, EveryEncodingGivesTheSameCellsWithinOneMap) {
    const Cells cells{kWhite, 0, kQuartered | kTileFlippedAll, 0};
    const Bytes bytes = bytesOf(cells);
    Bytes packed(100);
    // compress takes the buffer's capacity in this variable and leaves the compressed length in
    // it. The buffer is then cut to that length, or its unused tail would be encoded as well.
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, bytes.data(), bytes.size());
    packed.resize(packedSize);

    // The gid 3758096390 is 7 * 2^29 + 6, the quartered tile with its three flip bits set, as in
    // the cells above. A tile element without a gid is an empty cell but still takes its place,
    // and the fifth element, beyond the 4 cells of the layer, is ignored.
    const TMXMapInfo* info = TMXMapInfo::createWithXML(
        mapText(layerText(2, base64Data(gzipped(bytes), "gzip")) + layerText(2, base64Data(bytes)) +
                layerText(2, base64Data(packed, "zlib")) +
                layerText(2, "<data><tile gid='5'/><tile/><tile gid='3758096390'/><tile/><tile gid='5'/></data>")),
        "");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->getLayers().size(), 4u);
    for (const TMXLayerInfo* layer : info->getLayers()) {
        EXPECT_EQ(layer->tiles, cells);
    }
}

TEST_F(TileMapsTest, DamagedMapsGiveNull) {
    // A tileset file that names itself as its source has to end in a refusal, not in endless
    // reading.
    writeFile("loop.tsx", "<tileset source='loop.tsx'/>");
    // A side of 65536 gives 2^32 cells, which is 0 in 32 bits, so the size must not be judged by a
    // wrapped product. Four cells need 16 bytes: 15 bytes are too few, and 16 bytes of noise are
    // no zlib stream.
    for (const std::string& text :
         {std::string(), std::string("<map><layer>"), std::string("<other/>"), mapText("<tileset source='loop.tsx'/>"),
          mapText(layerText(-2, "<data/>")), mapText(layerText(65536, "<data/>")),
          mapText(layerText(2, base64Data(noise(15)))), mapText(layerText(2, base64Data(noise(16), "zlib"))),
          mapText(layerText(2, "<data encoding='csv'>5,5,5,5</data>"))}) {
        EXPECT_EQ(TMXTiledMap::create(writeFile("map.tmx", text)), nullptr) << text;
    }
}

TEST_F(TileMapsTest, ARefusedMapOrLayerSaysOnceWhatWasRefusedAndWhere) {
    const std::string chunks = "<data encoding='base64'><chunk x='0' y='0' width='2' height='2'>" +
                               base64Text(bytesOf({5, 5, 5, 5})) + "</chunk></data>";
    const std::string bundle = bundlePath().string() + "/";
    // The 16 bytes marked as zstd are exactly 4 cells, so that refusal rests on the compression's
    // name and not on the length. The last case has one attribute more than the 1024 allowed.
    const struct {
        std::string text;
        std::string refused;
    } cases[] = {
        {mapText(layerText(2, "<data encoding='csv'>5,5,5,5</data>")),
         "the layer \"ground\" has the encoding \"csv\", which is not read (only base64 and tile elements are)"},
        {mapText(layerText(2, base64Data(Bytes(16), "zstd"))),
         "the layer \"ground\" has the compression \"zstd\", which is not read (only gzip and zlib are)"},
        {mapText(layerText(2, chunks)),
         "the layer \"ground\" is stored in chunks, as an infinite map is, which are not read"},
        {mapText(layerText(2, base64Data(noise(15)))),
         "the data of the layer \"ground\" does not decode to its 4 cells"},
        {"<map" + test::repeated(" a='1'", 1025) + "/>", "an element has more than 1024 attributes"},
    };
    LogCapture log;
    for (const auto& [text, refused] : cases) {
        SCOPED_TRACE(refused);
        const std::string path = writeFile("map.tmx", text);
        // The second attempt must add nothing to the log. The cases share one path, so a message
        // counts as said by its path together with its reason: by the path alone, the second case
        // would stay silent.
        for (int frame = 0; frame < 2; ++frame) {
            TMXTiledMap::create(path);
        }
        EXPECT_THAT(log.take(), testing::ElementsAre("Tile map: refused \"" + path + "\": " + refused));
    }
    // A file that is not found gets a message of its own, which also names the full path where it
    // was looked for.
    EXPECT_EQ(TMXTiledMap::create("gone.tmx"), nullptr);
    EXPECT_THAT(log.take(), testing::ElementsAre("Tile map: refused \"gone.tmx\": it is not found, or holds no map in "
                                                 "XML; looked at " +
                                                 bundle + "gone.tmx"));
}

// What a map leaves out, it says once, as a map that is drawn: an image layer, whose image is not the last tileset's
// and whose properties are not the map's, every image but the last of a collection, which is cut as a sheet, and a
// layer that has no image to be drawn from.
TEST_F(TileMapsTest, WhatAMapLeavesOutItSaysOnce) {
    // Builds a tileset in which a tile element with its own image stands for each name. Ids count
    // from 0 and firstgid is 7, so the second image belongs to gid 8.
    const auto collection = [](const char* name, std::initializer_list<const char*> images) {
        std::string text = format(
            "<tileset firstgid='7' name='%s' tilewidth='8' tileheight='8' tilecount='%zu' "
            "columns='0'>\n <grid orientation='orthogonal' width='1' height='1'/>\n",
            name, images.size());
        int id = 0;
        for (const char* image : images) {
            text += format(" <tile id='%d'>\n  <image width='8' height='8' source='%s'/>\n </tile>\n", id++, image);
        }
        return text + "</tileset>\n";
    };
    // Two tile elements for four cells: the layer still loads, with the rest of its cells left
    // empty.
    const std::string cells = layerText(2, "<data><tile gid='5'/><tile gid='6'/></data>");
    const std::string collected = layerText(2, "<data><tile gid='7'/><tile gid='8'/></data>");
    writeFile("props.tsx", "<?xml version='1.0' encoding='UTF-8'?>\n" + collection("props", {"sheet.png", "sky.png"}));
    // Gives sky.png a real file. No file is made for gone.png or art/far.png: the first is not the
    // last image of its collection, so nothing is said of it, while the second costs its layer.
    std::filesystem::copy_file(bundlePath() / "sheet.png", bundlePath() / "sky.png");
    const std::string sky = (bundlePath() / "sky.png").string();
    const std::string farTileset =
        "<tileset name='far' firstgid='9' tilewidth='8' tileheight='8'>"
        "<image source='art/far.png'/></tileset>";
    // A collection of one image loses nothing and so logs nothing. In the last case gid 3 lies
    // below 5, the first gid of the map's tileset, so no tileset can hold it.
    const struct {
        const char* file;
        std::string text;
        const char* image;    ///< That of the layer "ground", or null where the layer is left out.
        std::string leftOut;  ///< Empty for nothing.
    } cases[] = {
        {"sky.tmx",
         mapText("<imagelayer name='sky'><image source='sky.png'/><properties><property name='p' value='sky'/>"
                 "</properties></imagelayer>" +
                 cells),
         "sheet.png", "the image layer \"sky\" is left out, as image layers are not drawn"},
        {"inline.tmx", mapText(collection("rocks", {"sheet.png", "gone.png", "sky.png"}) + collected), "sky.png",
         "the tileset \"rocks\" is a collection of images, one for each tile; all its tiles are cut from the last, \"" +
             sky + "\", as from one sheet"},
        {"included.tmx", mapText("<tileset firstgid='7' source='props.tsx'/>" + collected), "sky.png",
         "the tileset \"props\" is a collection of images, one for each tile; all its tiles are cut from the last, \"" +
             sky + "\", as from one sheet"},
        {"single.tmx", mapText(collection("one", {"sky.png"}) + collected), "sky.png", ""},
        {"far.tmx", mapText(farTileset + layerText(2, "<data><tile gid='9'/></data>")), nullptr,
         "the layer \"ground\" is left out for want of the image of its tileset \"far\"; looked at " +
             (bundlePath() / "art/far.png").string()},
        {"below.tmx", mapText(layerText(2, "<data><tile gid='3'/></data>")), nullptr,
         "the layer \"ground\" is left out, as no tileset holds its tiles"},
    };
    LogCapture log;
    for (const auto& [file, text, image, leftOut] : cases) {
        SCOPED_TRACE(file);
        const std::string path = writeFile(file, text);
        // Loaded twice, so that the check of the log after the loop also shows that the message is
        // not repeated.
        for (int frame = 0; frame < 2; ++frame) {
            const TMXTiledMap* map = TMXTiledMap::create(path);
            ASSERT_NE(map, nullptr);
            // The image layer's property "p" must not end up on the map.
            EXPECT_TRUE(map->getProperties().empty());
            if (!image) {
                EXPECT_EQ(map->getLayer("ground"), nullptr);
                continue;
            }
            ASSERT_NE(map->getLayer("ground"), nullptr);
            EXPECT_EQ(map->getLayer("ground")->getTileSet()->sourceImage, (bundlePath() / image).string());
        }
        const std::vector<std::string> said{"Tile map \"" + path + "\": " + leftOut};
        EXPECT_EQ(log.take(), leftOut.empty() ? std::vector<std::string>() : said);
    }
}

TEST_F(TileMapsTest, ATilesetFileInAnotherFolderFindsItsImageBesideItself) {
    writeFile("art/sets/tiles.tsx", "<tileset tilewidth='8' tileheight='8'><image source='sheet.png'/></tileset>");
    // Moves the sheet, so its one copy lies beside the tileset file. Looking in the map's folder
    // or at the top of the bundle would not find it.
    std::filesystem::rename(bundlePath() / "sheet.png", bundlePath() / "art/sets/sheet.png");
    // The tileset's source is relative to the map's folder, maps. The path expected below keeps
    // the ".." as written, as the parts are joined and not normalised.
    const std::string path = writeFile("maps/level.tmx",
                                       "<map width='2' height='1' tilewidth='8' tileheight='8'>"
                                       "<tileset firstgid='5' source='../art/sets/tiles.tsx'/>" +
                                           layerText(2, "<data><tile gid='5'/><tile gid='6'/></data>") + "</map>");
    TMXTiledMap* map = TMXTiledMap::create(path);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getLayer("ground"), nullptr);
    EXPECT_EQ(map->getLayer("ground")->getTileSet()->sourceImage,
              (bundlePath() / "maps/../art/sets/sheet.png").string());
}

TEST_F(TileMapsTest, ReadsTilesetFilesObjectsAndProperties) {
    // Seen from this file's folder, maps/sets, the image would be maps/sheet.png, which does not
    // exist. Seen from the map's folder, maps, it is the fixture's sheet, and the layer "top"
    // needs that to be drawn.
    writeFile("maps/sets/more.tsx",
              "<tileset tilewidth='8' tileheight='8'><image source='../sheet.png'/>"
              "<tile id='1'><property name='cost' value='3'/></tile></tileset>");
    const TMXTiledMap* map = TMXTiledMap::create(writeFile("maps/a.tmx", mapText(R"(
        <tileset firstgid='20' source='sets/more.tsx'/>
        <layer name='hidden' width='1' height='1' visible='0'><data><tile gid='20'/></data></layer>
        <layer name='top' width='2' height='1' x='1' y='2'>
            <property name='p' value='first'/><property name='p' value='last'/>
            <data><tile gid='5'/><tile gid='21'/></data>
        </layer>
        <objectgroup name='things'><object name='door' gid='7' x='10' y='20' height='16'>
            <property name='p' value='first'/><property name='p' value='last'/><polygon points='0,0 3.9,-4'/>
        </object></objectgroup>)")));
    // The hidden layer and the object group add no child nodes, which leaves the layer "top".
    ASSERT_EQ(map->getChildrenCount(), 1u);
    const TMXLayer* layer = map->getLayer("top");
    // The layer mixes gid 5 of the first tileset with gid 21 of the second, and the second is the
    // one it gets.
    EXPECT_EQ(layer->getTileSet()->firstGid, 20u);
    // The offset is in tiles of 8 pixels, and y points down in the file but up in the scene: (1,
    // 2) becomes (8, -16).
    EXPECT_EQ(layer->getPosition(), Vec2(8, -16));
    // Of two properties with one name a layer keeps the first, whereas an object, further below,
    // keeps the last.
    EXPECT_EQ(layer->getProperty("p"), Value("first"));
    // Gid 21 is the tile with id 1 in the tileset that starts at 20.
    EXPECT_EQ(map->getPropertiesForGID(21), Value(ValueMap{{"cost", Value("3")}}));

    ValueMap door = map->getObjectGroup("things")->getObject("door");
    // Turned to count from the bottom of the map: 10 * 8 - 20 - 16 = 44, with 16 the object's
    // height.
    EXPECT_EQ(door["y"], Value(44.0f));
    EXPECT_EQ(door["gid"], Value("7"));
    EXPECT_EQ(door["p"], Value("last"));
    // Points are cut to whole numbers, 3.9 to 3, and their y keeps its sign, unlike the object's
    // own.
    EXPECT_EQ(door["points"].asValueVector().at(1), Value(ValueMap{{"x", Value(3)}, {"y", Value(-4)}}));
}

TEST_F(TileMapsTest, TheAtlasDrawsAndRetilesItsImageMap) {
    writeFile("map.tga", asText(tgaFile(2, 2, 1, 24, {0, 0, 0, 0, 0, 1})));
    writeFile("grey.tga", asText(tgaFile(3, 2, 1, 8, {0, 1})));
    // An image map of 8 bits a pixel is refused.
    EXPECT_EQ(TileMapAtlas::create("sheet.png", "grey.tga", 8, 8), nullptr);
    TileMapAtlas* atlas = TileMapAtlas::create("sheet.png", "map.tga", 8, 8);
    scene().addChild(atlas);
    // This pixel is in cell (1, 0), whose red value of 1 selects the sheet's second tile. It lies
    // in the tile's top row near the left, in the red quarter.
    EXPECT_EQ(drawFrame().at(9, 7), Color4B::RED);

    // Positions are cut to whole cells, so (1.5, 0.5) is cell (1, 0). Its new red value of 0
    // selects the white tile; green and blue are stored but do not affect the choice.
    atlas->setTile(Color3B(0, 9, 9), Vec2(1.5f, 0.5f));
    // Cell (0, 0) had a red value of 0 when the map was loaded and so has nothing to draw; setting
    // a tile there does not change that. The call after it is outside the 2 x 2 map and is
    // ignored.
    atlas->setTile(Color3B::RED, Vec2(0, 0));
    atlas->setTile(Color3B::RED, Vec2(-1, 7));
    EXPECT_EQ(atlas->getTileAt(Vec2(1, 0)), Color3B(0, 9, 9));
    atlas->releaseMap();
    // With the map released this has nothing to read, and the tile already set must stay on the
    // screen.
    atlas->updateAtlasValues();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(8, 0, 8, 8));
    EXPECT_EQ(readPixels().count(Color4B::WHITE), 64);
}

template <class Map>
struct TileLayerTest : TileMapsTest {
    static constexpr bool kFast = std::is_same_v<Map, experimental::TMXTiledMap>;

    /// Shows a square layer in place of the last one.
    auto* show(const Cells& cells, const char* orientation = "orthogonal", const std::string& properties = "") {
        // The side comes from the number of cells, so callers must pass a square number: 9 cells
        // give a 3 x 3 layer.
        const auto side = static_cast<int>(std::sqrt(cells.size()));
        Map* map =
            Map::createWithXML(mapText(layerText(side, properties + base64Data(bytesOf(cells))), orientation), "");
        // Tag 1 marks the map shown last. Removing it can destroy the map, so a caller that still
        // needs it must hold a reference.
        scene().removeChildByTag(1);
        scene().addChild(map, 0, 1);
        return map->getLayer("ground");
    }
};
using MapKinds = testing::Types<TMXTiledMap, experimental::TMXTiledMap>;
// Each typed test is compiled once for each of these classes. The fixture is then a dependent
// base, which is why the bodies reach its members through this.
TYPED_TEST_SUITE(TileLayerTest, MapKinds);

TYPED_TEST(TileLayerTest, PlacesACellByTheOrientation) {
    Cells cells(16);
    // The one visible cell is (1, 1) of 4 x 4, so the drawn bounds are its place. Orthogonal: 1 *
    // 8 = 8 across and (4 - 1 - 1) * 8 = 16 up, as row 0 is at the top. Isometric, in half tiles
    // of 4: 4 * (4 + 1 - 1 - 1) = 12 across and 4 * (2 * 4 - 1 - 1 - 2) = 16 up.
    cells[1 + 1 * 4] = kWhite;
    cells[0] = 1;  // Of no tileset, so not drawn.
    const std::pair<const char*, Vec2> cases[] = {{"orthogonal", {8, 16}},
                                                  {"isometric", {12, 16}},
                                                  {"hexagonal", this->kFast ? Vec2(7, 12) : Vec2(6, 12)},
                                                  {"staggered", this->kFast ? Vec2(1, 1) : Vec2(12, 8)}};
    for (const auto& [orientation, corner] : cases) {
        this->show(cells, orientation);
        EXPECT_EQ(this->drawFrame().drawnBounds(), Rect(corner, Size(8, 8))) << orientation;
    }
}

// What map editors read from a map beyond its orientation changes nothing here, and an isometric map that is not square
// stands by its width.
TYPED_TEST(TileLayerTest, LaysOutAMapByItsOrientationAloneAndAnIsometricOneByItsWidth) {
    const auto drawn = [this](const char* orientation, int columns, int rows, const std::string& mapAttributes = "",
                              const std::string& tilesetContent = "") {
        Cells cells(static_cast<size_t>(columns) * rows);
        // With one cell filled, the drawn bounds returned at the end are the place of cell (0, 0).
        cells[0] = kWhite;
        const std::string text = format("<map orientation='%s' %s width='10' height='10' tilewidth='8' tileheight='8'>",
                                        orientation, mapAttributes.c_str()) +
                                 "<tileset firstgid='5' tilewidth='8' tileheight='8'>" + tilesetContent +
                                 "<image source='sheet.png'/></tileset>" +
                                 format("<layer name='ground' width='%d' height='%d'>", columns, rows) +
                                 base64Data(bytesOf(cells)) + "</layer></map>";
        this->scene().removeChildByTag(1);
        this->scene().addChild(TypeParam::createWithXML(text, ""), 0, 1);
        return this->drawFrame().drawnBounds();
    };
    const std::pair<const char*, std::string> ignored[] = {
        {"hexagonal", "staggeraxis='y' staggerindex='even' hexsidelength='4'"},
        {"staggered", "staggeraxis='x' staggerindex='even'"},
    };
    for (const auto& [orientation, attributes] : ignored) {
        EXPECT_EQ(drawn(orientation, 3, 3, attributes), drawn(orientation, 3, 3)) << orientation;
    }
    // The tileset's drawing offset is ignored as well.
    EXPECT_EQ(drawn("orthogonal", 3, 3, "", "<tileoffset x='3' y='5'/>"), drawn("orthogonal", 3, 3));
    // Cell (0, 0) holds the top corner, 4 columns of 8 pixels by 2 halves from the left, where 2 rows would put it
    // at 8.
    EXPECT_EQ(drawn("isometric", 4, 2), Rect(12, 8, 8, 8));
    // Two columns put the cell at 4 * (2 - 1) = 4 from the left, and four rows put it at 4 * (2 *
    // 4 - 2) = 24 up.
    EXPECT_EQ(drawn("isometric", 2, 4), Rect(4, 24, 8, 8));
}

TYPED_TEST(TileLayerTest, FlagsFlipQuadsAndSpritesAlike) {
    // For each value of the three flag bits, the quarters that end up top left and top right.
    constexpr std::pair<int, int> kTopRow[] = {{0, 1}, {0, 2}, {2, 3}, {1, 3}, {1, 0}, {2, 0}, {3, 2}, {3, 1}};
    for (const bool asSprite : {false, true}) {
        auto* layer = this->show({kWhite});
        // Fetching a tile gives it a sprite of its own. Without this call the layer draws the cell
        // as a plain quad, and both must obey the flags alike.
        if (asSprite) layer->getTileAt(Vec2::ZERO);
        // Bit 2 mirrors left to right, bit 1 top to bottom, and bit 0 swaps rows and columns
        // first. For 5 the swap makes the top row 0, 2 and the mirror turns it into 2, 0: blue,
        // red. Counting down ends at 0, so flags set earlier must be cleared too.
        for (int bits = 7; bits >= 0; --bits) {
            layer->setTileGID(kQuartered, Vec2::ZERO, static_cast<TileFlags>(bits << 29));
            const Frame frame = this->drawFrame();
            EXPECT_EQ(frame.at(1, 6), kQuarters[kTopRow[bits].first]) << bits << asSprite;
            EXPECT_EQ(frame.at(6, 6), kQuarters[kTopRow[bits].second]) << bits << asSprite;
        }
    }
}

TYPED_TEST(TileLayerTest, EditsEndInTheSamePictureAsLoadingTheResult) {
    this->show({kQuartered, 0, 0, 0, 0, kWhite, 0, kQuartered, kWhite});
    const Frame expected = this->drawFrame();

    // Gid 1 belongs to no tileset, so cell (0, 0) starts out undrawn. The edits below fill it and
    // (2, 1), change (1, 2), and empty (1, 0), (0, 2), (0, 1) and (1, 1), which leaves the cells
    // shown first.
    auto* layer = this->show({1, kWhite, 0, kWhite, kWhite, 0, kWhite, kWhite, kWhite});
    this->step();
    // These three cells become sprites before the edits, so that changing and removing are tried
    // on sprites as well as on quads. The new order of (2, 2) must not alter the picture.
    layer->getTileAt({2, 2})->setLocalZOrder(-5);
    layer->getTileAt({1, 2});
    layer->getTileAt({0, 2});
    this->step();
    layer->setTileGID(kQuartered, {0, 0});
    layer->setTileGID(kWhite, {2, 1});
    layer->setTileGID(kQuartered, {1, 2});
    layer->removeTileAt({1, 0});
    layer->removeTileAt({0, 2});
    layer->setTileGID(0, {0, 1});
    // Removing a tile's sprite empties its cell too, which the last line of the test checks.
    layer->getTileAt({1, 1})->removeFromParent();
    // All refused.
    layer->removeChild(Sprite::create());
    // If this took effect, column 3 would exist and the next call would be valid.
    layer->setLayerSize(Size(4, 4));
    // In a layer 3 wide, an unchecked index 3 + 0 * 3 = 3 would fill cell (0, 1), which was
    // emptied above.
    layer->setTileGID(kWhite, {3, 0});
    layer->removeTileAt({NAN, -1});
    EXPECT_TRUE(this->drawFrame() == expected);
    EXPECT_EQ(layer->getTileGIDAt({1, 1}), 0u);
}

TYPED_TEST(TileLayerTest, EachLayerHasItsOwnAlphaThreshold) {
    const auto testing = [](const std::string& threshold) {
        return "<property name='cc_vertexz' value='automatic'/><property name='cc_alpha_func' value='" + threshold +
               "'/>";
    };
    // The reference keeps this map alive when the next show() takes it out of the scene. It
    // returns under tag 2 beside the second map.
    const RefPtr<Node> opaque = this->show({kWhite}, "orthogonal", testing("0.5"))->getParent();
    this->show(Cells(4, kWhite), "orthogonal", testing("1"));
    this->scene().addChild(opaque, 1, 2);
    // White has alpha 1, which is above 0.5 but not above 1. So the 8 x 8 map stays and the 16 x
    // 16 one vanishes; with a shared threshold both would show or neither.
    EXPECT_EQ(this->drawFrame().drawnBounds(), Rect(0, 0, 8, 8));
}

TYPED_TEST(TileLayerTest, ALargeLayerFillsTheWindowWhereverItIsScrolled) {
    const auto& renderer = *this->director().getRenderer();
    auto* layer = this->show(Cells(140 * 140, kWhite));
    // The layer is 140 * 8 = 1120 pixels a side. At (-635, -795) it reaches to 485 and 325, just
    // past the window's 480 x 320, and it is not aligned to whole tiles.
    for (const Vec2& position : {Vec2::ZERO, Vec2(-635, -795)}) {
        layer->setPosition(position);
        EXPECT_EQ(this->drawFrame().count(Color4B::WHITE), 480 * 320);
    }
    if (!this->kFast) return;
    // The window holds 60 x 40 tiles. One more on each side gives 62 x 42, with 6 vertices to a
    // tile, far below the 140 * 140 tiles of the layer.
    EXPECT_LE(renderer.getDrawnVertices(), 62 * 42 * 6);

    layer = this->show(Cells(140 * 140, kWhite), "isometric", "<property name='cc_vertexz' value='automatic'/>");
    // The isometric layer is a diamond about (560, 560). This moves its middle to (237, 158), near
    // the window's, so the corners of the window are covered too.
    layer->setPosition(-323, -402);
    EXPECT_EQ(this->drawFrame().count(Color4B::WHITE), 480 * 320);
    // Far outside the window, so nothing at all may be submitted for drawing.
    layer->setPosition(5000, 0);
    this->step();
    EXPECT_EQ(renderer.getDrawnBatches(), 0);
}

// Culled on the screen and not in the texture, where a script visits it in the same frame.
TYPED_TEST(TileLayerTest, ALayerVisitedIntoATextureAndOnTheScreenInOneFrameShowsWhatEachVisitSelected) {
    Cells cells(100);
    cells.front() = kWhite;  // Top left, above the window.
    cells.back() = kWhite;
    auto* layer = this->show(cells);
    // Raises the map of 80 x 80 pixels so that the first cell, at y 372, is above the window,
    // while the last one still shows at (72, 300).
    layer->getParent()->setPosition(0, 300);
    RenderTexture* texture = RenderTexture::create(80, 80, PixelFormat::RGBA8888);
    texture->setPosition(240, 40);
    this->scene().addChild(texture);
    // The second frame starts with whatever selection the first one left behind, and must come out
    // the same.
    for (int frame = 0; frame < 2; ++frame) {
        texture->beginWithClear(0, 0, 0, 1);
        layer->visit();  // Without the map's place.
        texture->end();
        const Frame drawn = this->drawFrame();
        EXPECT_EQ(drawn.at(76, 304), Color4B::WHITE);
        // The texture is centred on (240, 40) and so covers x 200 to 280 and y 0 to 80. Without
        // the map's place both cells are inside it: the first at its top left, which is this
        // pixel, and the last at its bottom right, the next one.
        EXPECT_EQ(drawn.at(204, 76), Color4B::WHITE);
        EXPECT_EQ(drawn.at(276, 4), Color4B::WHITE);
    }
}

}  // namespace
}  // namespace engine::test
