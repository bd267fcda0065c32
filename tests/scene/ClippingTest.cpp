/*
 * Draws a flood of one colour through stencil and scissor clips and compares the rectangle or
 * pixel count that comes through with values worked out by hand. The flood is far larger than the
 * 480 by 320 frame, so the shape that shows is the shape of the clip. Both fixture helpers wrap
 * content in a clip and share one signature, which lets a test combine them freely. Later tests
 * move parents, the scene and cameras to check that the clip follows its content.
 */
#include "engine/platform/GL.h"
#include "engine/scene/Camera.h"
#include "engine/scene/clipping/ClippingNode.h"
#include "engine/scene/clipping/ClippingRectangleNode.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

class ClippingTest : public SceneTest {
protected:
    static ClippingNode* stencilled(Node* content, const Rect& shape) {
        ClippingNode* clip = ClippingNode::create(box(Color4B::WHITE, shape));
        clip->addChild(content);
        return clip;
    }

    static ClippingRectangleNode* scissored(Node* content, const Rect& region) {
        ClippingRectangleNode* clip = ClippingRectangleNode::create(region);
        clip->addChild(content);
        return clip;
    }

    static Node* flood(const Color4B& color) { return box(color, {-500, -500, 2000, 2000}); }
};

TEST_F(ClippingTest, AStencilShowsWhatItCoversOrTheRest) {
    ClippingNode* clip = stencilled(flood(Color4B::RED), {10, 10, 20, 20});
    clip->setPosition(5, 0);
    scene().addChild(clip);
    EXPECT_TRUE(clip->getStencil()->isRunning());
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(15, 10, 20, 20));

    // With red passed as the background, the bounds are those of the hole: the stencil's square at
    // the clip's position (5, 0).
    clip->setStencil(box(Color4B::WHITE, {0, 0, 20, 20}));
    clip->setInverted(true);
    EXPECT_EQ(drawFrame().drawnBounds(Color4B::RED), Rect(5, 0, 20, 20));

    // No stencil counts as one that covers nothing, so inverted clipping shows the whole frame and
    // plain clipping shows none of it.
    clip->setStencil(nullptr);
    EXPECT_EQ(drawFrame().count(Color4B::RED), 480 * 320);
    clip->setInverted(false);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);
}

TEST_F(ClippingTest, AStencilTakesTheMaskOfItsClippingNode) {
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    scene().addChild(second);
    ClippingNode* clip = stencilled(flood(Color4B::RED), {10, 10, 20, 20});
    scene().addChild(clip);
    clip->setCameraMask(2);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(10, 10, 20, 20));

    ClippingNode* loop = stencilled(flood(Color4B::RED), {0, 0, 1, 1});
    // The stencil now has its own clipping node as a child, so handing the mask down runs into a
    // circle and must still come to an end.
    loop->getStencil()->addChild(loop);
    loop->setCameraMask(4);
    EXPECT_EQ(loop->getStencil()->getCameraMask(), 4);
    loop->removeFromParent();
}

TEST_F(ClippingTest, NestedClipsIntersectAndTheOuterOneOutlastsTheInner) {
    using Clip = std::function<Node*(Node*, const Rect&)>;
    for (const Clip& outerClip : {Clip(stencilled), Clip(scissored)}) {
        for (const Clip& innerClip : {Clip(stencilled), Clip(scissored)}) {
            // On both axes the outer clip spans 10 to 50 and the inner one 30 to 130, which leaves
            // 30 to 50, or 20 by 20 pixels, for red.
            Node* outer = outerClip(innerClip(flood(Color4B::RED), {30, 30, 100, 100}), {10, 10, 40, 40});
            outer->addChild(innerClip(flood(Color4B::WHITE), {200, 200, 10, 10}));
            // Comes after the inner clips, so it is cut to 10 by 10 only if their end brings the
            // outer region back.
            outer->addChild(box(Color4B::GREEN, {0, 0, 20, 20}));
            scene().removeAllChildren();
            scene().addChild(outer);
            scene().addChild(box(Color4B::BLUE, {300, 300, 5, 5}));

            const Frame frame = drawFrame();
            EXPECT_EQ(frame.count(Color4B::RED), 20 * 20);
            EXPECT_EQ(frame.count(Color4B::WHITE), 0);
            EXPECT_EQ(frame.count(Color4B::GREEN), 10 * 10);
            EXPECT_EQ(frame.count(Color4B::BLUE), 5 * 5);
            EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_SCISSOR_TEST));
        }
    }
}

TEST_F(ClippingTest, StencilsBeyondTheEighthDoNotClip) {
    Node* tree = flood(Color4B::RED);
    // Wraps from the inside out: depth 40 is the innermost clip, 60 wide, and depth 1 the
    // outermost, 99 wide. The eight outermost take effect, and the narrowest of those is 100 - 8 =
    // 92 wide.
    for (float depth = 40; depth > 0; --depth) {
        tree = stencilled(tree, {0, 0, 100 - depth, 10});
    }
    scene().addChild(tree);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(0, 0, 92, 10));
}

TEST_F(ClippingTest, EachNodeKeepsItsOwnAlphaThreshold) {
    Texture2D* fading = blocks({{{255, 255, 255, 255}, {255, 255, 255, 150}, {255, 255, 255, 50}, {0, 0, 0, 0}}});
    float y = 0;
    // Each block covers 100 pixels. A threshold of 0.1 is about 26 of 255 and passes the alphas
    // 255, 150 and 50; 0.8 is 204 and passes 255 alone; at 1.0 even the block with alpha 0 counts.
    for (const auto& [color, threshold] :
         {std::pair(Color4B::RED, 0.1f), {Color4B::GREEN, 0.8f}, {Color4B::BLUE, 1.0f}}) {
        ClippingNode* clip = ClippingNode::create(Sprite::createWithTexture(fading));
        clip->setAlphaThreshold(threshold);
        clip->setPosition(100, y += 50);
        clip->addChild(flood(color));
        scene().addChild(clip);
    }
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.count(Color4B::RED), 300);
    EXPECT_EQ(frame.count(Color4B::GREEN), 100);
    EXPECT_EQ(frame.count(Color4B::BLUE), 400);
}

TEST_F(ClippingTest, TheScissorIsTheRegionsTrueWorldRectangle) {
    Node* parent = probe("parent", &scene());
    parent->setPosition(100, 10);
    parent->setScale(2);
    ClippingRectangleNode* clip = scissored(flood(Color4B::RED), {5, 5, 20, 10});
    clip->setPosition(10, 20);
    parent->addChild(clip);
    // x is 100 + 2 * (10 + 5) = 130 and y is 10 + 2 * (20 + 5) = 60.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(130, 60, 40, 20));
    // Mirroring swaps the edges: they land at 100 - 2 * 15 = 70 and 100 - 2 * 35 = 30, and the
    // width must stay positive.
    parent->setScaleX(-2);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(30, 60, 40, 20));
    clip->setClippingEnabled(false);
    EXPECT_EQ(drawFrame().count(Color4B::RED), 480 * 320);
}

TEST_F(ClippingTest, TheScissorGoesWhereTheCameraShowsTheRegion) {
    ClippingRectangleNode* clip = scissored(flood(Color4B::RED), {0, 0, 100, 50});
    clip->setPosition(150, 20);
    scene().addChild(clip);
    scene().getDefaultCamera()->setPosition(100, 0);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(50, 20, 100, 50));

    // 240 by 160 units fill the frame, so everything doubles: x is 300, y is 40, and the width of
    // 200 is cut at the frame's edge to 480 - 300 = 180.
    Camera* zoom = Camera::createOrthographic(240, 160, -1, 1);
    zoom->setCameraFlag(2);
    scene().addChild(zoom);
    clip->setCameraMask(2);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(300, 40, 180, 100));
}

TEST_F(ClippingTest, TheScissorMovesWithTheSceneAsTheContentDoes) {
    ClippingRectangleNode* clip = scissored(flood(Color4B::RED), {0, 0, 100, 50});
    clip->setPosition(150, 20);
    scene().addChild(clip);
    scene().setPosition(50, 0);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(200, 20, 100, 50));
    scene().getDefaultCamera()->setPosition(100, 0);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 20, 100, 50));
}

}  // namespace
}  // namespace engine::test
