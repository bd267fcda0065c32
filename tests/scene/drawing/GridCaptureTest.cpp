#include <gtest/gtest.h>

#include "engine/main-loop/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/grids/TiledGrid3D.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/support/EngineTest.h"

namespace engine::test {
namespace {

const Color4B kContent = Color4B::GREEN;

class GridCaptureTest : public EngineTest {
protected:
    GridCaptureTest() : EngineTest(Size(480, 320)) {}
};

NodeGrid* gridAround(Node* content, GridBase* grid) {
    NodeGrid* node = NodeGrid::create();
    node->setGrid(grid);
    grid->setActive(true);
    node->addChild(content);
    return node;
}

// A still grid shows what it holds exactly where the same content drawn without it would be, on the screen and in a
// render texture shown elsewhere, whatever the design makes of the window's pixels.
TEST_F(GridCaptureTest, AStillGridShowsItsContentAsItWouldBeWithoutIt) {
    const struct {
        const char* name;
        Size design;
        ResolutionPolicy policy;
    } designs[] = {
        {"the window's design", {480, 320}, ResolutionPolicy::FIT},
        // 1.2 pixels a point, and a border of 10 pixels below and above.
        {"a letterbox", {400, 250}, ResolutionPolicy::FIT},
        {"a stretched design", {400, 250}, ResolutionPolicy::STRETCH},
        // 1.28 pixels a point, and 16 pixels cut off left and right.
        {"a covering design", {400, 250}, ResolutionPolicy::COVER},
    };
    const struct {
        const char* name;
        Node* (*around)(Node* content);
    } grids[] = {
        {"a grid",
         [](Node* content) -> Node* {
             return gridAround(content, Grid3D::create({1, 1}));
         }},
        {"a grid of tiles",
         [](Node* content) -> Node* {
             return gridAround(content, TiledGrid3D::create({4, 3}));
         }},
        {"a grid inside a grid",
         [](Node* content) -> Node* {
             return gridAround(gridAround(content, Grid3D::create({2, 2})), Grid3D::create({1, 1}));
         }},
    };
    for (const auto& design : designs) {
        view().setDesignResolutionSize(design.design.width, design.design.height, design.policy);
        for (const auto& grid : grids) {
            for (const bool inTexture : {false, true}) {
                SCOPED_TRACE(testing::Message() << grid.name << (inTexture ? " in a texture" : " on the screen")
                                                << ", under " << design.name);
                Frame frames[2];
                for (const bool throughGrid : {true, false}) {
                    LayerColor* layer = LayerColor::create(kContent, 60, 40);
                    layer->setPosition(30, 20);
                    const RefPtr<Node> content = throughGrid ? grid.around(layer) : layer;
                    const RefPtr<RenderTexture> texture = RenderTexture::create(200, 160);
                    if (inTexture) {
                        // Its lower-left corner away from where the content stands in the design.
                        texture->setPosition(200 + 100, 90 + 80);
                        scene().addChild(texture);
                        step();
                        texture->beginWithClear(0, 0, 0, 1);
                        content->visit();
                        texture->end();
                    } else {
                        scene().addChild(content);
                    }
                    frames[throughGrid ? 0 : 1] = drawFrame();
                    texture->removeFromParent();
                    content->removeFromParent();
                }
                EXPECT_GT(frames[1].count(kContent), 0);
                const Rect drawn = frames[0].drawnBounds();
                const Rect expected = frames[1].drawnBounds();
                if (inTexture || design.design.equals(Size(480, 320))) {
                    // The capture has a pixel for each pixel of its target.
                    EXPECT_EQ(drawn, expected);
                    EXPECT_EQ(frames[0].count(kContent), frames[1].count(kContent));
                } else {
                    // The screen's grid captures a pixel for each point, and its edges blur where it scales them up.
                    EXPECT_NEAR(drawn.getMinX(), expected.getMinX(), 1);
                    EXPECT_NEAR(drawn.getMinY(), expected.getMinY(), 1);
                    EXPECT_NEAR(drawn.getMaxX(), expected.getMaxX(), 1);
                    EXPECT_NEAR(drawn.getMaxY(), expected.getMaxY(), 1);
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine::test
