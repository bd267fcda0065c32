/*
 * Tests the director one frame at a time: drawing, pausing, changes of scene, the matrix stacks,
 * misuse and shutdown. Scenes, hooks and listeners add short words to one transcript, and a test
 * compares the words of a frame, in order, with the expected sentence. Taking the words empties
 * the transcript, so each comparison covers what happened since the last one. Changes of scene and
 * the end of the director are requested first and take effect in the next frame.
 */
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/main-loop/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/scene/layers/LayerColor.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Transcript.h"

namespace engine::test {
namespace {

/// Writes down its entries as "+name", its exits as "-name" and its cleanups as "~name".
struct NamedScene : Scene {
    NamedScene(std::string name, Transcript& heard, bool transition)
        : name(std::move(name)), heard(heard), transition(transition) {}

    // This override and the next two call the base first, so the word is written once the scene
    // has finished that stage.
    void onEnter() override {
        Scene::onEnter();
        heard.add("+" + name);
    }
    void onExit() override {
        Scene::onExit();
        heard.add("-" + name);
    }
    void cleanup() override {
        Scene::cleanup();
        heard.add("~" + name);
    }
    // Lets a plain scene pass for a transition, so that the director's handling can be tested
    // without an animation.
    bool isTransition() const override { return transition; }

    std::string name;
    // Held by reference, so the transcript must outlive each scene that writes to it, also during
    // the engine's teardown.
    Transcript& heard;
    bool transition;
};

/// A base, so that it outlives the engine's last words.
struct Listening {
    Transcript heard;
};

// Bases are destroyed in the reverse of their order here, so EngineTest goes first while the
// transcript still exists. Swapping the two would leave late exits and cleanups writing to a dead
// object.
class DirectorTest : protected Listening, public EngineTest {
protected:
    Scene* named(const std::string& name, bool transition = false) {
        return makeAutoreleased<NamedScene>(name, heard, transition);
    }
    std::string frame() {
        step();
        return heard.take();
    }
    // After this a full frame reads "tick updated visited drawn", and a missing word shows which
    // part was held back.
    void listenToFrames() {
        scheduler().schedulePerFrame([this](float) { heard.add("tick"); }, this, 0, false);
        for (auto [name, word] : {std::pair{Director::kAfterUpdateEvent, "updated"},
                                  {Director::kAfterVisitEvent, "visited"},
                                  {Director::kAfterDrawEvent, "drawn"}}) {
            dispatcher().addCustomEventListener(name, [this, word = word](EventCustom*) { heard.add(word); });
        }
    }
};

TEST_F(DirectorTest, DrawsTheRunningSceneUnderTheNotificationNodeInBothProjections) {
    scene().addChild(LayerColor::create(Color4B::RED, 100, 50));
    director().setNotificationNode(LayerColor::create(Color4B::GREEN, 10, 10));
    for (const auto projection : {Director::Projection::Orthographic, Director::Projection::Perspective}) {
        director().setProjection(projection);
        const Frame frame = drawFrame();
        // The green node lies within the red layer, so the bounds are the layer's alone. The pixel
        // at (5, 5) belongs to both and has to be green, since the notification node is drawn
        // last.
        EXPECT_EQ(frame.drawnBounds(), Rect(0, 0, 100, 50));
        EXPECT_EQ(frame.at(5, 5), Color4B::GREEN);
        EXPECT_EQ(frame.at(15, 5), Color4B::RED);

        // The origin of the interface is the top left and that of GL the bottom left, so (0, 0)
        // becomes (0, 320) in a view 320 high. The perspective projection gets there through
        // matrices, hence the tolerance.
        const Vec2 corner = director().convertToGL({0, 0});
        EXPECT_LT(corner.distance({0, 320}), 0.8f);
        EXPECT_LT(director().convertToUI(corner).length(), 0.01f);
    }
}

TEST_F(DirectorTest, PausingAndStoppingHoldBackTheirPartsOfTheFrame) {
    listenToFrames();
    director().addHook(Director::Hook::EveryLoop, this, [this] { heard.add("hook"); });
    EXPECT_EQ(frame(), "hook tick updated visited drawn");

    director().pause();
    // A second pause must not save the slow interval of the first as the one to restore, or the
    // resume below would give 0.25 and not 1/60.
    director().pause();
    EXPECT_EQ(director().getAnimationInterval(), 0.25);
    // The first frame after a pause, a resume or a start runs no more than the hooks. While
    // paused, later frames draw but neither tick nor update.
    EXPECT_EQ(frame(), "hook");
    EXPECT_EQ(frame(), "hook visited drawn");

    director().resume();
    EXPECT_EQ(director().getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(frame(), "hook");

    director().stopAnimation();
    step(100);
    EXPECT_EQ(heard.take(), "hook");
    director().removeHooks(this);
    director().startAnimation();
    EXPECT_EQ(frame(), "");
    EXPECT_EQ(frame(), "tick updated visited drawn");
    // Nothing of the step(100) taken while stopped is counted in the delta.
    EXPECT_FLOAT_EQ(director().getDeltaTime(), kFrameTime);
}

TEST_F(DirectorTest, StoppingOneOfItsEventsLastsOneDispatch) {
    bool stop = true;
    const auto stopOnce = [&](EventCustom* event) {
        if (std::exchange(stop, false)) event->stopPropagation();
    };
    // Registered before the listeners that write words, so that it can keep the event from the one
    // that adds "drawn".
    dispatcher().addCustomEventListener(Director::kAfterDrawEvent, stopOnce);
    listenToFrames();
    EXPECT_EQ(frame(), "tick updated visited");
    // If the event stayed stopped after its dispatch, "drawn" would be missing here too.
    EXPECT_EQ(frame(), "tick updated visited drawn");
}

TEST_F(DirectorTest, ScenesEnterAndLeaveAtTheNextFrame) {
    director().replaceScene(named("skipped"));
    director().replaceScene(named("a"));
    // Replaced before a frame could run it, the scene is cleaned up at once and neither enters nor
    // exits.
    EXPECT_EQ(heard.take(), "~skipped");
    EXPECT_EQ(frame(), "+a");
    director().pushScene(named("b"));
    EXPECT_EQ(frame(), "-a +b");
    director().popScene();
    // The push left "a" without a cleanup, so it can enter again, while the popped "b" is cleaned
    // up for good.
    EXPECT_EQ(frame(), "-b ~b +a");

    director().pushScene(named("c"));
    director().pushScene(named("d"));
    EXPECT_EQ(frame(), "-a +d");
    director().popToRootScene();
    // "c" was covered by "d" before any frame ran it, so it is cleaned up without an exit.
    EXPECT_EQ(frame(), "~c -d ~d +a");

    // Popping the last scene ends the director.
    director().popScene();
    EXPECT_EQ(frame(), "-a ~a");
    EXPECT_EQ(Director::getExistingInstance(), nullptr);
}

TEST_F(DirectorTest, ATransitionLooksAfterTheScenesOnEitherSide) {
    director().replaceScene(named("a"));
    frame();
    director().replaceScene(named("fade", true));
    // No "-a ~a" here: the director leaves the exit of the old scene to the transition.
    EXPECT_EQ(frame(), "+fade");
    director().replaceScene(named("b"));
    EXPECT_EQ(frame(), "-fade ~fade +b");
}

TEST_F(DirectorTest, AMatrixPushedByReferenceIsReadThroughAndNeverWritten) {
    Mat4 moved;
    Mat4::createTranslation(5, 0, 0, &moved);
    const Mat4 original = moved;
    director().pushMatrixReference(MatrixStack::ModelView, moved);
    EXPECT_EQ(&director().getMatrix(MatrixStack::ModelView), &moved);

    director().pushMatrix(MatrixStack::ModelView);
    director().multiplyMatrix(MatrixStack::ModelView, moved);
    // The push put a copy on top, and the product, a shift by 10, was written to that copy.
    EXPECT_EQ(director().getMatrix(MatrixStack::ModelView), original * original);
    director().popMatrix(MatrixStack::ModelView);
    // The borrowed matrix is on top again, so this has to replace the entry rather than write
    // through it.
    director().loadIdentityMatrix(MatrixStack::ModelView);
    EXPECT_EQ(director().getMatrix(MatrixStack::ModelView), Mat4::IDENTITY);
    EXPECT_EQ(moved, original);

    director().popMatrix(MatrixStack::ModelView);
    EXPECT_EQ(director().getMatrix(MatrixStack::ModelView), Mat4::IDENTITY);
}

TEST_F(DirectorTest, SurvivesMisuse) {
    const Scene* running = &scene();
    director().runWithScene(nullptr);
    director().pushScene(nullptr);
    director().replaceScene(nullptr);
    director().popToSceneStackLevel(-1);
    director().popToSceneStackLevel(5);
    director().setScheduler(nullptr);
    director().setOpenGLView(nullptr);
    director().init();
    director().pushMatrix(static_cast<MatrixStack>(5));
    director().popMatrix(MatrixStack::ModelView);
    // A stack number out of range falls back to ModelView, whose last matrix has survived the pop
    // above.
    EXPECT_EQ(&director().getMatrix(static_cast<MatrixStack>(-1)), &director().getMatrix(MatrixStack::ModelView));

    // Runs in the middle of a frame and tries to swap the scheduler and start further frames. The
    // count below may still grow by one only.
    const auto meddle = [this](float) {
        director().setScheduler(makeRef<Scheduler>());
        step();
        director().drawScene();
    };
    scheduler().schedulePerFrame(meddle, this, 0, false);
    const unsigned frames = director().getTotalFrames();
    step();
    EXPECT_EQ(director().getTotalFrames(), frames + 1);
    EXPECT_EQ(&scene(), running);

    director().popScene();
    director().popScene();
    director().replaceScene(Scene::create());
}

TEST_F(DirectorTest, TheShutdownStopsThreadsFirstAndLeavesNoDirector) {
    director().replaceScene(named("a"));
    RefPtr<Node> survivor = LayerColor::create(Color4B::RED);
    frame();
    director().addHook(Director::Hook::Shutdown, this,
                       [this] { heard.add(director().getTextureCache() ? "shutdown" : "too-late"); });
    // Added after the shutdown hook but run before it: the kind of hook sets the order, not the
    // order of adding.
    director().addHook(Director::Hook::StopThreads, this, [this] { heard.add("threads"); });
    director().end();
    EXPECT_EQ(frame(), "threads -a ~a shutdown");
    // Releasing a node after the end must not bring a new director into being.
    survivor.reset();
    EXPECT_EQ(Director::getExistingInstance(), nullptr);
}

}  // namespace
}  // namespace engine::test
