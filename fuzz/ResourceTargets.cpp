// Readers of images, fonts, tile maps and models.

#include "engine/3d/Sprite3D.h"
#include "engine/3d/animation/Animate3D.h"
#include "engine/3d/animation/Animation3D.h"
#include "engine/3d/formats/Bundle3D.h"
#include "engine/actions/Animate.h"
#include "engine/foundation/files/PropertyList.h"
#include "engine/main-loop/Director.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/images/ImageTGA.h"
#include "engine/renderer/textures/SpriteFrameCache.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/sprites/AnimationCache.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "engine/tilemaps/TileMapAtlas.h"
#include "engine/tilemaps/fast/FastTMXTiledMap.h"
#include "fuzz/Stage.h"
#include "fuzz/Target.h"
#include "tests/3d/SampleModel.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/Base64Text.h"

namespace engine::fuzz {
namespace {

using namespace std::string_literals;

/// What no other format claims is read as TGA, so every input reaches that decoder too.
void readImage(ByteSpan input) {
    // The stage has to exist before the texture, which is made inside the running engine. As the
    // first local it is also destroyed last, after the image has been let go.
    const Stage stage;
    const auto image = makeRef<Image>();
    // Only input that decodes goes on to the texture. Nothing is drawn, and the texture is dropped
    // at the end of the statement.
    if (image->initWithImageData(input.data(), std::ssize(input))) makeRef<Texture2D>()->initWithImage(image);
}

void addImages(Seeds& seeds) {
    using namespace test;
    constexpr int kPaletted = 3;
    constexpr std::uint8_t kPvr2Rgba8888 = 0x12;
    constexpr std::uint8_t kPvr2Compressed4 = 0x19;
    constexpr std::uint64_t kPvr3Compressed2 = 1;
    constexpr std::uint32_t kKtxInterpolatedAlpha = 0x87EE;
    // 64 bytes, which is 4 by 4 pixels of four bytes. The same bytes fill the grey JPEG, where 8
    // by 8 pixels take one byte each.
    const Bytes rgba = noise(4 * 4 * 4);
    // Mutations start from these files, so each is small and built by the tests' own writers. The
    // list lives only as long as the loop, and `asText` gives a view of it; the seed has to be a
    // string of its own.
    for (const Bytes& file : {
             solidPng(4, 4, Color4B::RED),
             pngFile(2, 1, {0, 1}, {.colorType = kPaletted, .palette = noise(6), .paletteAlpha = {7}}),
             greyJpegFile(8, 8, rgba),
             tiffFile(4, 4, rgba),
             webpFile(4, 4, rgba),
             tgaFile(ImageTGA::kTrueColor, 4, 4, 32, rgba),
             tgaFile(ImageTGA::kRunLengthTrueColor, 2, 2, 24, {0x83, 1, 2, 3}),
             pvr2File(kPvr2Rgba8888, 4, 4, rgba),
             pvr2File(kPvr2Compressed4, 8, 8, noise(32)),
             pvr3File(kPvr3Compressed2, 16, 8, 2, rgba),
             cczFile(pvr2File(kPvr2Rgba8888, 4, 4, rgba)),
             pkmFile(4, 4, noise(8)),
             ddsFile("DXT1", 8, 8, 2, noise(40)),
             ddsFile("DXT5", 4, 4, 1, noise(16)),
             ktxFile(kKtxInterpolatedAlpha, 4, 4, {noise(16), noise(16)}),
         })
        seeds.emplace_back(asText(file));
}

void readBitmapFont(ByteSpan input) {
    const Stage stage;
    // The text uses both letters more than once and in both orders, with a space and a line break,
    // so that the font's numbers pass through the layout of two lines and not only through the
    // parser.
    stage.show(Label::createWithBMFont(stage.write("input.fnt", input), "AB A\nBA", TextHAlignment::CENTER, 20));
}

void readOutlineFont(ByteSpan input) {
    const Stage stage;
    TTFConfig config(stage.write("input.ttf", input), 12);
    // The outline is switched by the length of the input, so no byte has to be taken from the font
    // file: 1001 bytes give an outline of 1, 1000 bytes give none.
    config.outlineSize = static_cast<int>(input.size() % 2);
    stage.show(Label::createWithTTF(config, "AB A\nBA"));
}

void readTileMap(ByteSpan input) {
    const Stage stage;
    const std::string path = stage.write("input.tmx", input);
    // Two separate classes read the same file. The first map, if it was made, is still in the
    // scene while the second is shown.
    stage.show(TMXTiledMap::create(path));
    stage.show(experimental::TMXTiledMap::create(path));
}

/// The first byte chooses the size of a tile, in a.png, and the rest is the map.
void readTileMapAtlas(ByteSpan input) {
    // Without a first byte there is no tile size to read. An input of one byte goes on, with an
    // empty map file.
    if (input.empty()) return;
    const Stage stage;
    // The remainder keeps the size between 1 and 8, so it is never zero: byte 7 gives 8, byte 8
    // gives 1 again.
    const int tileSize = 1 + input[0] % 8;
    TileMapAtlas* atlas = TileMapAtlas::create("a.png", stage.write("map.tga", input.subspan(1)), tileSize, tileSize);
    if (!atlas) return;
    // The cells lie inside and outside a small map, and each is given the tile of its neighbour
    // one column and one row further on. In a map of 4 by 4, (1, 2) takes from (2, 3), both
    // inside; (-1, 0) lies outside but takes from (0, 1) inside; (0, 65535) takes from row 65536,
    // one more than 16 bits can hold.
    for (const Vec2 cell : {Vec2(0, 0), Vec2(1, 2), Vec2(-1, 0), Vec2(0, 65535)}) {
        atlas->setTile(atlas->getTileAt(cell + Vec2(1, 1)), cell);
    }
    // Shown only after the changes, so that the frames draw the changed cells as well.
    stage.show(atlas);
}

/// Tiles of 8 points and of 4.
void addTileMaps(Seeds& seeds) {
    using test::tgaFile;
    // 18 bytes, for 3 columns by 2 rows of 24 bits each.
    const test::Bytes cells{1, 0, 0, 0, 0, 0, 2, 9, 9, 3, 0, 0, 15, 0, 0, 0, 0, 0};
    const test::Bytes runs{0x85, 1, 0, 0, 0x81, 0, 0, 0, 0x88, 5, 0, 0};
    // The byte in front is the one the reader turns into the tile size: 1 + 7 % 8 = 8 here, and 1
    // + 3 % 8 = 4 for the next seed.
    seeds.push_back("\x07"s + std::string(asText(tgaFile(ImageTGA::kTrueColor, 3, 2, 24, cells))));
    seeds.push_back("\x03"s + std::string(asText(tgaFile(ImageTGA::kRunLengthTrueColor, 4, 4, 24, runs, true))));
}

void readParticles(ByteSpan input) {
    {
        // The inner block ends the stage before the texture cache is swept. Until the stage has
        // emptied the scene, the particle system can still hold its texture, which would then not
        // count as unused.
        const Stage stage;
        stage.show(ParticleSystemQuad::create(stage.write("input.plist", input)));
    }
    // An embedded image is kept under a name made from its content.
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

void addParticles(Seeds& seeds) {
    ValueMap fountain{{"maxParticles", Value(30)},
                      {"particleLifespan", Value(0.5)},
                      {"particleLifespanVariance", Value(0.2)},
                      {"duration", Value(-1)},
                      {"startParticleSize", Value(4)},
                      {"finishParticleSize", Value(-1)},
                      {"startColorRed", Value(1)},
                      {"startColorAlpha", Value(1)},
                      {"finishColorBlue", Value(1)},
                      {"speed", Value(20)},
                      {"angle", Value(90)},
                      {"angleVariance", Value(30)},
                      {"gravityy", Value(-10)},
                      {"radialAcceleration", Value(2)},
                      {"tangentialAcceleration", Value(3)},
                      {"rotationIsDir", Value(true)},
                      {"sourcePositionx", Value(16)},
                      {"sourcePositiony", Value(16)},
                      {"blendFuncSource", Value(770)},
                      {"blendFuncDestination", Value(771)},
                      {"textureFileName", Value("a.png")}};
    seeds.push_back(serializePropertyList(fountain));

    // The second seed is a changed copy of the first, so whatever is not set below, such as the
    // life span and the speed, stays the same.
    ValueMap ring = fountain;
    // Without a file name the picture can come only from the data embedded below.
    ring.erase("textureFileName");
    ring["emitterType"] = 1;
    ring["configName"] = "ring";
    ring["maxRadius"] = 12;
    ring["minRadius"] = 2;
    ring["rotatePerSecond"] = 180;
    ring["rotationEnd"] = 90;
    ring["yCoordFlipped"] = -1;
    // Three layers, a PNG within gzip within base64, so that one seed leads through each of the
    // decoders.
    ring["textureImageData"] = test::base64Text(test::gzipped(test::solidPng(2, 2, Color4B::WHITE)));
    seeds.push_back(serializePropertyList(ring));
}

/// The names of a dictionary's first entries, where the input has one under `key`.
std::vector<std::string> firstNames(const Value& list, const std::string& key) {
    // A mutated file may list a great many entries, and each name becomes a sprite. The limit
    // keeps the time for one input small.
    constexpr std::size_t kEnough = 8;
    std::vector<std::string> names;
    // An input that is not a dictionary has no keys to look up and yields no names.
    if (list.getType() != Value::Type::MAP) return names;
    for (const auto& [name, entry] : valueAt(list.asValueMap(), key).asValueMap()) {
        if (names.size() == kEnough) break;
        names.push_back(name);
    }
    return names;
}

/// A sprite sheet and a set of animations at once: each reader takes its own keys. A sprite shows each frame,
/// and a sprite plays each animation.
void readSpriteSheet(ByteSpan input) {
    const Stage stage;
    const std::string path = stage.write("input.plist", input);
    SpriteFrameCache& frames = *SpriteFrameCache::getInstance();
    AnimationCache& animations = *AnimationCache::getInstance();
    // The frames are loaded first, so they are already in their cache when the animations of the
    // same file are read.
    frames.addSpriteFramesWithFile(path);
    animations.addAnimationsWithFile(path);

    // The input is parsed once more here because the names to ask the caches for are taken from
    // the list itself.
    const Value list = parsePropertyList(input);
    // One parent gathers all the sprites, at most 8 for frames and 8 for animations, so a single
    // `show` runs them all.
    Node* shown = Node::create();
    for (const std::string& name : firstNames(list, "frames")) {
        // A name in the list need not have led to a usable frame, so a missing sprite is passed
        // over.
        if (Sprite* sprite = Sprite::createWithSpriteFrameName(name)) shown->addChild(sprite);
    }
    for (const std::string& name : firstNames(list, "animations")) {
        Animation* animation = animations.getAnimation(name);
        if (!animation) continue;
        // The sprite starts with the bundle's own picture, so it does not depend on the input;
        // only the animation does.
        Sprite* sprite = Sprite::create("a.png");
        sprite->runAction(Animate::create(animation));
        shown->addChild(sprite);
    }
    stage.show(shown);
    frames.removeSpriteFramesFromFile(path);
    // The stage's destructor does not touch the animation cache, so it is ended here. The
    // reference `animations` must not be used after this.
    AnimationCache::destroyInstance();
}

void readModel(ByteSpan input) {
    // Models and clips stay cached under their paths until the engine shuts down, so no name serves twice before that.
    static unsigned char serial = 0;
    // The counter wraps from 255 to 0, so names 0 to 255 serve once and then the engine is
    // stopped. This must come before the stage is made: its constructor starts the new engine, and
    // stopping later would take the engine away from under it.
    if (++serial == 0) Stage::stopEngine();
    const Stage stage;
    const std::string_view text = asText(input);
    // An input carries no file name, so its first bytes choose the suffix. What starts neither
    // with C3B nor with a brace is written as obj.
    const std::string suffix = text.starts_with("C3B") ? "c3b" : text.starts_with('{') ? "c3t" : "obj";
    const std::string path = stage.write(std::to_string(serial) + "." + suffix, input);
    Sprite3D* model = Sprite3D::create(path);
    // The clip is read from the same file even when the model was refused, so both readers see
    // each input. Only playing it needs both.
    if (Animation3D* clip = Animation3D::create(path); clip && model) model->runAction(Animate3D::create(clip));
    stage.show(model);
    // `Bundle3D` is one shared instance that the stage does not clear, so it is emptied here for
    // the next input.
    Bundle3D::getInstance()->clear();
}

void addModels(Seeds& seeds) {
    // Each minor number from 1 to 6 gives a binary and a JSON model, twelve seeds in all.
    for (int minor = 1; minor <= 6; ++minor) {
        seeds.push_back(test::binaryModel(minor));
        seeds.push_back(test::jsonModel(minor));
    }
}

}  // namespace

// A name here is both what `--target` is compared with and the folder its seeds are read from, so
// the two must change together. The first match wins, so a name must be unique among all families.
// Entries without a third member get seeds from their folder only.
std::vector<Target> resourceTargets() {
    return {
        {"image", readImage, addImages},
        {"bitmap-font", readBitmapFont},
        {"outline-font", readOutlineFont},
        {"tile-map", readTileMap},
        {"model", readModel, addModels},
        {"tile-map-atlas", readTileMapAtlas, addTileMaps},
        {"particles", readParticles, addParticles},
        {"sprite-sheet", readSpriteSheet},
    };
}

}  // namespace engine::fuzz
