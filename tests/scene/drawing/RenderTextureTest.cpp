/*
 * Renders small scenes through RenderTexture and checks the result as pixels, read from the drawn
 * frame or from an image of the texture. Between begin() or beginWithClear() and end(), visits
 * only queue drawing; step() or drawFrame() renders it later. What a test changes between end()
 * and the frame therefore tells what the pass keeps from the visit and what it reads late.
 * Expected pixel counts are areas, such as 16 for a 4 x 4 square, or 32 when it shows both on the
 * screen and in the texture. Loops that add nodes to the scene remove them each turn, as leftovers
 * would spoil the next count.
 */
#include "engine/scene/drawing/RenderTexture.h"

#include <gmock/gmock.h>
#include <png.h>

#include "engine/3d/BillBoard.h"
#include "engine/3d/Sprite3D.h"
#include "engine/foundation/Configuration.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/WeakRef.h"
#include "engine/particles/ParticleSystemQuad.h"
#include "engine/renderer/programs/Shaders.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/clipping/ClippingNode.h"
#include "engine/scene/drawing/DrawNode.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/layers/LayerColor.h"
#include "engine/scene/sprites/Sprite.h"
#include "engine/scene/sprites/SpriteBatchNode.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/layouts/Layout.h"
#include "tests/3d/SampleModel.h"
#include "tests/renderer/RenderingTest.h"
#include "tests/renderer/images/ImageFiles.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

// The rectangle is given as origin and size but drawn from corner to corner: {2, 0, 6, 4} fills
// from (2, 0) to (8, 4).
DrawNode* box(const Rect& rect, const Color4F& color) {
    DrawNode* node = DrawNode::create();
    node->drawSolidRect(rect.origin, Vec2(rect.getMaxX(), rect.getMaxY()), color);
    return node;
}

// Reads four bytes a pixel with no padding between rows, so the image has to be RGBA8888. Rows
// count from the start of the data: in an image 32 wide, (2, 15) starts at byte 4 * (15 * 32 + 2)
// = 1928. Neither x nor row is checked against the image's size.
Color4B pixelOf(const Image& image, int x, int row) {
    const std::uint8_t* p = image.getData() + 4 * (row * image.getWidth() + x);
    return {p[0], p[1], p[2], p[3]};
}

class RenderTextureTest : public RenderingTest {
protected:
    /// Shows the texture with its lower-left corner at the view's.
    RenderTexture& shownTexture(int width, int height, unsigned depthStencilFormat = 0) {
        RenderTexture* texture = RenderTexture::create(width, height, PixelFormat::RGBA8888, depthStencilFormat);
        // The texture is placed by its centre, so half its size puts its lower-left corner at (0,
        // 0), and a pixel of the texture has the same coordinates in the frame. Tests that compare
        // the two places rely on that, or move the texture afterwards and add the offset.
        texture->setPosition(width / 2.0f, height / 2.0f);
        scene().addChild(texture);
        return *texture;
    }
};

TEST_F(RenderTextureTest, CatchesWhatIsVisitedUnderEitherProjection) {
    for (const auto projection : {Director::Projection::Orthographic, Director::Projection::Perspective}) {
        director().setProjection(projection);
        RenderTexture& texture = shownTexture(32, 16);
        DrawNode* content = box({2, 0, 6, 4}, Color4F::RED);
        // A global order other than the default sorts the box apart from its neighbours in the
        // queue; it still has to be drawn after this pass's clear and into this texture.
        content->setGlobalZOrder(5);
        texture.beginWithClear(0, 0, 1, 1);
        content->visit();
        texture.end();

        const Frame frame = drawFrame();
        // The blue clear fills all 32 x 16 pixels, which gives the bounds, and the box covers 6 *
        // 4 = 24 of them.
        EXPECT_EQ(frame.drawnBounds(), Rect(0, 0, 32, 16));
        EXPECT_EQ(frame.count(Color4B::RED), 24);
        EXPECT_EQ(frame.at(2, 0), Color4B::RED);
        // Nothing is queued for this second frame, so the texture has to show what it kept from
        // the first.
        EXPECT_EQ(drawFrame(), frame);
        // The box touches the bottom edge. By default newImage() puts the top row first, so the
        // bottom one is row 15 of 16; with false the rows come bottom first and the same pixel is
        // in row 0.
        EXPECT_EQ(pixelOf(*RefPtr<Image>::adopt(texture.newImage()), 2, 15), Color4B::RED);
        EXPECT_EQ(pixelOf(*RefPtr<Image>::adopt(texture.newImage(false)), 2, 0), Color4B::RED);
        texture.removeFromParent();
    }
}

TEST_F(RenderTextureTest, PassesAndSavesOfOneFrameEachHappenOnceInOrder) {
    std::vector<std::string> saved;
    const auto remember = [&](RenderTexture*, const std::string& path) { saved.push_back(path); };
    {
        // Let go of before the frame is drawn.
        const auto texture = makeRef<RenderTexture>();
        texture->initWithWidthAndHeight(8, 8, PixelFormat::RGBA8888);
        texture->clear(1, 0, 0, 1);
        // The save is queued between two clears and has to read the pixels at that point of the
        // queue. Were both saves to run after all the drawing, this file would hold the green and
        // blue of the second one.
        texture->saveToFile("first.PNG", true, remember);
        texture->clear(0, 1, 0, 1);
        texture->begin();
        // Half-clear blue over green gives about (0, 128, 127) in the left four columns, while
        // columns 4 to 7 stay green. Half of 255 may round either way, hence isNear() below.
        box({0, 0, 4, 8}, Color4F(0, 0, 1, 0.5f))->visit();
        texture->end();
        texture->saveToFile("second.png", Image::Format::PNG, true, remember);
    }
    step();

    const std::string folder = FileUtils::getInstance()->getWritablePath();
    // Stops the test unless both paths are there, in the order of the calls, because saved[0] and
    // saved[1] are read next.
    ASSERT_EQ(saved, (std::vector{folder + "first.PNG", folder + "second.png"}));
    const auto image = makeRef<Image>();
    ASSERT_TRUE(image->initWithImageFile(saved[0]));
    EXPECT_EQ(pixelOf(*image, 1, 1), Color4B::RED);
    ASSERT_TRUE(image->initWithImageFile(saved[1]));
    EXPECT_TRUE(isNear(pixelOf(*image, 1, 1), Color4B(0, 128, 127, 255)));
    EXPECT_EQ(pixelOf(*image, 6, 1), Color4B::GREEN);
}

TEST_F(RenderTextureTest, ASaveThatFailsSaysWhichFileAndWhyInOneLine) {
    LogCapture log;
    bool called = false;
    RenderTexture& texture = shownTexture(8, 8);
    // The folder "missing" does not exist and is not made for the save. The callback still has to
    // run, so that a caller waiting for it is not left hanging, and the log gets exactly one line.
    texture.saveToFile("missing/file.png", true, [&](RenderTexture*, const std::string&) { called = true; });
    step();
    const std::string folder = FileUtils::getInstance()->getWritablePath() + "missing";
    EXPECT_TRUE(called);
    EXPECT_EQ(log.take(), std::vector<std::string>{folder + "/file.png is not written: no file can be made in " +
                                                   folder + " (No such file or directory)"});
}

TEST_F(RenderTextureTest, DrawingGoesOnInTheOuterTextureAfterANestedOne) {
    RenderTexture& outer = shownTexture(16, 16);
    RenderTexture* inner = RenderTexture::create(4, 4);
    outer.begin();
    // Queues a pass of the inner texture while the outer one is still open. The box after it must
    // land in the outer texture again, and the inner's white must not, or the bounds would differ
    // from the box's own. The inner texture is not in the scene and so never shows itself.
    inner->clear(1, 1, 1, 1);
    box({4, 4, 8, 8}, Color4F::RED)->visit();
    outer.end();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(4, 4, 8, 8));
}

TEST_F(RenderTextureTest, AutoDrawRedrawsTheChildrenAndAVirtualViewportShiftsThem) {
    RenderTexture& texture = shownTexture(16, 16);
    DrawNode* child = box({-8, -8, 4, 4}, Color4F::GREEN);
    texture.addChild(child);
    // Without auto-draw, a child of the texture is drawn neither into it nor onto the screen.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());

    texture.setAutoDraw(true);
    texture.setClearFlags(GL_COLOR_BUFFER_BIT);
    step();
    // Children are drawn under the texture's own transform, and the texture stands at (8, 8). The
    // box's corner thus goes to -8 + 8 + 6 = 6 across and -8 + 8 + 5 = 5 up. The clear flag wipes
    // the square that the previous step left at (0, 0), which would otherwise stretch the bounds.
    child->setPosition(6, 5);
    step();  // The sprite is drawn before the texture is, so it shows the frame before.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(6, 5, 4, 4));

    texture.setKeepMatrix(true);
    // The viewport starts at (4, 2), so what stood at (6, 5) moves to (6 - 4, 5 - 2) = (2, 3).
    texture.setVirtualViewport(Vec2(4, 2), kView, kView);
    step();
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(2, 3, 4, 4));
}

TEST_F(RenderTextureTest, WhatLiesOffTheWindowIsStillDrawnIntoALargerTexture) {
    RenderTexture* texture = RenderTexture::create(128, 128);  // Twice the view's width and height.
    scene().addChild(texture);
    texture->setAutoDraw(true);
    texture->setClearFlags(GL_COLOR_BUFFER_BIT);
    Sprite* beyond = Sprite::create();
    beyond->setTextureRect({0, 0, 8, 8});
    beyond->setAnchorPoint(Vec2::ZERO);
    // Covers x from 80 to 88, inside the texture's 128 but beyond the window's 64. A visibility
    // check made against the window would drop the sprite; (84, 12) is its middle.
    beyond->setPosition(80, 8);
    texture->addChild(beyond);
    step();
    EXPECT_EQ(pixelOf(*RefPtr<Image>::adopt(texture->newImage(false)), 84, 12), Color4B::WHITE);
}

TEST_F(RenderTextureTest, DepthAndStencilAreClearedInTheTexturesOwnBuffers) {
    RenderTexture& texture = shownTexture(8, 8, GL_DEPTH24_STENCIL8_OES);
    // Tells whether a red fill gets through a stencil test for 7 and a depth test, after the
    // buffers were cleared to the given values. The transparent clear of the colour also wipes the
    // red of an earlier call, which would otherwise count as a pass.
    const auto passesBothTests = [&](float depth, int stencil) {
        texture.clearDepth(depth);
        texture.clearStencil(stencil);
        texture.beginWithClear(0, 0, 0, 0);
        // The GL state is changed by queued calls, so that it takes effect between the pass's
        // other commands when they are rendered. Set directly, it would change before any of them
        // ran. The second call turns both tests off again before the screen is drawn.
        queueCall([] { glEnable(GL_STENCIL_TEST), glStencilFunc(GL_EQUAL, 7, 0xff), glEnable(GL_DEPTH_TEST); });
        box(kView, Color4F::RED)->visit();
        queueCall([] { glDisable(GL_STENCIL_TEST), glDisable(GL_DEPTH_TEST); });
        texture.end();
        return drawFrame().count(Color4B::RED) == 64;
    };
    // With depth 1 and stencil 7 the box passes and fills all 8 * 8 = 64 pixels. Stencil 6 is not
    // equal to 7, and nothing is nearer than depth 0, so each of the other two calls fails one
    // test alone.
    EXPECT_TRUE(passesBothTests(1, 7));
    EXPECT_FALSE(passesBothTests(1, 6));
    EXPECT_FALSE(passesBothTests(0, 7));
}

TEST_F(RenderTextureTest, ANodeVisitedIntoTheTextureAndOnTheScreenInOneFrameLandsWhereEachVisitPutsIt) {
    RenderTexture& texture = shownTexture(16, 16);
    Node* parent = Node::create();
    parent->setPosition(40, 40);
    scene().addChild(parent);
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect({0, 0, 4, 4});
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(2, 2);
    parent->addChild(sprite);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(42, 42, 4, 4));

    // The second turn starts after the node was last visited under its parent, so a transform
    // remembered from one visit and reused for the other would show up here at the latest.
    for (int frame = 0; frame < 2; ++frame) {
        texture.beginWithClear(0, 0, 0, 1);
        sprite->visit();  // Without the parent's transform.
        texture.end();
        const Frame drawn = drawFrame();
        EXPECT_EQ(drawn.count(Color4B::WHITE), 32);
        EXPECT_EQ(drawn.at(2, 2), Color4B::WHITE);
        EXPECT_EQ(drawn.at(42, 42), Color4B::WHITE);
    }
}

// Each holds a command of its own, which a second draw in the pass would take over.
TEST_F(RenderTextureTest, AnyDrawingVisitedIntoTheTextureAndOnTheScreenInOneFrameLandsWhereEachVisitPutsIt) {
    writeFile("white.png", asText(solidPng(4, 4, Color4B::WHITE)));
    writeFile("skin.png", plainImage(3, 3, 200, 100, 0));
    writeFile("model.c3b", binaryModel(5));
    const struct {
        const char* name;
        Node* (*make)();  ///< Covers at least (0, 0) to (4, 4) of its own space.
    } cases[] = {
        {"a draw node",
         []() -> Node* {
             return box({0, 0, 4, 4}, Color4F::WHITE);
         }},
        {"a colour layer", []() -> Node* { return LayerColor::create(Color4B::WHITE, 4, 4); }},
        {"an atlas node", []() -> Node* { return LabelAtlas::create("0", "white.png", 4, 4, '0'); }},
        {"a sprite batch",
         []() -> Node* {
             SpriteBatchNode* batch = SpriteBatchNode::create("white.png");
             // A batch draws all its sprites with one texture, so the child has to be made from
             // the batch's own.
             Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
             sprite->setAnchorPoint(Vec2::ZERO);
             batch->addChild(sprite);
             return batch;
         }},
        {"particles",
         []() -> Node* {
             // The single particle is added by hand below, so something shows without waiting for
             // the system to emit. It is 8 wide around the origin and covers -4 to 4, which
             // includes the (2, 2) that is read.
             ParticleSystemQuad* particles =
                 ParticleSystemQuad::create(ValueMap{{"textureFileName", Value("white.png")},
                                                     {"blendFuncSource", Value(1)},
                                                     {"maxParticles", Value(1)},
                                                     {"particleLifespan", Value(100)},
                                                     {"duration", Value(-1)},
                                                     {"startParticleSize", Value(8)},
                                                     {"finishParticleSize", Value(-1)},
                                                     {"startColorRed", Value(1)},
                                                     {"startColorGreen", Value(1)},
                                                     {"startColorBlue", Value(1)},
                                                     {"startColorAlpha", Value(1)},
                                                     {"finishColorAlpha", Value(1)},
                                                     {"finishColorRed", Value(1)},
                                                     {"finishColorGreen", Value(1)},
                                                     {"finishColorBlue", Value(1)}});
             // Grouped particles move with their node, so the same particle lands at the origin in
             // the texture and at the parent's place on the screen.
             particles->setPositionType(ParticleSystem::PositionType::GROUPED);
             particles->addParticle();
             return particles;
         }},
        {"a label with a program of a caller's",
         []() -> Node* {
             Label* label = Label::createWithCharMap("white.png", 4, 4, '0');
             label->setString("0");
             label->setAnchorPoint(Vec2::ZERO);
             label->setGLProgram(
                 GLProgram::createWithByteArrays(shaders::kPositionTextureColorVertex, shaders::kTextureColorFragment));
             return label;
         }},
        {"a 3D sprite", []() -> Node* { return Sprite3D::create("model.c3b"); }},
        // Faces the camera on the screen, and is drawn as a sprite in the texture, where no camera looks.
        {"a billboard",
         []() -> Node* {
             BillBoard* board = BillBoard::create("white.png", BillBoard::Mode::FacesViewPlane);
             board->setAnchorPoint(Vec2::ZERO);
             return board;
         }},
    };
    RenderTexture& texture = shownTexture(16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(40, 40);
        scene().addChild(parent);
        Node* node = c.make();
        ASSERT_NE(node, nullptr);
        parent->addChild(node);
        step();
        // The cases do not all have to show the same colour, so the screen's own pixel, at 40 + 2,
        // is what later frames are compared with. It must not be black, as the empty background
        // would then match too.
        const Color4B shown = drawFrame().at(42, 42);
        EXPECT_NE(shown, Color4B::BLACK);
        for (int frame = 0; frame < 2; ++frame) {
            texture.beginWithClear(0, 0, 0, 1);
            node->visit();  // Without the parent's transform.
            texture.end();
            const Frame drawn = drawFrame();
            EXPECT_EQ(drawn.at(2, 2), shown);
            EXPECT_EQ(drawn.at(42, 42), shown);
        }
        parent->removeFromParent();
    }
}

// A node that queues a group draws, in each place, what that place's visit queued into it, and that once.
TEST_F(RenderTextureTest, AGroupVisitedIntoTheTextureAndOnTheScreenInOneFrameShowsEachVisitOnceWhereItPutsIt) {
    const struct {
        const char* name;
        Node* (*make)();  ///< Shows (0, 0) to (4, 4) of its own space in white, and nothing else.
    } cases[] = {
        {"a clipping node",
         []() -> Node* {
             // The content is far larger than the stencil. On the screen it would reach from 32 to
             // 56, inside the view, so any of it that escaped the clip would raise the count above
             // 16.
             ClippingNode* clip = ClippingNode::create(box({0, 0, 4, 4}, Color4F::WHITE));
             clip->addChild(box({-8, -8, 24, 24}, Color4F::WHITE));
             return clip;
         }},
        {"a node grid",
         []() -> Node* {
             NodeGrid* grid = NodeGrid::create();
             grid->addChild(box({0, 0, 4, 4}, Color4F::WHITE));
             return grid;
         }},
        {"a node grid through its grid",
         []() -> Node* {
             NodeGrid* grid = NodeGrid::create();
             grid->setGrid(Grid3D::create({1, 1}));
             grid->getGrid()->setActive(true);
             grid->addChild(box({0, 0, 4, 4}, Color4F::WHITE));
             return grid;
         }},
        {"a layout clipping to a stencil",
         []() -> Node* {
             ui::Layout* layout = ui::Layout::create();
             layout->setContentSize({4, 4});
             layout->setClippingType(ui::Layout::ClippingType::Stencil);
             layout->setClippingEnabled(true);
             layout->addChild(box({-8, -8, 24, 24}, Color4F::WHITE));
             return layout;
         }},
    };
    // Beside the texture's place on the screen, so that what the screen shows of either visit tells them apart.
    RenderTexture& texture = shownTexture(16, 16, GL_DEPTH24_STENCIL8_OES);
    // Centred here, the texture covers x from 20 to 36, and its pixel (2, 2) shows at (22, 2). A
    // texture visit drawn on the screen by mistake would appear at (0, 0), uncovered, and add to
    // the count.
    texture.setPosition(28, 8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        parent->setPosition(40, 40);
        scene().addChild(parent);
        Node* node = c.make();
        parent->addChild(node);
        // Removes the white that the previous case left in the texture, so that the 16 pixels
        // counted next come from the screen's draw alone.
        texture.clear(0, 0, 0, 1);
        EXPECT_EQ(drawFrame().count(Color4B::WHITE), 16);
        for (int frame = 0; frame < 2; ++frame) {
            texture.beginWithClear(0, 0, 0, 1);
            node->visit();  // Without the parent's transform.
            texture.end();
            const Frame drawn = drawFrame();
            EXPECT_EQ(drawn.count(Color4B::WHITE), 32);
            EXPECT_EQ(drawn.at(22, 2), Color4B::WHITE);
            EXPECT_EQ(drawn.at(42, 42), Color4B::WHITE);
        }
        parent->removeFromParent();
    }
}

// A snapshot of the scene taken in every frame while the scene is shown: a half-clear panel is drawn once in each.
TEST_F(RenderTextureTest, AClippedPanelOfASceneCapturedInEveryFrameIsDrawnOnceInEachPlace) {
    ClippingNode* clip = ClippingNode::create(box({0, 0, 64, 64}, Color4F::WHITE));
    clip->addChild(box({8, 8, 8, 8}, Color4F(1, 1, 1, 0.5f)));
    scene().addChild(clip);
    // The texture is held here and not added to the scene, so visiting the scene does not draw the
    // texture into itself. The clip needs its stencil buffer.
    const RefPtr<RenderTexture> texture = RenderTexture::create(64, 64, PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    for (int frame = 0; frame < 2; ++frame) {
        texture->beginWithClear(0, 0, 0, 1);
        scene().visit();
        texture->end();
        // Half-clear white drawn once over black gives 128. Drawn twice it would give about 191,
        // so a group rendered again by the other place's visit is seen at once.
        EXPECT_TRUE(isNear(drawFrame().at(12, 12), Color4B(128, 128, 128, 255)));
        EXPECT_TRUE(
            isNear(pixelOf(*RefPtr<Image>::adopt(texture->newImage(false)), 12, 12), Color4B(128, 128, 128, 255)));
    }
}

// However a caller queues a sprite into the texture, by a visit or a draw of its own, the pass reads its quad as the
// frame is drawn, as the screen's does: a flip or a tint between shows there, whether the sprite is on the screen too
// or not.
TEST_F(RenderTextureTest, ASpriteQueuedIntoTheTextureAndChangedBeforeTheFrameShowsTheChangeThere) {
    // The left two columns are white and the right two red. Flipping brings red to the left; a
    // blue tint turns white to blue and red to black. Either way the expected colour fills 2 * 4 =
    // 8 pixels in each place.
    const Bytes row = repeated({255, 255, 255, 255}, 2) + repeated({255, 0, 0, 255}, 2);
    writeFile("halves.png", asText(pngFile(4, 4, repeated(row, 4), {PNG_COLOR_TYPE_RGBA})));
    const struct {
        const char* name;
        void (*queue)(Sprite& sprite);
    } queueings[] = {
        {"visited", [](Sprite& sprite) { sprite.visit(); }},
        {"drawn", [](Sprite& sprite) { sprite.draw(); }},
        {"visited with a renderer and a matrix",
         [](Sprite& sprite) {
             Director& director = *Director::getInstance();
             sprite.visit(director.getRenderer(), director.getMatrix(MatrixStack::ModelView), 1);
         }},
    };
    const struct {
        const char* name;
        void (*change)(Sprite& sprite);
        Color4B left;  ///< Of the sprite, white before the change.
    } changes[] = {
        {"flipped", [](Sprite& sprite) { sprite.setFlippedX(true); }, Color4B::RED},
        {"tinted", [](Sprite& sprite) { sprite.setColor(Color3B::BLUE); }, Color4B::BLUE},
    };
    // Shown to the right of where the sprite lies on the screen.
    RenderTexture* texture = RenderTexture::create(16, 16);
    texture->setPosition(48, 8);
    scene().addChild(texture);
    for (const bool onScreen : {false, true}) {
        for (const auto& queueing : queueings) {
            for (const auto& change : changes) {
                SCOPED_TRACE(std::string(queueing.name) + ", " + change.name + (onScreen ? ", on the screen" : ""));
                const RefPtr<Sprite> sprite = Sprite::create("halves.png");
                sprite->setAnchorPoint(Vec2::ZERO);
                if (onScreen) scene().addChild(sprite);
                drawFrame();
                texture->beginWithClear(0, 0, 0, 1);
                queueing.queue(*sprite);
                texture->end();
                // Has to come after end() and before the frame: the sprite's command is queued by
                // now but not yet rendered.
                change.change(*sprite);
                const Frame frame = drawFrame();
                // The texture starts at x = 40, so this is its pixel (1, 1), in the sprite's left
                // half.
                EXPECT_EQ(frame.at(41, 1), change.left);
                EXPECT_EQ(frame.count(change.left), onScreen ? 16 : 8);
                sprite->removeFromParent();
            }
        }
    }
}

// The pass keeps what it draws until it is rendered, then lets go of it.
TEST_F(RenderTextureTest, ANodeLetGoOfAfterItWasVisitedIntoTheTextureTwiceIsDrawnThereFromBothVisitsThenGoes) {
    const struct {
        const char* name;
        Node* (*make)();
        unsigned depthStencilFormat;
    } cases[] = {
        {"a sprite",
         [] {
             // The cast makes the lambda return Node*, without which it would not convert to the
             // function pointer in the table.
             Sprite* sprite = Sprite::create();
             sprite->setTextureRect({0, 0, 4, 4});
             sprite->setAnchorPoint(Vec2::ZERO);
             return static_cast<Node*>(sprite);
         },
         0},
        {"a clipping node, with content that lives on",
         [] {
             ClippingNode* clip = ClippingNode::create(box({0, 0, 4, 4}, Color4F::WHITE));
             clip->addChild(box({0, 0, 8, 8}, Color4F::WHITE));
             return static_cast<Node*>(clip);
         },
         GL_DEPTH24_STENCIL8_OES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTexture& texture = shownTexture(16, 16, c.depthStencilFormat);
        // A weak reference, so the test itself does not keep the node alive and can see when it
        // goes.
        WeakRef<Node> node = c.make();
        scene().addChild(node.get());
        step();  // Only the scene holds the node from now on.
        texture.beginWithClear(0, 0, 0, 1);
        node->visit();
        node->setPosition(8, 8);
        node->visit();
        texture.end();
        // From here on only the queued pass can keep the node alive, so it must not be used
        // through the weak reference again except to ask whether it is gone. It is off the scene
        // too, so all 32 white pixels come from the texture: 16 at (0, 0) and 16 at (8, 8).
        node->removeFromParent();
        const Frame frame = drawFrame();
        EXPECT_EQ(frame.count(Color4B::WHITE), 32);
        EXPECT_EQ(frame.at(1, 1), Color4B::WHITE);
        EXPECT_EQ(frame.at(10, 10), Color4B::WHITE);
        EXPECT_FALSE(node);
        texture.removeFromParent();
    }
}

// Each of three draws of a clip in one frame clips as its own visit asked, the two into the texture as they were then.
TEST_F(RenderTextureTest, AClippingNodeChangedAfterItWasVisitedIntoTheTextureClipsThereAsItWasThen) {
    RenderTexture& texture = shownTexture(16, 16, GL_DEPTH24_STENCIL8_OES);
    ClippingNode* clip = ClippingNode::create(box({0, 0, 4, 4}, Color4F::WHITE));
    clip->addChild(box({0, 0, 8, 8}, Color4F::WHITE));
    Node* parent = Node::create();
    parent->setPosition(40, 40);
    parent->addChild(clip);
    scene().addChild(parent);
    texture.beginWithClear(0, 0, 0, 1);
    clip->setInverted(true);
    clip->visit();  // Without the parent's transform.
    clip->setInverted(false);
    clip->setPosition(8, 8);
    clip->visit();
    texture.end();
    // Puts the clip back for the screen's draw, which then stands at (40, 40). Were the texture's
    // draws to read the clip when rendered, both would come out here and not inverted.
    clip->setPosition(0, 0);
    const Frame drawn = drawFrame();
    // The inverted clip leaves 8 * 8 - 4 * 4 = 48 pixels of its content; the plain one in the
    // texture and the one on the screen leave 16 each.
    EXPECT_EQ(drawn.count(Color4B::WHITE), 48 + 16 + 16);
    EXPECT_EQ(drawn.at(2, 2), Color4B::BLACK);
    EXPECT_EQ(drawn.at(6, 6), Color4B::WHITE);
    EXPECT_EQ(drawn.at(10, 10), Color4B::WHITE);
    // Inside the second visit's content, which reaches from 8 to 16, but outside its stencil,
    // which ends at 12.
    EXPECT_EQ(drawn.at(14, 14), Color4B::BLACK);
    EXPECT_EQ(drawn.at(42, 42), Color4B::WHITE);
    EXPECT_EQ(drawn.at(46, 46), Color4B::BLACK);
}

// The pass draws the layer at the size it had when it was visited.
TEST_F(RenderTextureTest, AColourLayerResizedAfterItWasVisitedIntoTheTextureDrawsThereAtItsSizeThen) {
    RenderTexture& texture = shownTexture(16, 16);
    const RefPtr<LayerColor> layer = LayerColor::create(Color4B::WHITE, 4, 4);
    texture.beginWithClear(0, 0, 0, 1);
    layer->visit();
    texture.end();
    // At the new size the count would be 64. The layer is not in the scene, so only the texture
    // shows it.
    layer->setContentSize({8, 8});
    EXPECT_EQ(drawFrame().count(Color4B::WHITE), 16);
}

// The pass samples the texture that the sprite had when it was visited, whatever becomes of that texture before the
// frame is drawn, and a texture made meanwhile may take the GL name that another let go of.
TEST_F(RenderTextureTest, ATextureThatANodeWasQueuedWithStillDrawsThereWhateverBecomesOfItMeanwhile) {
    const struct {
        const char* name;
        void (*change)(Sprite& sprite);
    } cases[] = {
        {"let go of", [](Sprite& sprite) { sprite.setTexture(solidTexture(Color4B::BLUE).get()); }},
        {"given other pixels",
         [](Sprite& sprite) {
             const Color4B blue = Color4B::BLUE;
             sprite.getTexture()->initWithData(&blue, sizeof blue, PixelFormat::RGBA8888, 1, 1);
         }},
        {"without its GL texture", [](Sprite& sprite) { sprite.getTexture()->releaseGLTexture(); }},
    };
    RenderTexture& texture = shownTexture(16, 16);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary reference to the red texture ends with this statement, so the sprite is
        // left holding it. One pixel scaled by 4 covers the 16 counted below.
        const RefPtr<Sprite> sprite = Sprite::createWithTexture(solidTexture(Color4B::RED).get());
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(4);
        texture.beginWithClear(0, 0, 0, 1);
        sprite->visit();
        texture.end();
        c.change(*sprite);
        // Made after the change and held through the frame, so that it can take a GL name just
        // freed. A pass that had kept only the name would then draw green.
        const RefPtr<Texture2D> made = solidTexture(Color4B::GREEN);
        const Frame frame = drawFrame();
        EXPECT_EQ(frame.count(Color4B::RED), 16);
        EXPECT_EQ(frame.at(1, 1), Color4B::RED);
    }
}

// No pass follows the end, so nothing is kept for one: the cache's textures go while there is a GL context to delete
// them from.
TEST_F(RenderTextureTest, ATextureThatANodeWaitsWithInAPassGoesWithTheDirector) {
    writeFile("white.png", asText(solidPng(4, 4, Color4B::WHITE)));
    Texture2D* cached = director().getTextureCache()->addImage("white.png");
    ASSERT_NE(cached, nullptr);
    // Copied now, because the texture object may be gone by the time the name is checked.
    const GLuint name = cached->getName();
    RenderTexture& texture = shownTexture(16, 16);
    texture.begin();
    Sprite::createWithTexture(cached)->visit();
    texture.end();
    // The pass queued above is never rendered. The ending is carried out by the turn of the main
    // loop that follows, and the GL context must outlive it for glIsTexture() to answer.
    director().end();
    director().mainLoop();
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(RenderTextureTest, ASizeBeyondTheLargestTextureIsRefusedNamingTheLargest) {
    const int largest = Configuration::getInstance()->getMaxTextureSize();
    const std::string limit =
        "; the largest texture of this GL is " + std::to_string(largest) + " x " + std::to_string(largest);
    LogCapture log;
    EXPECT_EQ(RenderTexture::create(largest + 1, 8), nullptr);
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a check of the product alone could
    // let this size through.
    EXPECT_EQ(RenderTexture::create(65536, 65536), nullptr);
    EXPECT_THAT(log.take(), testing::ElementsAre(
                                "RenderTexture: " + std::to_string(largest + 1) + " x 8 pixels are refused" + limit,
                                "RenderTexture: 65536 x 65536 pixels are refused" + limit));

    // The limit itself is allowed. A height of 1 keeps the texture small, at four bytes for each
    // pixel of its width.
    RenderTexture* widest = RenderTexture::create(largest, 1);
    ASSERT_NE(widest, nullptr);
    EXPECT_EQ(widest->getSprite()->getTexture()->getPixelsWide(), largest);
    EXPECT_THAT(log.take(), testing::IsEmpty());
}

TEST_F(RenderTextureTest, MisuseLeavesTheScreenWorking) {
    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(RenderTexture::create(8, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(1 << 30, 1 << 30), nullptr);

    // Never given a size, so it has no texture to draw into: clear() and visit() have to do
    // nothing, and the save and the image have to report failure by false and null.
    const auto bare = makeRef<RenderTexture>();
    bare->clear(1, 1, 1, 1);
    bare->visit();
    EXPECT_FALSE(bare->saveToFile("bare.png"));
    EXPECT_EQ(bare->newImage(), nullptr);

    RenderTexture* ownSpritesChild = RenderTexture::create(8, 8);
    Sprite* parent = Sprite::create();
    parent->addChild(ownSpritesChild);
    // Closes a loop: the sprite visits its child, whose own sprite is that same parent. The visit
    // has to end all the same, and the loop is undone afterwards.
    ownSpritesChild->setSprite(parent);
    parent->visit();
    ownSpritesChild->setSprite(nullptr);

    // Copied before the unpaired calls below, to be compared once frames have been drawn.
    const Mat4 projection = director().getMatrix(MatrixStack::Projection);
    scene().addChild(box({0, 0, 4, 4}, Color4F::RED));
    RenderTexture::create(8, 8)->end();
    // An end() without a begin() and a begin() without an end(). Neither may leave its matrices or
    // its target in place: the red box must still reach the screen with its 16 pixels, under the
    // same projection as before.
    RenderTexture::create(8, 8)->begin();
    step();
    EXPECT_EQ(drawFrame().count(Color4B::RED), 16);
    EXPECT_EQ(director().getMatrix(MatrixStack::Projection), projection);
}

}  // namespace
}  // namespace engine::test
