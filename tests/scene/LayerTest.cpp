/*
 * Checks layers by their effects: the pixels that colour and gradient layers leave in a frame, the
 * calls that input makes into a script double, and the layer that a multiplex shows. Each test
 * puts its layer into the running scene first, since drawing and input go through it. The script
 * double keeps a transcript, and taking it also empties it, so every check sees only what happened
 * since the one before.
 */
#include "engine/actions/MoveActions.h"
#include "engine/events/EventAcceleration.h"
#include "engine/events/EventDispatcher.h"
#include "engine/foundation/WeakRef.h"
#include "engine/scene/Camera.h"
#include "engine/scene/layers/LayerGradient.h"
#include "engine/scene/layers/LayerMultiplex.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

using LayerTest = SceneTest;

TEST_F(LayerTest, ColourFillsTheContentAndBlendsByOpacity) {
    scene().addChild(LayerColor::create(Color4B::BLUE));
    LayerColor* red = box({255, 0, 0, 128}, {10, 20, 100, 50});
    red->changeWidth(30);
    scene().addChild(red);
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.drawnBounds(Color4B::BLUE), Rect(10, 20, 30, 50));
    // Opacity 128 of 255 gives 128 of red and leaves 255 - 128 = 127 of the blue below.
    EXPECT_EQ(Color3B(frame.at(15, 25)), Color3B(128, 0, 127));
}

TEST_F(LayerTest, GradientRunsAlongItsVector) {
    LayerGradient* layer = LayerGradient::create(Color4B::RED, Color4B::BLUE);
    scene().addChild(layer);
    // The vector points from the start colour to the end colour, so {0, -1} has red at the top.
    // Uncompressed, a vertical run uses only the middle of the colour range, 37 to 218 of 255,
    // while the diagonal uses all of it. A zero vector has no direction and gives plain red.
    const struct {
        Vec2 along;
        bool compressed;
        int redAtBottomLeft, redAtTopLeft, redAtTopRight;
    } cases[] = {
        {{0, -1}, true, 0, 255, 255},
        {{0, -1}, false, 37, 218, 218},
        {{1, 1}, false, 255, 128, 0},
        {{0, 0}, true, 255, 255, 255},
    };
    for (const auto& c : cases) {
        layer->setVector(c.along);
        layer->setCompressedInterpolation(c.compressed);
        const Frame frame = drawFrame();
        EXPECT_NEAR(frame.at(0, 0).r, c.redAtBottomLeft, 2);
        EXPECT_NEAR(frame.at(0, 319).r, c.redAtTopLeft, 2);
        EXPECT_NEAR(frame.at(479, 319).r, c.redAtTopRight, 2);
    }
    // Interpolation is still compressed from the last case, so the bottom row has the pure end
    // colour, and at opacity 0 no blue may remain there.
    layer->setVector({0, -1});
    layer->setEndOpacity(0);
    EXPECT_NEAR(drawFrame().at(0, 0).b, 0, 2);
}

TEST_F(LayerTest, InputReachesTheScriptInTheChosenMode) {
    ScriptDouble& script = installScript();
    Layer* layer = Layer::create();
    scene().addChild(layer);
    script.heard.take();
    const auto swipe = [&] {
        drag({10, 10}, {50, 50}, 1);
        return script.heard.take();
    };
    EXPECT_EQ(swipe(), "");
    layer->setTouchEnabled(true);
    // Enabling twice must not register twice, or each touch would be heard double.
    layer->setTouchEnabled(true);
    EXPECT_EQ(swipe(), "touches0 touches1 touches2");
    layer->setTouchMode(Layer::TouchMode::OneByOne);
    EXPECT_EQ(swipe(), "touch0");
    // In this mode the script's answer to the first call decides whether the layer claims the
    // touch; unclaimed, it hears no move and no end.
    script.answer = 1;
    EXPECT_EQ(swipe(), "touch0 touch1 touch2");
    layer->setTouchEnabled(false);
    EXPECT_EQ(swipe(), "");

    for (bool enabled : {true, false}) {
        layer->setKeypadEnabled(enabled);
        layer->setAccelerometerEnabled(enabled);
        EventKeyboard press(EventKeyboard::KeyCode::Back, true), release(EventKeyboard::KeyCode::Back, false);
        EventAcceleration tilt{Acceleration()};
        for (Event* event : std::initializer_list<Event*>{&press, &release, &tilt}) {
            dispatcher().dispatchEvent(event);
        }
        // Press and release are both dispatched, yet the script hears a single key call.
        EXPECT_EQ(script.heard.take(), enabled ? "key7 tilt" : "");
    }
}

TEST_F(LayerTest, MultiplexShowsOneLayerAndRefusesEmptySlots) {
    // Held weakly, so that the multiplex alone decides how long the layer lives.
    const WeakRef<Layer> first = probe<Layer>("first");
    LayerMultiplex* layers = LayerMultiplex::createWithArray({first, probe<Layer>("second")});
    scene().addChild(layers);
    first->runAction(MoveBy::create(10, {1, 1}));
    EXPECT_EQ(drawOrder(), "first");
    layers->switchTo(1);
    EXPECT_EQ(drawOrder(), "second");
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);

    layers->switchTo(0);
    layers->switchToAndReleaseMe(1);
    EXPECT_FALSE(first);
    // Slot 0 was emptied by the release above, and 2 and -1 lie outside the array; all three must
    // leave the shown layer in place.
    for (int index : {0, 2, -1}) {
        layers->switchTo(index);
        layers->switchToAndReleaseMe(index);
    }
    EXPECT_EQ(drawOrder(), "second");
    layers->removeFromParent();
}

TEST_F(LayerTest, EveryLayerOfAMultiplexTakesItsCameraMask) {
    Camera* aside = Camera::create();
    aside->setCameraFlag(2);
    aside->setPosition(-100, 0);
    scene().addChild(aside);
    LayerMultiplex* layers =
        LayerMultiplex::createWithArray({box(Color4B::RED, {0, 0, 10, 10}), box(Color4B::GREEN, {0, 0, 10, 10})});
    scene().addChild(layers);
    // The second layer is not showing yet. Had it missed the mask, the default camera would draw
    // it at x 0 instead of 100.
    layers->setCameraMask(2);
    layers->switchTo(1);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(100, 0, 10, 10));
}

}  // namespace
}  // namespace engine::test
