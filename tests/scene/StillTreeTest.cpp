// A still subtree queues the commands of its last visit again without visiting its nodes. Each frame drawn so must be
// the one that a visit would draw: each case here changes a tree that has stood still for frames, and compares what
// follows with a tree that had the change from the start and so was visited.

#include <functional>
#include <vector>

#include "engine/main-loop/GLView.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/programs/GLProgram.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/SpriteFrame.h"
#include "engine/scene/Camera.h"
#include "engine/scene/clipping/ClippingNode.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "engine/scene/layers/Layer.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

// Draws a grid of sprites that has stood unchanged for some frames, edits it, and compares the
// result with a reference. In the comparing tests the reference is a second tree, built alike,
// that receives the same edit before its first draw. The tests show such trees through the scene,
// cameras, render textures, a clipping node and a grid. The order within a run matters: the still
// tree must be drawn before its edit, or both runs would take the same path and prove nothing.
// Where both runs share the scene, it is emptied between them.
constexpr int kRows = 8;  ///< Enough for the tree and each row to keep a record of their visits.

/// Rows of sprites under one node, each sprite a block of colour, and one sprite outside that covers the first.
struct Tree {
    // A sibling of the cover under the parent given to plant. The pointers in this struct hold no
    // references: the parents own the nodes, so a pointer dangles once its node is removed and
    // nothing else holds it.
    Node* root = nullptr;
    Node* rows[kRows] = {};
    // Indexed by row, then column. For example, [3][5] stands at x 50 in a row at y 30, so it
    // fills x 50 to 60 and y 30 to 40.
    Sprite* sprites[kRows][kRows] = {};
    Sprite* cover = nullptr;
};

// Holds the textures and builds the trees, so that two calls of plant give trees that differ in
// nothing but their history.
class StillTreeTest : public SceneTest {
protected:
    // Picks one of the four 10 by 10 cells of the texture: colour 3 gives the cell at (10, 10),
    // colour 2 the one at (0, 10). The anchor at zero makes the position the block's lower left
    // corner, which keeps the sampled points easy to work out.
    Sprite* block(int colour, const Vec2& position) {
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(colour % 2 * 10, colour / 2 * 10, 10, 10));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(position);
        return sprite;
    }

    // Adds the root before the cover, so the cover is drawn later and hides sprites[0][0]. Colours
    // follow (row + column) % 4, so neighbours differ and a block that is shifted or missing
    // changes the picture.
    Tree plant(Node& parent) {
        Tree tree;
        tree.root = Layer::create();
        parent.addChild(tree.root);
        for (int row = 0; row < kRows; ++row) {
            tree.rows[row] = Node::create();
            tree.rows[row]->setPosition(0, row * 10.0f);
            tree.root->addChild(tree.rows[row]);
            for (int column = 0; column < kRows; ++column) {
                tree.sprites[row][column] = block((row + column) % 4, {column * 10.0f, 0});
                tree.rows[row]->addChild(tree.sprites[row][column]);
            }
        }
        // The last sprite stands off screen, where only culling hides it.
        tree.sprites[kRows - 1][kRows - 1]->setPosition(500, 0);
        // Colour 3 over the colour 0 of sprites[0][0]: a wrong order between the two is visible.
        tree.cover = block(3, {0, 0});
        parent.addChild(tree.cover);
        return tree;
    }

    const RefPtr<Texture2D> texture = blocks({{Color4B::RED, Color4B::GREEN}, {Color4B::BLUE, Color4B::YELLOW}});
    // The same layout in plain white, so a sprite that swaps textures keeps its shape and changes
    // only its colour.
    const RefPtr<Texture2D> other = blocks({{Color4B::WHITE, Color4B::WHITE}, {Color4B::WHITE, Color4B::WHITE}});
};

// Runs each case on two trees in turn, one changed before its first draw and one after two
// unchanged frames. "nothing" is the control, where the still tree must simply keep its picture.
TEST_F(StillTreeTest, EachChangeToAStillTreeShowsAsAVisitWouldDrawIt) {
    // The text names the case in a failure. A change may draw frames of its own, and then it does
    // so for both trees, so their histories differ only in the frames drawn before it.
    const struct {
        const char* change;
        std::function<void(Tree&)> make;
        std::function<void(Tree&)> setup = {};  ///< Made before the tree stands still.
    } cases[] = {
        {"nothing", [](Tree&) {}},
        {"deep sprite moved", [](Tree& t) { t.sprites[3][5]->setPosition(200, 0); }},
        {"deep sprite moved in frame after frame",
         [this](Tree& t) {
             // Two frames with the sprite in passing places, so that the last move meets a tree
             // that changed in the frame just before it.
             for (const float x : {150, 170}) {
                 t.sprites[3][5]->setPosition(x, 0);
                 drawFrame();
             }
             t.sprites[3][5]->setPosition(200, 0);
         }},
        {"deep sprite hidden", [](Tree& t) { t.sprites[3][5]->setVisible(false); }},
        {"deep sprite darkened", [](Tree& t) { t.sprites[3][5]->setColor(Color3B::BLACK); }},
        {"deep sprite's rectangle",
         [](Tree& t) {
             // The smaller rectangle also shrinks the sprite to 5 by 5, so its corners change
             // along with its texture coordinates.
             t.sprites[3][5]->setTextureRect({0, 0, 5, 5});
         }},
        {"deep sprite's texture", [this](Tree& t) { t.sprites[3][5]->setTexture(other); }},
        {"deep sprite's blending",
         [](Tree& t) {
             // With both factors zero the block writes zeros whatever its texture holds, so the
             // change shows although no vertex moves.
             t.sprites[3][5]->setBlendFunc({GL_ZERO, GL_ZERO});
         }},
        {"deep sprite's program",
         [](Tree& t) {
             // This program samples no texture, so the block shows its vertex colour alone. A
             // later case sets the same program through setGLProgram, as each setter must be
             // noticed by itself.
             t.sprites[3][5]->setGLProgramState(
                 GLProgramState::getOrCreateWithGLProgramName(GLProgram::kPositionColorNoMVP));
         }},
        {"deep sprite turned", [](Tree& t) { t.sprites[3][5]->setRotation(90); }},
        {"deep sprite above the cover", [](Tree& t) { t.sprites[0][0]->setGlobalZOrder(1); }},
        {"deep sprite for another camera", [](Tree& t) { t.sprites[3][5]->setCameraMask(2); }},
        {"culled sprite moved into view", [](Tree& t) { t.sprites[kRows - 1][kRows - 1]->setPosition(100, 0); }},
        {"deep sprite removed", [](Tree& t) { t.sprites[3][5]->removeFromParent(); }},
        {"deep sprite moved to another row",
         [](Tree& t) {
             Sprite* sprite = t.sprites[3][5];
             // Removal drops the parent's reference, and this one keeps the sprite alive until the
             // other row takes it. There it lands at (50, 60) on top of sprites[6][5], which has
             // another colour.
             const RefPtr<Sprite> held(sprite);
             sprite->removeFromParent();
             t.rows[6]->addChild(sprite);
         }},
        {"deep sprite added",
         [this](Tree& t) {
             // At x 100 the new block is clear of the row's own, which end at x 80.
             t.rows[2]->addChild(block(0, {100, 0}));
         }},
        {"row moved", [](Tree& t) { t.rows[4]->setPosition(20, 40); }},
        {"row hidden", [](Tree& t) { t.rows[4]->setVisible(false); }},
        {"row brought forward over the cover",
         [](Tree& t) {
             // The row's order counts only among the rows. The cover is a sibling of the root, so
             // the root has to rise as well before sprites[0][0] can show over it.
             t.rows[0]->setLocalZOrder(1);
             t.root->setLocalZOrder(1);
         }},
        {"whole tree scaled", [](Tree& t) { t.root->setScale(0.5f); }},
        {"cover removed", [](Tree& t) { t.cover->removeFromParent(); }},
        {"deep sprite's program by name",
         [](Tree& t) {
             t.sprites[3][5]->setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::kPositionColorNoMVP));
         }},
        {"deep sprite's frame",
         [this](Tree& t) {
             // The frame uses the same texture but the cell of colour 3, where this sprite had
             // colour 0, so only the texture coordinates differ.
             t.sprites[3][5]->setSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(10, 10, 10, 10)));
         }},
        {"deep sprite anchored in its middle", [](Tree& t) { t.sprites[3][5]->setAnchorPoint(Vec2::ANCHOR_MIDDLE); }},
        {"deep sprite skewed", [](Tree& t) { t.sprites[3][5]->setSkewX(40); }},
        {"deep sprite scaled", [](Tree& t) { t.sprites[3][5]->setScale(2, 0.5f); }},
        {"deep sprite's extra transform",
         [](Tree& t) {
             // The extra transform shifts the sprite by (7, 3) while its own position stays at
             // (50, 0).
             t.sprites[3][5]->setAdditionalTransform(AffineTransformTranslate(AffineTransform::IDENTITY, 7, 3));
         }},
        {"deep sprite placed by its corner", [](Tree& t) { t.sprites[3][5]->ignoreAnchorPointForPosition(true); },
         [](Tree& t) { t.sprites[3][5]->setAnchorPoint(Vec2::ANCHOR_MIDDLE); }},
        {"row faded with its children",
         [](Tree& t) {
             // A row draws nothing itself, so its opacity shows only once it cascades to the
             // sprites below. The change is made on the row, yet it alters the colours of its
             // eight children.
             t.rows[4]->setCascadeOpacityEnabled(true);
             t.rows[4]->setOpacity(100);
         }},
        {"row tinted with its children",
         [](Tree& t) {
             t.rows[4]->setCascadeColorEnabled(true);
             t.rows[4]->setColor(Color3B(0, 128, 255));
         }},
        {"deep sprite's colours not multiplied by its opacity",
         [](Tree& t) {
             t.sprites[3][5]->setOpacity(100);
             t.sprites[3][5]->setOpacityModifyRGB(true);
         }},
        {"deep sprite brought in front of its neighbour", [](Tree& t) { t.sprites[3][4]->setLocalZOrder(1); },
         [](Tree& t) { t.sprites[3][5]->setPosition(45, 0); }},
        {"deep sprite sent behind its neighbour", [](Tree& t) { t.sprites[3][5]->setLocalZOrder(-1); },
         [](Tree& t) { t.sprites[3][5]->setPosition(45, 0); }},
        {"deep sprite moved out of the tree",
         [this](Tree& t) {
             // The sprite keeps its position (50, 0), which now counts from the scene and not from
             // a row at y 30. It therefore drops onto sprites[0][5], and must be gone from its old
             // place.
             Sprite* sprite = t.sprites[3][5];
             const RefPtr<Sprite> held(sprite);
             sprite->removeFromParent();
             scene().addChild(sprite);
         }},
        {"deep row left and came back",
         [this](Tree& t) {
             // The reference carries the row through a frame in which it has no parent. When it
             // returns it is the last child of the root, so its place in the order changes too.
             const RefPtr<Node> held(t.rows[3]);
             t.rows[3]->removeFromParent();
             drawFrame();
             t.root->addChild(t.rows[3]);
         }},
        {"tree left and came back moved",
         [this](Tree& t) {
             // One frame passes without the tree, and the tree then comes back both moved and
             // behind the cover in the list of children. Whatever was kept from before it left
             // fits neither.
             const RefPtr<Node> held(t.root);
             t.root->removeFromParent();
             drawFrame();
             t.root->setPosition(30, 20);
             scene().addChild(t.root);
         }},
        {"hidden row's sprite moved, then the row shown",
         [this](Tree& t) {
             // The row is hidden by the setup, so the frame after this move does not visit the
             // sprite. The move must still count when the row appears.
             t.sprites[4][2]->setPosition(100, 0);
             drawFrame();
             t.rows[4]->setVisible(true);
         },
         [](Tree& t) { t.rows[4]->setVisible(false); }},
        {"tree hidden, changed deep and shown",
         [this](Tree& t) {
             // Two changes at different depths happen while the root is invisible, with frames
             // drawn before and after them. Showing the root again must bring out both.
             t.root->setVisible(false);
             drawFrame();
             t.sprites[3][5]->setPosition(200, 0);
             t.rows[6]->setVisible(false);
             drawFrame();
             t.root->setVisible(true);
         }},
        {"deep sprite hidden, moved and shown",
         [this](Tree& t) {
             // The same with only the sprite hidden: the rest of its row goes on being drawn, and
             // each step has a frame to itself.
             t.sprites[3][5]->setVisible(false);
             drawFrame();
             t.sprites[3][5]->setPosition(200, 0);
             drawFrame();
             t.sprites[3][5]->setVisible(true);
         }},
        {"non-replayable node added deep",
         [](Tree& t) { t.rows[2]->addChild(box(Color4B::MAGENTA, Rect(15, 0, 20, 5))); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Tree fresh = plant(scene());
        if (c.setup) c.setup(fresh);
        c.make(fresh);
        // The reference frame: this tree had its change before it was drawn here, apart from cases
        // that draw frames themselves.
        const Frame visited = drawFrame();
        scene().removeAllChildren();

        Tree still = plant(scene());
        if (c.setup) c.setup(still);
        // Two frames without a change come first, so that the edit below meets a tree that has
        // stood still.
        drawFrame();
        drawFrame();
        c.make(still);
        // The first frame shows whether the change was noticed. The next two, with nothing changed
        // in between, show that what was kept after it is right as well.
        EXPECT_TRUE(drawFrame() == visited);
        EXPECT_TRUE(drawFrame() == visited);
        EXPECT_TRUE(drawFrame() == visited);
        scene().removeAllChildren();
    }
}

// Flag 1 belongs to the default camera and flag 2 to the second one, so mask 3 shows the tree to
// both. The mask is passed on to the children, as the sprites are what gets drawn.
TEST_F(StillTreeTest, AStillTreeFollowsEachCameraThatShowsIt) {
    Tree tree = plant(scene());
    tree.root->setCameraMask(3, true);
    const Frame alone = drawFrame();
    drawFrame();

    // A second camera over the same window draws the tree again, over itself.
    Camera* second = Camera::createOrthographic(480, 320, -1, 1);
    second->setCameraFlag(2);
    scene().addChild(second);
    EXPECT_TRUE(drawFrame() == alone);
    EXPECT_TRUE(drawFrame() == alone);
    tree.sprites[3][5]->setPosition(200, 0);
    const Frame moved = drawFrame();
    // The sprite now fills x 200 to 210 in the row at y 30, and (205, 35) is its middle.
    EXPECT_NE(moved.at(205, 35), Color4B::BLACK);
    EXPECT_TRUE(drawFrame() == moved);

    // A moved default camera shows the tree elsewhere, and takes the culling with it.
    second->removeFromParent();
    // Moving the camera right by 100 shifts the picture left by 100: the sprite at x 200 appears
    // at x 100, and the one at x 500, culled until now, at x 400. The corner at (5, 5) shows what
    // was at x 105, beyond the end of the rows.
    scene().getDefaultCamera()->setPosition(scene().getDefaultCamera()->getPosition() + Vec2(100, 0));
    const Frame elsewhere = drawFrame();
    EXPECT_NE(elsewhere.at(105, 35), Color4B::BLACK);
    EXPECT_EQ(elsewhere.at(5, 5), Color4B::BLACK);
    EXPECT_TRUE(drawFrame() == elsewhere);
}

// The tree hangs below the render texture and not directly below the scene, and the check reads
// the texture's own pixels.
TEST_F(StillTreeTest, ARenderTextureDrawsAStillTreeAsItIsNow) {
    const std::function<void(Tree&)> changes[] = {
        [](Tree& t) { t.sprites[2][1]->setVisible(false); },
        [](Tree& t) { t.cover->setPosition(50, 50); },
        [](Tree& t) { t.rows[3]->setPosition(30, 30); },
    };
    // What the texture holds after the frame, with the change made before the first frame or after a few.
    const auto picture = [&](const std::function<void(Tree&)>& change, bool still) {
        RenderTexture* texture = RenderTexture::create(128, 128);
        texture->setAutoDraw(true);
        // The texture is cleared for each drawing; otherwise a block that is hidden or moved would
        // leave its old pixels behind.
        texture->setClearFlags(GL_COLOR_BUFFER_BIT);
        scene().addChild(texture);
        Tree tree = plant(*texture);
        if (still) {
            step();
            step();
        }
        change(tree);
        step();
        const auto image = RefPtr<Image>::adopt(texture->newImage(false));
        // The bytes are copied because the image is released when the lambda returns.
        std::vector<uint8_t> bytes(image->getData(), image->getData() + image->getDataLen());
        scene().removeAllChildren();
        return bytes;
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(picture(changes[i], true) == picture(changes[i], false));
    }
}

// Here no node changes at all: only the projection or the design size does, and the still tree
// must be drawn for the new one.
TEST_F(StillTreeTest, AStillTreeFollowsTheProjectionAndTheWindow) {
    const std::function<void()> changes[] = {
        [this] { director().setProjection(Director::Projection::Perspective); },
        // A wider design shows the sprite that stood beyond the window's edge.
        [this] { view().setDesignResolutionSize(960, 320, ResolutionPolicy::FIT); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        // These settings outlive the scene's children, so they are saved and put back after each
        // half. Without that the second tree would stand still under the changed settings already.
        const Director::Projection projection = director().getProjection();
        const Size design = view().getDesignResolutionSize();
        const ResolutionPolicy policy = view().getResolutionPolicy();
        plant(scene());
        changes[i]();
        const Frame visited = drawFrame();
        scene().removeAllChildren();
        director().setProjection(projection);
        view().setDesignResolutionSize(design.width, design.height, policy);

        plant(scene());
        drawFrame();
        drawFrame();
        changes[i]();
        EXPECT_TRUE(drawFrame() == visited);
        EXPECT_TRUE(drawFrame() == visited);
        scene().removeAllChildren();
        director().setProjection(projection);
        view().setDesignResolutionSize(design.width, design.height, policy);
    }
}

TEST_F(StillTreeTest, AClippingNodeClipsToItsStillStencilAsItIsNow) {
    // The stencil and the content are each a still tree; the content shows only where the stencil's sprites are.
    const std::function<void(Tree & stencil, Tree & content)> changes[] = {
        [](Tree& stencil, Tree&) { stencil.sprites[2][3]->setVisible(false); },
        [](Tree& stencil, Tree&) { stencil.sprites[2][3]->setPosition(100, 0); },
        [](Tree& stencil, Tree&) { stencil.rows[5]->setPosition(0, 100); },
        [](Tree&, Tree& content) { content.sprites[4][4]->setColor(Color3B::BLACK); },
    };
    // The shape is the stencil, not a child, so the clipping node draws it only as a mask.
    const auto draw = [&](const std::function<void(Tree&, Tree&)>& change, bool still) {
        ClippingNode* clip = ClippingNode::create();
        clip->setAlphaThreshold(0.5f);
        scene().addChild(clip);
        Node* shape = Node::create();
        Tree stencil = plant(*shape);
        clip->setStencil(shape);
        Tree content = plant(*clip);
        // Half a block of offset makes each stencil block uncover parts of several content blocks.
        // Hiding stencil sprite [2][3] thus closes x 30 to 40, y 20 to 30 across four of them.
        content.root->setPosition(5, 5);
        if (still) {
            drawFrame();
            drawFrame();
        }
        change(stencil, content);
        drawFrame();
        // The compared frame is the second after the change, when the tree has had a frame to
        // settle again.
        const Frame frame = drawFrame();
        scene().removeAllChildren();
        return frame;
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(draw(changes[i], true) == draw(changes[i], false));
    }
}

// The script's visit and the scene's each fill a group of their own, however the tree's records go between them.
TEST_F(StillTreeTest, AClippedStillTreeThatAScriptCapturesWhileTheSceneShowsItIsDrawnOnceInEach) {
    // The stencil covers the whole window, so clipping is at work but takes nothing away.
    ClippingNode* clip = ClippingNode::create(box(Color4B::WHITE, {0, 0, 480, 320}));
    scene().addChild(clip);
    Tree tree = plant(*clip);
    for (auto& row : tree.sprites) {
        for (Sprite* sprite : row) {
            // Half opacity reveals a double draw: over black, one pass leaves about 128 of a full
            // channel and a second would raise it to about 191.
            sprite->setOpacity(128);
        }
    }
    const Frame shown = drawFrame();
    ASSERT_NE(shown.at(15, 15), Color4B::BLACK);
    // The texture needs a stencil buffer of its own, because the clipping node is drawn into it
    // too.
    const RefPtr<RenderTexture> texture(
        RenderTexture::create(480, 320, PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES));
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        texture->beginWithClear(0, 0, 0, 1);
        // Queues the scene for the texture, and the drawFrame below queues it again for the
        // window, so the tree is visited twice per turn. The image may be read only after that
        // frame, which carries out the texture's commands.
        scene().visit();
        texture->end();
        EXPECT_TRUE(drawFrame() == shown);
        const auto image = RefPtr<Image>::adopt(texture->newImage(false));
        // Four bytes per pixel, row 15 and column 15: inside sprites[1][1] and clear of the cover.
        const uint8_t* pixel = image->getData() + 4 * (15 * image->getWidth() + 15);
        EXPECT_TRUE(isNear(Color4B(pixel[0], pixel[1], pixel[2], pixel[3]), shown.at(15, 15)));
    }
}

// The tree holds the only lasting reference, so removal in the middle of drawing frees a sprite
// whose command is in the queue.
TEST_F(StillTreeTest, ASpriteRemovedAndFreedAfterItsStillTreeWasQueuedIsNotDrawnFromFreedMemory) {
    Tree tree = plant(scene());
    drawFrame();
    drawFrame();
    // Drawn after the tree, in the same pass: the sprite's command was queued again already.
    Probe<Node>* remover = probe("remover", &scene());
    remover->onDraw = [&] {
        // The callback runs in later frames too, and the null keeps it from touching the freed
        // sprite again. It also proves below that the removal took place.
        if (!tree.sprites[3][5]) return;
        tree.sprites[3][5]->removeFromParent();
        tree.sprites[3][5] = nullptr;
    };
    drawFrame();
    EXPECT_EQ(tree.sprites[3][5], nullptr);
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.at(55, 35), Color4B::BLACK);
    EXPECT_TRUE(drawFrame() == frame);
}

TEST_F(StillTreeTest, ARenderTextureCatchesAStillTreeThatAScriptVisitsAsItIsNow) {
    const std::function<void(Tree&)> changes[] = {
        [](Tree& t) { t.sprites[2][1]->setVisible(false); },
        [](Tree& t) { t.rows[3]->setPosition(30, 30); },
        [](Tree& t) { t.root->setPosition(-20, 10); },
    };
    // What the texture holds once the frame is drawn, where a tree off the screen is visited into it between frames.
    const auto caught = [&](const std::function<void(Tree&)>& change, bool still) {
        const RefPtr<RenderTexture> texture(RenderTexture::create(128, 128));
        // The tree has no place in the scene, so this reference keeps it alive between the manual
        // visits.
        const RefPtr<Node> holder(Node::create());
        Tree tree = plant(*holder);
        // The visits only queue commands between begin and end; drawFrame carries them out. Root
        // before cover repeats the order that their parent would give.
        const auto draw = [&] {
            texture->beginWithClear(0, 0, 0, 1);
            tree.root->visit();
            tree.cover->visit();
            texture->end();
            drawFrame();
        };
        if (still) {
            draw();
            draw();
        }
        change(tree);
        draw();
        draw();
        const auto image = RefPtr<Image>::adopt(texture->newImage(false));
        return std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen());
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(caught(changes[i], true) == caught(changes[i], false));
    }
}

TEST_F(StillTreeTest, AGridShowsTheStillTreeThatItCapturesAsItIsNow) {
    const std::function<void(Tree&)> changes[] = {
        [](Tree& t) { t.sprites[2][1]->setVisible(false); },
        [](Tree& t) { t.rows[3]->setPosition(30, 30); },
    };
    const auto draw = [&](const std::function<void(Tree&)>& change, bool still) {
        NodeGrid* grid = NodeGrid::create();
        scene().addChild(grid);
        Tree tree = plant(*grid);
        // Captured and shown upside down.
        GridBase* surface = Grid3D::create({4, 2});
        grid->setGrid(surface);
        surface->setActive(true);
        surface->setTextureFlipped(true);
        if (still) {
            drawFrame();
            drawFrame();
        }
        change(tree);
        drawFrame();
        const Frame frame = drawFrame();
        scene().removeAllChildren();
        return frame;
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        const Frame visited = draw(changes[i], false);
        // Row 5 from the bottom appears at 319 - 5 = 314 when flipped, so a block there proves
        // that the grid did capture the tree. Two blank frames would match as well.
        EXPECT_NE(visited.at(5, 314), Color4B::BLACK);
        EXPECT_TRUE(draw(changes[i], true) == visited);
    }
}

}  // namespace
}  // namespace engine::test
