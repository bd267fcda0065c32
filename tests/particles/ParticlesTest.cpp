/*
 * Checks particle systems by what they draw, count and log. The fixture writes one white image and
 * builds definitions of a still red square, so that a case changes only the keys it is about;
 * withParticle() puts such an emitter into a parent, and drawFrame() gives the picture to compare.
 * Other tests first store definitions as files in the bundle, since creating an emitter by file
 * name reads the property list and looks for its image.
 */
#include <cmath>
#include <filesystem>

#include "engine/foundation/FileUtils.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/particles/ParticlePresets.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/Base64Text.h"
#include "tests/support/EngineTest.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

using PositionType = ParticleSystem::PositionType;

struct ParticlesTest : EngineTest {
    ParticlesTest() { writeFile("white.png", asText(solidPng(2, 2, Color4B::WHITE))); }

    /// Still red squares of 10 points at (100, 100) that live for 100 seconds, with the given keys changed.
    static ValueMap definition(const std::map<std::string, double>& changes = {}) {
        std::map<std::string, double> numbers = changes;
        // insert() skips keys that are there already, so the caller's changes win over these
        // defaults.
        numbers.insert({{"maxParticles", 1},
                        {"particleLifespan", 100},
                        {"duration", -1},
                        {"startParticleSize", 10},
                        {"finishParticleSize", -1},
                        {"blendFuncSource", 1},
                        {"startColorRed", 1},
                        {"finishColorRed", 1},
                        {"startColorAlpha", 1},
                        {"finishColorAlpha", 1},
                        {"sourcePositionx", 100},
                        {"sourcePositiony", 100}});
        ValueMap result{{"textureFileName", Value("white.png")}};
        for (const auto& [key, number] : numbers) {
            result[key] = number;
        }
        return result;
    }

    // Adds the particle by hand: at a rate of one in 100 seconds, emission alone would leave the
    // first frames empty.
    static ParticleSystemQuad* withParticle(const ValueMap& definition, Node& parent, int z = 0) {
        ParticleSystemQuad* emitter = ParticleSystemQuad::create(definition);
        parent.addChild(emitter, z);
        emitter->addParticle();
        return emitter;
    }

    static Rect squareAt(float x, float y) { return {x - 5, y - 5, 10, 10}; }
};

TEST_F(ParticlesTest, OneSecondMovesAndShapesAParticle) {
    // One step of one second. Gravity changes the speed before the move, so 30 gives the full 30
    // points, not 15. In radius mode the particle sits at the emitter minus the radius along its
    // angle: 100 - 40 = 60. A minRadius of 1040 adds (1040 - 40) / 100 = 10, so at 90 degrees y is
    // 100 - 50. The size grows likewise to 10 + 1000 / 100 = 20. The last one turns 4500 / 100 =
    // 45 degrees, and half the diagonal of 10.2 is 7.2.
    const std::pair<std::map<std::string, double>, Rect> cases[] = {
        {{{"angle", 90}, {"speed", 20}, {"gravityx", 30}}, squareAt(130, 120)},
        {{{"angle", 90}, {"speed", 20}, {"yCoordFlipped", -1}}, squareAt(100, 80)},
        {{{"emitterType", 1}, {"maxRadius", 40}, {"minRadius", -1}}, squareAt(60, 100)},
        {{{"emitterType", 1}, {"maxRadius", 40}, {"minRadius", 1040}, {"rotatePerSecond", 90}}, squareAt(100, 50)},
        {{{"finishParticleSize", 1010}}, Rect(90, 90, 20, 20)},
        {{{"rotationEnd", 4500}, {"startParticleSize", 10.2}}, Rect(93, 93, 14, 14)},
    };
    for (const auto& [changes, bounds] : cases) {
        // Takes away the emitter of the case before, which would widen the bounds; the first pass
        // finds none.
        scene().removeChildByTag(1);
        withParticle(definition(changes), scene())->setTag(1);
        EXPECT_EQ(drawFrame(1).drawnBounds(), bounds) << testing::PrintToString(changes);
    }
}

// The particle is born at x 100, the emitter's own position from sourcePositionx. Then the parent
// moves to 20 and the emitter to 150: a free particle stays at 100, a relative one goes with the
// parent to 100 + 20, and a grouped one hangs on the emitter at 20 + 150.
TEST_F(ParticlesTest, ThePositionTypeSaysWhatAParticleFollows) {
    for (const auto& [type, x] :
         {std::pair(PositionType::FREE, 100), {PositionType::RELATIVE, 120}, {PositionType::GROUPED, 170}}) {
        Node* parent = Node::create();
        scene().addChild(parent);
        ParticleSystemQuad* emitter = withParticle(definition(), *parent);
        emitter->setPositionType(type);
        parent->setPositionX(20);
        emitter->setPositionX(150);
        EXPECT_EQ(drawFrame().drawnBounds(), squareAt(x, 100));
        parent->removeFromParent();
    }
}

TEST_F(ParticlesTest, EmitsForItsDurationAndLeavesWithItsLastParticle) {
    const WeakRef emitter =
        ParticleSystemQuad::create(definition({{"maxParticles", 20}, {"particleLifespan", 2}, {"duration", 1}}));
    emitter->setAutoRemoveOnFinish(true);
    scene().addChild(emitter);
    // The rate is 20 particles / 2 seconds = 10 a second, so a duration of 1 gives 10. At 1.5
    // seconds emission is over and the oldest is still within its 2 seconds; at 3.5 the last, born
    // by second 1, is gone, and the scene lets go of the emitter.
    advance(1.5f);
    EXPECT_FALSE(emitter->isActive());
    EXPECT_EQ(emitter->getParticleCount(), 10);
    advance(2);
    EXPECT_EQ(emitter.get(), nullptr);
}

TEST_F(ParticlesTest, TheCountStaysWithinTheTotal) {
    for (ParticleSystem* emitter :
         {ParticleSystem::createWithTotalParticles(2), static_cast<ParticleSystem*>(ParticleFire::create())}) {
        emitter->setTotalParticles(20'000);
        while (emitter->addParticle()) {
        }
        // A negative total is ignored and leaves all 20,000; a lower one drops the particles
        // beyond it.
        emitter->setTotalParticles(-1);
        EXPECT_EQ(emitter->getParticleCount(), 20'000);
        emitter->setTotalParticles(3);
        EXPECT_EQ(emitter->getParticleCount(), 3);
        EXPECT_FALSE(emitter->addParticle());
        emitter->setAutoRemoveOnFinish(true);
        emitter->updateWithNoTime();  // Finishes without a parent.
        EXPECT_EQ(emitter->getParticleCount(), 0);
    }
}

TEST_F(ParticlesTest, AFileFindsItsImageBesideItself) {
    ValueMap stored = definition({{"emitterType", 1}, {"maxRadius", 2.7}});
    stored["configName"] = "ring";
    // Only the file name of this path counts: the image is looked for in the directory of the
    // property list. Its width of 4 tells it from the fixture's white.png, which has 2.
    stored["textureFileName"] = "/home/artist/spark.png";
    writeFile("effects/spark.png", asText(solidPng(4, 4, Color4B::WHITE)));
    FileUtils::getInstance()->writeToFile(stored, bundlePath() / "effects/ring.plist");

    const ParticleSystemQuad* emitter = ParticleSystemQuad::create("effects/ring.plist");
    ASSERT_TRUE(emitter && emitter->getTexture());
    EXPECT_EQ(emitter->getTexture()->getPixelsWide(), 4);
    // The fraction of 2.7 is dropped on reading.
    EXPECT_EQ(emitter->getStartRadius(), 2);
}

TEST_F(ParticlesTest, EmbeddedImagesStayApartAndDamageGivesNull) {
    const auto embedding = [](const std::string& text) {
        return ParticleSystemQuad::create(ValueMap{{"textureImageData", Value(text)}});
    };
    // Neither image has a name. Were both kept under one key, the second would come back 2 pixels
    // wide instead of 8.
    for (const int side : {2, 8}) {
        const ParticleSystem* emitter = embedding(base64Text(gzipped(solidPng(side, side, Color4B::RED))));
        EXPECT_EQ(emitter->getTexture()->getPixelsWide(), side);
    }
    EXPECT_EQ(embedding("AAAA"), nullptr);
    // This one inflates, but to noise and not to an image.
    EXPECT_EQ(embedding(base64Text(gzipped(noise(40)))), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create("missing.plist"), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(writeFile("cut.plist", "<plist><dict><key>angle")), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(definition({{"emitterType", 2}})), nullptr);
    EXPECT_EQ(ParticleSystemQuad::create(definition({{"maxParticles", -1}})), nullptr);
}

TEST_F(ParticlesTest, AnEmbeddedImageServesAgainUnderItsName) {
    ValueMap embedding = definition();
    embedding["textureFileName"] = "ember.png";
    embedding["textureImageData"] = base64Text(gzipped(solidPng(4, 4, Color4B::RED)));
    FileUtils::getInstance()->writeToFile(embedding, bundlePath() / "ember.plist");
    ValueMap naming = definition();
    naming["textureFileName"] = "ember.png";
    FileUtils::getInstance()->writeToFile(naming, bundlePath() / "sparks.plist");

    // Must come first: it embeds the image and leaves it known as ember.png. No image file of that
    // name is written, so sparks.plist, which only names it, can get the texture from nowhere
    // else.
    const ParticleSystemQuad* first = ParticleSystemQuad::create("ember.plist");
    ASSERT_TRUE(first && first->getTexture());
    for (const char* file : {"ember.plist", "sparks.plist"}) {
        SCOPED_TRACE(file);
        const ParticleSystemQuad* again = ParticleSystemQuad::create(file);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getTexture(), first->getTexture());
    }
}

TEST_F(ParticlesTest, ARefusedFileSaysOnceWhatWasRefusedAndWhere) {
    ValueMap damaged = definition();
    damaged["textureFileName"] = "/home/artist/fire.png";
    damaged["textureImageData"] = base64Text(gzipped(noise(40)));
    FileUtils::getInstance()->writeToFile(damaged, bundlePath() / "fire.plist");
    FileUtils::getInstance()->writeToFile(definition({{"emitterType", 2}}), bundlePath() / "odd.plist");
    writeFile("smoke.pex",
              "<particleEmitterConfig>\n  <texture name=\"smoke.png\"/>\n  <maxParticles value=\"50\"/>\n"
              "  <particleLifeSpan value=\"2\"/>\n</particleEmitterConfig>\n");
    const std::string bundle = bundlePath().string() + "/";
    const std::pair<const char*, std::string> cases[] = {
        {"fire.plist", "its textureImageData does not inflate to an image"},
        {"odd.plist", "its emitterType 2 is neither 0 (gravity) nor 1 (radius)"},
        {"smoke.pex", "it is a .pex file (particleEmitterConfig), which is not read (only property lists are)"},
        {"missing.plist", "it is not found, or holds no property list of a dictionary"},
    };
    LogCapture log;
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        // The second attempt fails as well, but must not add a second line.
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_EQ(ParticleSystemQuad::create(name), nullptr);
        }
        EXPECT_EQ(log.take(), std::vector<std::string>{"Particles: refused \"" + std::string(name) + "\": " + refused +
                                                       "; looked at " + bundle + name});
    }
}

TEST_F(ParticlesTest, AFileThatLeavesItsSystemWithoutAnImageSaysSo) {
    ValueMap naming = definition();
    naming["textureFileName"] = "/home/artist/gone.png";
    std::filesystem::create_directories(bundlePath() / "effects");
    FileUtils::getInstance()->writeToFile(naming, bundlePath() / "effects/gone.plist");
    ValueMap silent = definition();
    // definition() names white.png by default, so the key has to go.
    silent.erase("textureFileName");
    FileUtils::getInstance()->writeToFile(silent, bundlePath() / "blank.plist");
    ValueMap damaged = definition();
    damaged["textureFileName"] = "damaged.png";
    writeFile("effects/damaged.png", "not an image");
    FileUtils::getInstance()->writeToFile(damaged, bundlePath() / "effects/damaged.plist");
    const std::string bundle = bundlePath().string() + "/";
    // Unlike a wrong emitter type, a missing image does not stop the creation: the system exists
    // without a texture. The directory /home/artist is dropped, so effects/gone.png is what gets
    // looked for. A damaged file is reported twice, by the image and by the particles.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"effects/gone.plist",
         {"Particles: refused \"effects/gone.plist\": its image \"effects/gone.png\" (textureFileName) is not found "
          "and it embeds none (textureImageData); looked at " +
          bundle + "effects/gone.png"}},
        {"blank.plist",
         {"Particles: refused \"blank.plist\": it names no image (textureFileName) and embeds none "
          "(textureImageData)"}},
        // The image's own line says what is wrong with it.
        {"effects/damaged.plist",
         {"Image: refused \"" + bundle + "effects/damaged.png\": it is no image of a kind that is read",
          "Particles: refused \"effects/damaged.plist\": its image \"effects/damaged.png\" (textureFileName) cannot "
          "be read and it embeds none (textureImageData)"}},
    };
    LogCapture log;
    for (const auto& [name, refused] : cases) {
        SCOPED_TRACE(name);
        for (int frame = 0; frame < 2; ++frame) {
            const ParticleSystemQuad* emitter = ParticleSystemQuad::create(name);
            ASSERT_NE(emitter, nullptr);  // It stands, and draws nothing.
            EXPECT_EQ(emitter->getTexture(), nullptr);
        }
        EXPECT_EQ(log.take(), refused);
    }
}

TEST_F(ParticlesTest, ABatchKeepsItsRangesInTheOrderOfItsChildren) {
    // Room for 1 quad only, so the batch has to grow for the 3 + 1 its children ask for.
    ParticleBatchNode* batch = ParticleBatchNode::create("white.png", 1);
    scene().addChild(batch);
    const RefPtr red = withParticle(definition({{"maxParticles", 3}}), *batch, 2);
    // Added second, but z 1 puts it before red at z 2: yellow has quad 0, red has 1 to 3 and is
    // drawn over it.
    const RefPtr yellow = withParticle(definition({{"startColorGreen", 1}, {"finishColorGreen", 1}}), *batch, 1);
    // A child that is no particle system, and the removal of a system that is no child, must leave
    // the ranges as they are.
    batch->addChild(Node::create());
    batch->removeChild(ParticleFire::create());
    EXPECT_EQ(drawFrame().at(100, 100), Color4B::RED);

    // Now after red in the order: red takes quads 0 to 2 and yellow 3.
    yellow->setLocalZOrder(3);
    EXPECT_EQ(yellow->getAtlasIndex(), 3);
    EXPECT_EQ(drawFrame().at(100, 100), Color4B::YELLOW);

    // Red's range grows to 0 to 49 and pushes yellow, with its live particle, on to 50.
    red->setTotalParticles(50);
    EXPECT_EQ(yellow->getAtlasIndex(), 50);
    EXPECT_EQ(drawFrame().at(100, 100), Color4B::YELLOW);
    batch->removeChild(red);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1);
    EXPECT_EQ(drawFrame().at(100, 100), Color4B::YELLOW);

    yellow->resetSystem();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);

    // The RefPtr keeps yellow alive past its batch; from here it has to draw without the shared
    // atlas.
    batch->removeFromParent();
    scene().addChild(yellow);
    yellow->addParticle();
    EXPECT_EQ(drawFrame().drawnBounds(), squareAt(100, 100));
}

TEST_F(ParticlesTest, EveryPresetDrawsWithTheSharedDot) {
    // Held for the whole test, so that the pointers below are compared with a texture that still
    // exists.
    const RefPtr dot = ParticleFire::create()->getTexture();
    // Relies on Rain being the last preset: one listed after it would not be run.
    for (int preset = 0; preset <= static_cast<int>(ParticlePreset::Rain); ++preset) {
        const auto emitter = makeRef<PresetEmitter>(static_cast<ParticlePreset>(preset));
        ASSERT_TRUE(emitter->init());
        scene().addChild(emitter);
        for (int i = 0; i < 90; ++i) {
            emitter->update(1.0f / 30);
        }
        EXPECT_NE(drawFrame().drawnBounds(), Rect::ZERO) << preset;
        EXPECT_EQ(emitter->getTexture(), dot);
        emitter->removeFromParent();
    }
}

}  // namespace
}  // namespace engine::test
