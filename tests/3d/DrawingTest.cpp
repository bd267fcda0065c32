#include "engine/3d/BillBoard.h"
#include "engine/3d/Lights.h"
#include "engine/3d/animation/Animate3D.h"
#include "engine/scene/Camera.h"
#include "engine/scene/drawing/RenderTexture.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/3d/ModelTest.h"

namespace engine::test {
namespace {

const Color4B kOrange(200, 100, 0, 255);
const Color3B kWhite(255, 255, 255);

using ModelDrawingTest = ModelTest;

TEST_F(ModelDrawingTest, AnUnlitModelShowsItsTextureFromTheFrontOnly) {
    writeFile("old.c3t", jsonModel(1));
    for (const char* path : {"model.c3b", "old.c3t", "model.c3b"}) {
        Sprite3D* sprite = show(path);
        EXPECT_EQ(sprite->getBoundingBox(), Rect(40, 30, 40, 40));
        EXPECT_EQ(drawFrame().drawnBounds(), Rect(40, 30, 40, 40));
        sprite->setRotation3D({0, 180, 0});
        EXPECT_EQ(drawFrame().count(kOrange), 0);
        sprite->setCullFaceEnabled(false);
        EXPECT_EQ(drawFrame().count(kOrange), 1600);
        sprite->setOpacity(128);
        EXPECT_NEAR(drawFrame().at(60, 50).r, 100, 2);

        sprite->getMesh()->setVisible(false);
        EXPECT_EQ(drawFrame().drawnBounds(), Rect());
        EXPECT_TRUE(sprite->getAABB().isEmpty());
        EXPECT_EQ(sprite->getBoundingBox(), Rect());
    }
}

TEST_F(ModelDrawingTest, LightsTakeEffectAsTheyComeAndGo) {
    Sprite3D* sprite = show();
    const auto red = [&] { return drawFrame().at(60, 50).r; };
    EXPECT_EQ(red(), 200);

    DirectionLight* sun = DirectionLight::create({0, -std::sqrt(3.0f), -1}, kWhite);
    scene().addChild(sun);
    EXPECT_NEAR(red(), 100, 2);
    sun->setEnabled(false);
    EXPECT_EQ(red(), 0);
    sun->setEnabled(true);
    sprite->setLightMask(2);
    EXPECT_EQ(red(), 0);
    sun->setLightFlag(6);
    EXPECT_NEAR(red(), 100, 2);
    sprite->setLightMask(~0u);
    sun->removeFromParent();
    EXPECT_EQ(red(), 200);

    AmbientLight* ambient = AmbientLight::create(kWhite);
    ambient->setIntensity(0.25f);
    scene().addChild(ambient);
    EXPECT_NEAR(red(), 50, 2);
    PointLight* lamp = PointLight::create({60, 50, 50}, kWhite, 100);
    scene().addChild(lamp);
    EXPECT_NEAR(red(), 200, 3);
    lamp->removeFromParent();

    scene().addChild(SpotLight::create({0, 0, -1}, {60, 50, 50}, kWhite, 0.1f, 0.2f, 1000));
    EXPECT_GT(red(), 200);
    EXPECT_NEAR(drawFrame().at(78, 50).r, 50, 2);
}

TEST_F(ModelDrawingTest, TheSkinAndAttachmentsFollowTheBone) {
    Sprite3D* sprite = show();
    LayerColor* ring = LayerColor::create(Color4B(0, 0, 255, 255), 4, 4);
    ring->setPosition(0, 40);
    sprite->getAttachNode("hand")->addChild(ring);
    sprite->runAction(Animate3D::create(Animation3D::create("model.c3b", "slide")));
    step();
    const Frame frame = drawFrame(0.5f);
    EXPECT_EQ(frame.drawnBounds(), Rect(90, 30, 40, 69));
    EXPECT_EQ(frame.at(121, 96), Color4B(0, 0, 255, 255));

    sprite->getAttachNode("hand")->removeFromParent();
    step();
    EXPECT_EQ(sprite->getAttachNode("hand")->getParent(), sprite);
    EXPECT_EQ(sprite->getAttachNode("foot"), nullptr);
}

struct BillBoardTest : ModelTest {
    BillBoardTest() : ModelTest(Director::Projection::Perspective) {}

    /// A 40 by 20 board, not yet in the scene, and a second camera that looks at the origin from the side.
    BillBoard* boardAndSideCamera() {
        writeFile("board.png", plainImage(40, 20, 200, 100, 0));
        Camera* camera = Camera::createPerspective(90, 1.2f, 1, 1000);
        camera->setCameraFlag(2);
        camera->setPosition3D({100, 0, 0});
        camera->lookAt(Vec3::ZERO);
        scene().addChild(camera);
        return BillBoard::create("board.png");
    }
};

TEST_F(BillBoardTest, FacesACameraThatSeesItsPlaneEdgeOn) {
    BillBoard* board = boardAndSideCamera();
    board->setCameraMask(2);
    scene().addChild(board);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 90, 40, 20));
    board->setScale(2, 3);
    board->setRotation(90);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(90, 60, 60, 80));

    // Off the axis, only the mode that faces the view plane keeps its shape.
    board->setScale(1);
    board->setRotation(0);
    board->setPosition3D({0, 0, 60});
    EXPECT_GT(drawFrame().drawnBounds().size.width, 44);
    board->setMode(BillBoard::Mode::FacesViewPlane);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(40, 90, 40, 20));
}

TEST_F(BillBoardTest, DrawnOutsideAnyCameraAfterFacingOneLiesFlatAgain) {
    BillBoard* board = boardAndSideCamera();
    board->setPosition(60, 50);
    board->setCameraMask(2);
    scene().addChild(board);
    step();
    const auto coveredAlone = [&] {
        const auto texture = makeRef<RenderTexture>();
        texture->initWithWidthAndHeight(240, 200, PixelFormat::RGBA8888);
        texture->beginWithClear(0, 0, 0, 0);
        board->draw();
        texture->end();
        step();
        const auto image = RefPtr<Image>::adopt(texture->newImage());
        int covered = 0;
        for (std::ptrdiff_t alpha = 3; alpha < image->getDataLen(); alpha += 4)
            covered += image->getData()[alpha] != 0;
        return covered;
    };
    board->setCameraMask(4);
    const int flat = coveredAlone();
    EXPECT_EQ(flat, 800);

    board->setCameraMask(2);
    step();
    board->setCameraMask(4);
    EXPECT_EQ(coveredAlone(), flat);
}

}  // namespace
}  // namespace engine::test
