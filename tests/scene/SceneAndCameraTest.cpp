/*
 * Draws small scenes of coloured boxes through one or more cameras and compares pixel counts, or
 * the bounds of what was drawn, with numbers worked out from the layout. The sums rest on a window
 * of 480 by 320 with its origin at the lower left. Some tests change the projection or visit nodes
 * by hand between frames, so state left over from an earlier frame shows up in the next one. The
 * last test replaces the scene by one whose physics world and body merely record what they are
 * told.
 */
#include "engine/foundation/FileUtils.h"
#include "engine/main-loop/LegacyMatrix.h"
#include "engine/math/PowerOfTwo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/PhysicsLink.h"
#include "engine/scene/ProtectedNode.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/NodeGrid.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

// Evaluated while compiling: a power of two stays as it is, 1025 goes up to 2048, and a negative
// size gives 0.
static_assert(ccNextPOT(-3) == 0 && ccNextPOT(1) == 1 && ccNextPOT(1024) == 1024 && ccNextPOT(1025) == 2048);

TEST_F(SceneTest, EachCameraDrawsItsOwnNodesAndTheDefaultOneGoesLast) {
    // Covers half the window in each direction, so it shows things at twice their size: 10 by 10
    // fills 20 by 20 pixels.
    Camera* second = Camera::createOrthographic(240, 160, -1, 1);
    second->setCameraFlag(2);
    scene().addChild(second);
    scene().addChild(box(Color4B::RED, {0, 0, 10, 10}));
    Node* zoomed = box(Color4B::GREEN, {0, 0, 10, 10});
    zoomed->setCameraMask(2);
    scene().addChild(zoomed);

    const Frame frame = drawFrame();
    EXPECT_EQ(frame.count(Color4B::RED), 100);
    // Of the 400 green pixels the red box covers 100. Were the default camera first, green would
    // keep all 400 and hide the red.
    EXPECT_EQ(frame.count(Color4B::GREEN), 300);
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
    second->removeFromParent();
    EXPECT_EQ(drawFrame().count(Color4B::GREEN), 0);
}

TEST_F(SceneTest, AGridLeavesTheProjectionOfTheCameraThatDrawsIt) {
    Camera* zoom = Camera::createOrthographic(240, 160, -1, 1);
    zoom->setCameraFlag(2);
    scene().addChild(zoom);
    NodeGrid* grid = NodeGrid::create();
    grid->setGrid(Grid3D::create({1, 1}));
    grid->getGrid()->setActive(true);
    grid->addChild(box(Color4B::RED, {200, 200, 10, 10}));
    const auto addZoomed = [this](const Color4B& color, float x) {
        Node* zoomed = box(color, {x, 0, 10, 10});
        zoomed->setCameraMask(2);
        scene().addChild(zoomed);
    };
    addZoomed(Color4B::GREEN, 0);  // Drawn before the grid,
    scene().addChild(grid);
    addZoomed(Color4B::BLUE, 20);  // and after it.

    const Frame frame = drawFrame();
    EXPECT_EQ(frame.count(Color4B::GREEN), 400);
    // Blue comes after the grid in the zooming camera's pass. If the grid left another projection
    // behind, this box would no longer cover 20 by 20 pixels, while green, drawn earlier, would
    // still pass.
    EXPECT_EQ(frame.count(Color4B::BLUE), 400);
    EXPECT_EQ(frame.count(Color4B::RED), 100);
}

TEST_F(SceneTest, AMovedDefaultCameraStaysWhereItIsUntilTheProjectionChanges) {
    scene().addChild(box(Color4B::RED, {100, 50, 40, 30}));
    scene().getDefaultCamera()->setPosition(50, 0);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(50, 50, 40, 30));

    // Render textures and grids set the same projection again.
    RenderTexture* picture = RenderTexture::create(8, 8);
    picture->begin();
    picture->end();
    director().setProjection(director().getProjection());
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(50, 50, 40, 30));

    // Picks whichever projection is not in use. Only a real change puts the camera back at its
    // starting place, and the box back at 100.
    const bool flat = director().getProjection() == Director::Projection::Orthographic;
    director().setProjection(flat ? Director::Projection::Perspective : Director::Projection::Orthographic);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 50, 40, 30));
}

TEST_F(SceneTest, ASubtreeHiddenFromTheFirstCameraStillFollowsItsParent) {
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    scene().addChild(second);
    Node* parent = probe("parent", &scene());
    probe<ProtectedNode>("widget", parent)->addChild(box(Color4B::RED, {0, 0, 10, 10}));
    step();
    // The second camera visits first and shows none of this. If its visit used up the news of the
    // move, the default camera would still draw the box at 0, 0.
    parent->setPosition(50, 60);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(50, 60, 10, 10));
}

TEST_F(SceneTest, AProtectedNodeGivesItsMaskToItsPartsToo) {
    Camera* second = Camera::create();
    second->setCameraFlag(2);
    scene().addChild(second);
    auto* widget = ProtectedNode::create();
    widget->addProtectedChild(box(Color4B::RED, {0, 0, 10, 10}));
    widget->addChild(box(Color4B::GREEN, {20, 0, 10, 10}));
    scene().addChild(widget);
    widget->setCameraMask(2);
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.count(Color4B::RED), 100);
    EXPECT_EQ(frame.count(Color4B::GREEN), 100);
}

TEST_F(SceneTest, BothProjectionsShowTheWindowAndACameraLooksWhereItIsTold) {
    scene().addChild(box(Color4B::RED, {100, 50, 40, 30}));
    Camera* camera = scene().getDefaultCamera();
    for (auto projection : {Director::Projection::Perspective, Director::Projection::Orthographic}) {
        director().setProjection(projection);
        EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 50, 40, 30));
    }
    // Screen points count y from the top, so 20 becomes 320 - 20 = 300 in the world, while x stays
    // 10.
    const Vec3 topLeft(10, 20, 0.5f);
    Vec3 world;
    camera->unproject({480, 320}, &topLeft, &world);
    EXPECT_TRUE(isAt({world.x, world.y}, 10, 300));

    director().setProjection(Director::Projection::Perspective);
    camera->setPosition3D({300, 200, 200});
    // Aims at the middle of the box, 100 + 40 / 2 and 50 + 30 / 2, which must then appear in the
    // middle of the window.
    camera->lookAt({120, 65, 0});
    EXPECT_EQ(drawFrame().at(240, 160), Color4B::RED);
}

TEST_F(SceneTest, ASceneEmptiedOfChildrenGoesOnDrawing) {
    scene().addChild(box(Color4B::GREEN, {0, 0, 5, 5}));
    scene().removeAllChildren();
    step();
    director().setProjection(Director::Projection::Orthographic);
    scene().addChild(box(Color4B::RED, {10, 10, 5, 5}));
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(10, 10, 5, 5));
}

TEST_F(SceneTest, AVisitByHandUsesTheMatrixStackAndLeavesNoTrace) {
    Node* red = box(Color4B::RED, {0, 0, 10, 10});
    scene().addChild(red);
    // Lets red settle in its own place first, so the visit by hand meets a node that has not moved
    // and must still take its matrix from the stack.
    step();
    kmGLPushMatrix();
    kmGLLoadMatrix(Mat4::IDENTITY);
    kmGLTranslatef(100, 0, 0);
    red->visit();
    kmGLPopMatrix();
    director().getRenderer()->render();
    EXPECT_EQ(readPixels().at(105, 5), Color4B::RED);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(0, 0, 10, 10));
}

TEST_F(SceneTest, EachCaptureGetsItsOwnFileAndOneAnswer) {
    scene().addChild(box(Color4B::RED, {0, 319, 480, 1}));
    const std::string folder = FileUtils::getInstance()->getWritablePath();
    Transcript heard;
    const auto note = [&](bool saved, const std::string& path) {
        heard.add((saved ? "+" : "-") + path.substr(folder.size()));
    };
    utils::captureScreen(note, "a.png");
    utils::captureScreen(note, folder + "missing/b.png");
    // Asks for a capture from inside a callback. It has to wait for a later frame, so d.jpg is
    // absent from the first transcript.
    utils::captureScreen([&](bool, const std::string&) { utils::captureScreen(note, "d.jpg"); }, "c.png");
    step();
    EXPECT_EQ(heard.take(), "+a.png -missing/b.png");
    advance(0.1f);
    EXPECT_EQ(heard.take(), "+d.jpg");

    const auto image = makeRef<Image>();
    ASSERT_TRUE(image->initWithImageFile(folder + "a.png"));
    EXPECT_EQ(image->getWidth(), 480);
    // The file stores its top row first: the first byte is the red of the box along the top edge,
    // and a byte of the last pixel comes from the empty bottom row.
    EXPECT_EQ(image->getData()[0], 255);
    EXPECT_EQ(image->getData()[image->getDataLen() - 3], 0);
}

struct BodyDouble : NodeBody {
    SceneWorld* getSceneWorld() const override { return world; }
    void removeFromWorld() override { world = nullptr; }
    void setPosition(const Vec2& value) override { position = value; }
    void setRotation(float degrees) override { rotation = degrees; }
    void setScale(float x, float y) override { scale = {x, y}; }

    // Moves the node the way a simulation would. The flag is up only during the call, so that the
    // node does not send the position back to the body it came from. The body must be attached to
    // a node.
    void writeBack(const Vec2& value) {
        _writingPosition = true;
        getNode()->setPosition(value);
        _writingPosition = false;
    }

    SceneWorld* world = nullptr;
    Vec2 position;
    float rotation = 0;
    Vec2 scale;
};

struct WorldDouble : SceneWorld {
    // Takes every body for a BodyDouble, so no other kind may be added to this world.
    void addBody(NodeBody* body) override { static_cast<BodyDouble*>(body)->world = this; }
    bool isAutoStep() const override { return true; }
    void stepFrame(float) override { ++steps; }

    int steps = 0;
};

TEST_F(SceneTest, BodiesFollowTheirNodesInTheSpaceOfTheScene) {
    EXPECT_EQ(Scene::createWithPhysics([](Scene&) { return nullptr; }), nullptr);
    Scene* physical = Scene::createWithPhysics([](Scene&) { return std::make_unique<WorldDouble>(); });
    director().replaceScene(physical);

    const auto body = makeRef<BodyDouble>();
    const RefPtr<Node> parent = Node::create();
    Node* node = probe("node", parent);
    node->setScale(2);
    node->setPosition(10, 0);
    node->setPhysicsBody(body);
    node->setAnchorPoint(Vec2::ZERO);
    EXPECT_EQ(node->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    // The node's scale of 2 at the time of attaching counts as the body's 1, 1.
    EXPECT_EQ(body->scale, Vec2(1, 1));

    parent->setPosition(100, 100);
    physical->addChild(parent);
    EXPECT_EQ(body->world, physical->getPhysicsWorld());
    EXPECT_TRUE(isAt(body->position, 110, 100));
    parent->setRotation(90);
    parent->setScale(3);
    node->setScaleX(4);
    physical->setPosition(7, 7);
    // The offset of 10, 0 is tripled to 30, 0 and turned clockwise by 90 degrees to 0, -30, which
    // from the parent's 100, 100 gives 100, 70. The scene's own 7, 7 is left out.
    EXPECT_TRUE(isAt(body->position, 100, 70));
    EXPECT_EQ(body->rotation, 90);
    // Relative to the scale at attaching: x is 4 / 2 * 3 = 6 and y is 2 / 2 * 3 = 3.
    EXPECT_EQ(body->scale, Vec2(6, 3));
    body->writeBack({0, 0});
    EXPECT_TRUE(isAt(body->position, 100, 70));

    advance(0.1f);
    EXPECT_GT(static_cast<WorldDouble*>(physical->getPhysicsWorld())->steps, 3);
    parent->removeFromParent();
    EXPECT_EQ(body->world, nullptr);
    EXPECT_FALSE(physical->carriesPhysicsBodies());

    // The body goes over to a node that dies at the end of the statement, so both its former
    // parent and the body itself must forget the connection.
    makeRef<Node>()->setPhysicsBody(body);
    EXPECT_FALSE(parent->carriesPhysicsBodies());
    EXPECT_EQ(body->getNode(), nullptr);
}

}  // namespace
}  // namespace engine::test
