/*
 * Tests a node that draws quads from a texture atlas, mostly by counting the green pixels in a
 * finished frame. The tests put white squares of known size into the node's atlas and set how many
 * of them to draw. As the tile image is plain green, the count gives the number of squares that
 * were drawn.
 */
#include "engine/scene/sprites/AtlasNode.h"

#include <gtest/gtest.h>

#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

class AtlasNodeTest : public EngineTest {
protected:
    AtlasNodeTest() { writeFile("tiles.png", asText(solidPng(8, 8, Color4B::GREEN))); }
};

/// A white square of 10 x 10 points.
TexturedQuad square(float left) {
    // All corners have the same texture coordinate, which is enough for an image of one colour.
    // The order is upper left, lower left, upper right, lower right.
    const auto corner = [](float x, float y) { return TexturedVertex{Vec3(x, y, 0), Color4B::WHITE, {}}; };
    return {corner(left, 10), corner(left, 0), corner(left + 10, 10), corner(left + 10, 0)};
}

TEST_F(AtlasNodeTest, DrawsTheFirstQuadsAndNeverMoreThanThereAre) {
    AtlasNode* node = AtlasNode::create("tiles.png", 4, 4, 2);
    node->getTextureAtlas()->updateQuad(square(0), 0);
    // Lies clear of the first square, so the two together cover 2 * 100 = 200 pixels.
    node->getTextureAtlas()->updateQuad(square(20), 1);
    scene().addChild(node);
    // A node that was never given an image or an atlas must pass through drawing without effect.
    scene().addChild(makeAutoreleased<AtlasNode>());
    // A negative number draws nothing, and 1000 is cut down to the 2 quads in the atlas.
    for (const auto& [quads, pixels] : {std::pair(2, 200), {1, 100}, {0, 0}, {-1, 0}, {1000, 200}}) {
        node->setQuadsToDraw(quads);
        EXPECT_EQ(drawFrame().count(Color4B::GREEN), pixels) << quads;
    }
}

TEST_F(AtlasNodeTest, OpacityDarkensTheColorOnlyOverAPremultipliedTexture) {
    AtlasNode* node = AtlasNode::create("tiles.png", 4, 4, 1);
    node->setColor(Color3B(200, 100, 50));
    node->setOpacity(128);
    // 200 * 128 / 255 gives 100, and the other channels are halved likewise. The colour that was
    // set stays readable unchanged.
    EXPECT_EQ(node->getDisplayedColor(), Color3B(100, 50, 25));
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));

    // This texture is not premultiplied, so the change must undo the darkening and switch the
    // blending as well.
    node->setTexture(director().getTextureCache()->addImage(decoded(tgaFile(2, 1, 1, 32, Bytes(4))), "straight"));
    EXPECT_EQ(node->getDisplayedColor(), Color3B(200, 100, 50));
    EXPECT_EQ(node->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(AtlasNodeTest, AnAtlasLetGoOfAfterTheNodeWasQueuedIntoAPictureStillDrawsThere) {
    RenderTexture* picture = RenderTexture::create(40, 20);
    picture->getSprite()->setAnchorPoint(Vec2::ZERO);
    scene().addChild(picture);
    // The node is not in the scene, so this reference keeps it alive over the step below.
    const RefPtr<AtlasNode> node = AtlasNode::create("tiles.png", 4, 4, 1);
    node->getTextureAtlas()->updateQuad(square(0), 0);
    node->setQuadsToDraw(1);
    step();  // The node holds the only reference to its atlas from now on.
    picture->beginWithClear(0, 0, 0, 1);
    node->visit();
    picture->end();
    // The drawing is queued but not yet done, and this drops the last reference that the node held
    // to the old atlas. The queue must keep that atlas alive: the 100 pixels can come only from
    // its square, as the new one was given none.
    node->setTextureAtlas(TextureAtlas::createWithTexture(node->getTexture(), 1));
    EXPECT_EQ(drawFrame().count(Color4B::GREEN), 100);
}

TEST_F(AtlasNodeTest, RefusesAMissingImageAndSenselessNumbers) {
    // A refusal is a null pointer, not a node that draws nothing.
    EXPECT_FALSE(AtlasNode::create("missing.png", 4, 4, 1));
    EXPECT_FALSE(AtlasNode::create("tiles.png", 0, 4, 1));
    EXPECT_FALSE(AtlasNode::create("tiles.png", 4, 4, -1));
}

}  // namespace
}  // namespace engine::test
