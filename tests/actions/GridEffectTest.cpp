/*
 * Draws a grid node of three coloured areas through a grid, then checks either the pixels of the
 * frame or the grid's own vertices. Effects are brought to a chosen progress with apply or run
 * their full course with runToEnd; after that a test reads the picture, or looks through surface()
 * or tiles() at the deformation left behind. The grid stays on the node between those calls, so
 * the order of effects matters wherever leftovers or reuse are the subject.
 */
#include "engine/actions/grid/SurfaceEffects.h"
#include "engine/actions/grid/TileEffects.h"
#include "engine/platform/GL.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/actions/ActionTest.h"

namespace engine::test {
namespace {

constexpr Size kCells(4, 2);  // Of 120 × 160 points.

/// A grid node that fills the window: red on the left, green at the bottom right and blue at the top right.
class GridEffectTest : public ActionTest {
protected:
    // Red covers the whole 480 × 320 window and the patches lie over its right half, so 240 × 320
    // pixels stay red, and green and blue get 240 × 160 each. Setting node makes the run helpers
    // act on the grid node.
    GridEffectTest() {
        node = gridNode;
        scene().addChild(gridNode);
        gridNode->setTarget(LayerColor::create(Color4B::RED, 480, 320));
        for (const auto& [color, y] : {std::pair(Color4B::GREEN, 0.0f), {Color4B::BLUE, 160.0f}}) {
            Node* patch = LayerColor::create(color, 240, 160);
            patch->setPosition(240, y);
            gridNode->addChild(patch);
        }
    }

    // Bypasses the action manager: t is the progress itself, not a time, and the deformation stays
    // on the node for inspection.
    void apply(Action* effect, float t) {
        effect->startWithTarget(gridNode);
        effect->update(t);
    }

    // The cast to a reference throws std::bad_cast when the node holds the other kind of grid, so
    // a test also fails if an effect made the wrong one.
    Grid3D& surface() const { return dynamic_cast<Grid3D&>(*gridNode->getGrid()); }
    TiledGrid3D& tiles() const { return dynamic_cast<TiledGrid3D&>(*gridNode->getGrid()); }

    NodeGrid* gridNode = NodeGrid::create();
};

TEST_F(GridEffectTest, AFlatGridShowsThePictureUnchangedUnderEitherProjection) {
    for (const auto projection : {Director::Projection::Orthographic, Director::Projection::Perspective}) {
        director().setProjection(projection);
        gridNode->setGrid(nullptr);
        const Frame plain = drawFrame();
        ASSERT_EQ(plain.at(300, 300), Color4B::BLUE);
        for (const RefPtr<GridBase>& grid :
             {RefPtr<GridBase>(Grid3D::create(kCells)), RefPtr<GridBase>(TiledGrid3D::create(kCells))}) {
            gridNode->setGrid(grid);
            grid->setActive(true);
            grid->setGridSize({200, 200});
            const Frame captured = drawFrame();
            for (const Color4B& color : {Color4B::RED, Color4B::GREEN, Color4B::BLUE}) {
                EXPECT_EQ(captured.count(color, 8), plain.count(color));
            }
            EXPECT_EQ(captured.at(300, 300), Color4B::BLUE);

            grid->setGridSize(kCells);
            // The flipped texture stands the picture on its head, so (300, 300), blue until now,
            // shows the green of the bottom right.
            grid->setTextureFlipped(true);
            EXPECT_EQ(drawFrame().at(300, 300), Color4B::GREEN);
        }
    }
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(GridEffectTest, TheLastDeformationStaysOnScreenUntilStopGrid) {
    runToEnd(FlipX3D::create(1));
    EXPECT_EQ(drawFrame().at(100, 300), Color4B::BLUE);
    // No ReuseGrid comes between, so this flip begins on a fresh grid. With the horizontal flip
    // still in force, (300, 300) would be red.
    runToEnd(FlipY3D::create(1));
    EXPECT_EQ(drawFrame().at(300, 300), Color4B::GREEN);
    runToEnd(StopGrid::create());
    EXPECT_EQ(drawFrame().at(300, 300), Color4B::BLUE);
}

TEST_F(GridEffectTest, ReuseBuildsOnTheLastDeformationWhenTheGridsMatch) {
    runToEnd(FlipX3D::create(1));
    // Lets the following flips start from the shape they find. Together they carry blue from the
    // top right to the bottom left, and one more horizontal flip takes it to the bottom right.
    runToEnd(ReuseGrid::create(3));
    runToEnd(FlipY3D::create(1));
    EXPECT_EQ(drawFrame().at(100, 20), Color4B::BLUE);
    runToEnd(FlipX3D::create(1));
    EXPECT_EQ(drawFrame().at(300, 20), Color4B::BLUE) << "a mirrored grid flips back";

    // The single row slides left by 480 × 0.5 = 240 points, so x = 100 shows what rests at x =
    // 340.
    apply(SplitRows::create(1, 1), 0.5f);
    EXPECT_EQ(drawFrame().at(100, 20), Color4B::GREEN) << "another kind gets a fresh grid";
    runToEnd(ReuseGrid::create(1));
    // Now the kind matches but the size does not, one row against two, so the old grid is not
    // taken over either.
    apply(SplitRows::create(1, 2), 0);
    EXPECT_EQ(tiles().rows(), 2);
}

TEST_F(GridEffectTest, SurfaceEffectsTheirClonesAndReversesMoveAPointToKnownPlaces) {
    // The point rests at (120, 160, 0); the progress is 1/4.
    const std::pair<GridAction*, Vec3> cases[] = {
        {Waves3D::create(1, kCells, 1, 10), {120, 160, -9.4222f}},
        {Liquid::create(1, kCells, 1, 10), {123.6236f, 159.708f, 0}},
        {Waves::create(1, kCells, 1, 10, true, true), {119.708f, 163.6508f, 0}},
        {Ripple3D::create(1, kCells, {120, 110}, 100, 1, 10), {120, 160, 0.7092f}},
        {Twirl::create(1, kCells, {20, 160}, 1, 5), {107.7583f, 207.9426f, 0}},
        {Lens3D::create(1, kCells, {120, 110}, 100), {120, 160, 43.0901f}},
        {PageTurn3D::create(1, kCells), {116.2484f, 160.4094f, 3.7067f}},
    };
    // A reverse passes through the same shapes backwards, so its 3/4 must match the effect's 1/4.
    // The first value can be worked out by hand: 10 × sin(2π × 1/4 + (120 + 160) / 100) = -9.4222.
    for (const auto& [effect, expected] : cases) {
        SCOPED_TRACE(typeid(*effect).name());
        for (const auto& [action, t] :
             {std::pair<Action*, float>(effect, 0.25f), {effect->clone(), 0.25f}, {effect->reverse(), 0.75f}}) {
            apply(action, t);
            EXPECT_THAT(xyz(surface().vertexAt({1, 1})), near(xyz(expected), 1e-3f));
        }
    }
    apply(Liquid::create(1, kCells, 1, 10), 0.25f);
    // This vertex lies on the right edge, which Liquid leaves at rest although it moves the inner
    // vertex (1, 1).
    EXPECT_EQ(surface().vertexAt({4, 1}), Vec3(480, 160, 0));
}

TEST_F(GridEffectTest, TileEffectsTheirClonesAndReversesMoveACornerToKnownPlaces) {
    // The bottom-left corner of the tile at progress 3/4.
    const std::tuple<GridAction*, Vec2, Vec3> cases[] = {
        {FadeOutTRTiles::create(1, kCells), {2, 1}, {294.7325f, 232.9767f, 0}},
        {FadeOutTRTiles::create(1, kCells), {0, 0}, {0, 0, 0}},
        {FadeOutBLTiles::create(1, kCells), {2, 1}, {299.0625f, 238.75f, 0}},
        {FadeOutBLTiles::create(1, kCells), {0, 1}, {0, 160, 0}},
        {FadeOutUpTiles::create(1, kCells), {2, 1}, {240, 232.9767f, 0}},
        {FadeOutDownTiles::create(1, kCells), {2, 1}, {240, 238.75f, 0}},
        {WavesTiles3D::create(1, kCells, 1, 10), {2, 1}, {240, 160, 6.5364f}},
        {JumpTiles3D::create(1, kCells, 1, 10), {2, 1}, {240, 160, 10}},
        {JumpTiles3D::create(1, kCells, 1, 10), {1, 1}, {120, 160, -10}},
        {SplitRows::create(1, 2), {0, 1}, {360, 160, 0}},
        {SplitCols::create(1, 4), {2, 0}, {240, -240, 0}},
    };
    // Tile (2, 1) rests at (240, 160) and has its centre at (300, 240). The top-right fade has
    // moved its corner by 54.73 of 60 and 72.98 of 80 points, 91.2 % of the way in. The strips
    // slide by a share of the window: 480 × 3/4 = 360 and 320 × 3/4 = 240.
    for (const auto& [effect, tile, expected] : cases) {
        SCOPED_TRACE(typeid(*effect).name());
        for (const auto& [action, t] :
             {std::pair<Action*, float>(effect->clone(), 0.75f), {effect->reverse(), 0.25f}}) {
            apply(action, t);
            EXPECT_THAT(xyz(tiles().tileAt(tile).bottomLeft), near(xyz(expected), 1e-3f));
        }
    }
}

TEST_F(GridEffectTest, ShakingStaysInRangeAndShatteringHappensOnce) {
    const RefPtr<Action> shaky = Shaky3D::create(1, kCells, 3, /*shakeZ*/ false);
    apply(shaky, 0);
    std::set<float> offsets;
    // The vertex rests at x = 0, so its x is the offset itself. The range is half open, -3 to 2,
    // and would be exceeded if updates added up instead of starting from rest.
    for (int i = 0; i < 300; ++i) {
        shaky->update(0);
        offsets.insert(surface().vertexAt({0, 0}).x);
        ASSERT_EQ(surface().vertexAt({0, 0}).z, 0);
    }
    EXPECT_THAT(offsets, testing::ElementsAre(-3, -2, -1, 0, 1, 2));

    // Both effects throw the tiles at the first update; only the shaking one throws them again at
    // the next.
    for (const auto& [effect, moves] : {std::pair<Action*, bool>(ShakyTiles3D::create(1, kCells, 50, true), true),
                                        {ShatteredTiles3D::create(1, kCells, 50, true), false}}) {
        apply(effect, 0);
        const TileQuad thrown = tiles().tileAt({1, 1});
        EXPECT_NE(thrown, tiles().restTileAt({1, 1}));
        effect->update(0.5f);
        EXPECT_EQ(tiles().tileAt({1, 1}) != thrown, moves);
    }
}

TEST_F(GridEffectTest, ASeedFixesTheOrderOfTilesAndLeavesTheCLibraryAlone) {
    std::srand(1);
    const int next = std::rand();
    // Replays the same sequence: the next number is still the first one only if the shuffle drew
    // nothing from std::rand.
    std::srand(1);
    apply(ShuffleTiles::create(1, kCells, 7), 1);
    EXPECT_EQ(std::rand(), next);

    const Frame shuffled = drawFrame();
    // At progress 1 the tiles sit exactly on each other's cells, so the colour areas are those of
    // the resting picture.
    EXPECT_EQ(shuffled.count(Color4B::RED), 240 * 320) << "no tile covers another";
    EXPECT_EQ(shuffled.count(Color4B::BLUE), 240 * 160);
    apply(ShuffleTiles::create(1, kCells, 7)->clone(), 1);
    EXPECT_TRUE(drawFrame() == shuffled);
    apply(ShuffleTiles::create(1, kCells, 8), 1);
    EXPECT_FALSE(drawFrame() == shuffled);

    // A quarter of the 8 tiles is 2, and 2 × 120 × 160 = 38,400 pixels, the same as 480 × 320 ×
    // 0.25.
    for (const float t : {0.0f, 0.25f, 1.0f}) {
        apply(TurnOffTiles::create(1, kCells), t);
        EXPECT_EQ(drawFrame().count(Color4B::BLACK), 480 * 320 * t);
    }
}

TEST_F(GridEffectTest, APageTurnEndsFoldedOntoTheLeftEdge) {
    director().setDepthTest(false);
    runToEnd(PageTurn3D::create(1, kCells));
    for (const Vec2& point : {Vec2(0, 0), Vec2(4, 2)}) {
        const Vec3 vertex = surface().vertexAt(point);
        EXPECT_EQ(vertex.x, 0);
        // The sum is finite only if neither y nor z is infinite or NaN.
        EXPECT_TRUE(std::isfinite(vertex.y + vertex.z));
    }
    // With the page folded to x = 0 it has no width left to draw.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect::ZERO);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GridEffectTest, UnusableGridsTargetsAndTilesAreRefused) {
    // Both are the largest that fit 65,536 vertices, the reach of a 16-bit index: 256 × 256 shared
    // ones, or 128 × 128 tiles of 4. A grid of 256 × 255 cells would need 257 × 256 = 65,792.
    EXPECT_NE(Grid3D::create({255, 255}), nullptr);
    EXPECT_NE(TiledGrid3D::create({128, 128}), nullptr);
    for (const Size& size : {Size(256, 255), Size(0, 4), Size(4, -1), Size(NAN, 4), Size(1e30f, 1)}) {
        runToEnd(Waves3D::create(1, size, 1, 10));
        runToEnd(ShuffleTiles::create(1, size, 1));
        EXPECT_EQ(gridNode->getGrid(), nullptr);
    }

    ShuffleTiles* shuffle = ShuffleTiles::create(1, kCells, 1);
    // Asked before the effect has started, when no order of tiles is in place yet.
    EXPECT_EQ(shuffle->getDelta({1, 1}), Size::ZERO);
    apply(shuffle, 0);
    // Valid tiles run from 0 to 3 across and 0 to 1 up; the first two points lie just past those
    // ends.
    for (const Vec2& outside : {Vec2(4, 0), Vec2(0, 2), Vec2(-1, 0), Vec2(NAN, 0)})
        shuffle->turnOffTile(outside);
    EXPECT_EQ(drawFrame().count(Color4B::BLACK), 0);

    // Two effects at once: the first finds the grid of the second.
    run(TurnOffTiles::create(1, {16, 16}));
    runToEnd(Shaky3D::create(1, kCells, 0, true));
    EXPECT_EQ(drawFrame().count(Color4B::BLACK), 0);

    node = Node::create();
    // A plain node can carry no grid, yet the action still takes its normal two steps, one at time
    // zero and one to the end.
    EXPECT_EQ(runToEnd(FadeOutTRTiles::create(1, kCells), 1), 2);
}

}  // namespace
}  // namespace engine::test
