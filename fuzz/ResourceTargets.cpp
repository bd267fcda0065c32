// Readers of images, fonts, tile maps and models.

#include "engine/3d/Sprite3D.h"
#include "engine/3d/animation/Animate3D.h"
#include "engine/3d/animation/Animation3D.h"
#include "engine/3d/formats/Bundle3D.h"
#include "engine/renderer/images/ImageTGA.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/text/Label.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "engine/tilemaps/fast/FastTMXTiledMap.h"
#include "fuzz/Stage.h"
#include "fuzz/Target.h"
#include "tests/3d/SampleModel.h"
#include "tests/renderer/images/ImageFiles.h"

namespace engine::fuzz {
namespace {

void readImage(ByteSpan input) {
    const Stage stage;
    tgaLoadBuffer(input);
    const auto image = makeRef<Image>();
    if (image->initWithImageData(input.data(), std::ssize(input))) makeRef<Texture2D>()->initWithImage(image);
}

void addImages(Seeds& seeds) {
    using namespace test;
    constexpr int kPaletted = 3;
    constexpr std::uint8_t kPvr2Rgba8888 = 0x12;
    constexpr std::uint8_t kPvr2Compressed4 = 0x19;
    constexpr std::uint64_t kPvr3Compressed2 = 1;
    constexpr std::uint32_t kKtxInterpolatedAlpha = 0x87EE;
    const Bytes rgba = noise(4 * 4 * 4);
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
    stage.show(Label::createWithBMFont(stage.write("input.fnt", input), "AB A\nBA", TextHAlignment::CENTER, 20));
}

void readOutlineFont(ByteSpan input) {
    const Stage stage;
    TTFConfig config(stage.write("input.ttf", input), 12);
    config.outlineSize = static_cast<int>(input.size() % 2);
    stage.show(Label::createWithTTF(config, "AB A\nBA"));
}

void readTileMap(ByteSpan input) {
    const Stage stage;
    const std::string path = stage.write("input.tmx", input);
    stage.show(TMXTiledMap::create(path));
    stage.show(experimental::TMXTiledMap::create(path));
}

void readModel(ByteSpan input) {
    // Models and clips stay cached under their paths until the engine shuts down, so no name serves twice before that.
    static unsigned char serial = 0;
    if (++serial == 0) Stage::stopEngine();
    const Stage stage;
    const std::string_view text = asText(input);
    const std::string suffix = text.starts_with("C3B") ? "c3b" : text.starts_with('{') ? "c3t" : "obj";
    const std::string path = stage.write(std::to_string(serial) + "." + suffix, input);
    Sprite3D* model = Sprite3D::create(path);
    if (Animation3D* clip = Animation3D::create(path); clip && model) model->runAction(Animate3D::create(clip));
    stage.show(model);
    Bundle3D::getInstance()->clear();
}

void addModels(Seeds& seeds) {
    for (int minor = 1; minor <= 6; ++minor) {
        seeds.push_back(test::binaryModel(minor));
        seeds.push_back(test::jsonModel(minor));
    }
}

}  // namespace

std::vector<Target> resourceTargets() {
    return {
        {"image", readImage, addImages}, {"bitmap-font", readBitmapFont}, {"outline-font", readOutlineFont},
        {"tile-map", readTileMap},       {"model", readModel, addModels},
    };
}

}  // namespace engine::fuzz
