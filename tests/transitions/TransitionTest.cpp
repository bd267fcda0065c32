/*
 * Plays scene transitions through a director and checks the pixels shown on the way, the order of
 * the scenes' lifecycle events and the state left once the incoming scene has taken over. The
 * fixture begins with the red scene running. A test requests a switch, steps frames until it takes
 * effect, then compares the collected transcript and the drawn frame. Reading the transcript
 * empties it, so the place of each read decides which events the next comparison covers. One table
 * of effects feeds two parameterised tests; the tests after them cover interruptions, refusals and
 * failures.
 */
#include <cmath>
#include <sstream>

#include "engine/events/EventDispatcher.h"
#include "engine/main-loop/GLView.h"
#include "engine/transitions/FadeTransitions.h"
#include "engine/transitions/FlipTransitions.h"
#include "engine/transitions/GridTransitions.h"
#include "engine/transitions/MoveTransitions.h"
#include "engine/transitions/ProgressTransitions.h"
#include "tests/scene/SceneTest.h"

namespace engine::test {
namespace {

const Color4B kOut = Color4B::RED;
const Color4B kIn = Color4B::BLUE;
const Color4B kNothing = Color4B::BLACK;

/// Scene "a", all red, is running.
class TransitionTest : public SceneTest {
protected:
    // Perspective matters to the flips: at 0.3 s FlipX expects nothing at x 20 but the scene at x
    // 220, and FlipXBack the reverse, whereas a flat projection would narrow both sides alike. The
    // last call discards the events of a's own arrival.
    TransitionTest() : SceneTest(Size(240, 160), Director::Projection::Perspective) {
        director().replaceScene(a);
        step();
        heard();
    }

    // The name lets the scene's events pass the filter in heard(), and the single colour lets
    // expectAtRestAndShown() judge the whole picture by counting pixels.
    Scene* filled(const std::string& name, const Color4B& color) {
        Scene* made = Scene::create();
        made->setName(name);
        made->addChild(LayerColor::create(color));
        return made;
    }

    /// The events of the named scenes since the last call.
    std::string heard() {
        std::istringstream words(script.heard.take());
        Transcript named;
        for (std::string word; words >> word;) {
            // A word is the scene's name, a colon and the event, so an unnamed scene, such as the
            // transition itself, yields a word that begins with the colon and is dropped.
            if (word[0] != ':') named.add(word);
        }
        return named.take();
    }

    /// Runs up to the frame in which the transition's actions are at their start.
    void start(Scene* transition, bool push = false) {
        push ? director().pushScene(transition) : director().replaceScene(transition);
        step();
        step();
    }

    // Checks that the hand-over is complete: the scene itself runs rather than a transition around
    // it, input is on again, no action is left on it and its colour fills all 38400 pixels. A
    // leftover scale, offset or clip would lower the count.
    void expectAtRestAndShown(Scene* expected, const Color4B& color) {
        EXPECT_EQ(&scene(), expected);
        EXPECT_TRUE(dispatcher().isEnabled());
        EXPECT_EQ(expected->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(drawFrame().count(color), 240 * 160);
    }

    // Members initialise in declaration order, so the script is installed before the three scenes
    // are created.
    ScriptDouble& script = installScript();
    RefPtr<Scene> a = filled("a", kOut);
    RefPtr<Scene> b = filled("b", kIn);
    RefPtr<Scene> c = filled("c", Color4B::GREEN);
};

using Factory = TransitionScene* (*)(float, Scene*);

// Brings differing create() signatures to the one Factory type, so that a table can hold them.
// Extra arguments become template constants: make<TransitionPageTurn, true> calls create(duration,
// scene, true).
template <class T, auto... kArguments>
TransitionScene* make(float duration, Scene* scene) {
    return T::create(duration, scene, kArguments...);
}

// One pixel expected at one moment. The samples of an effect must be in ascending time; those with
// equal times are read from the same frame.
struct Sample {
    float time;  ///< Of one second.
    int x;
    int y;
    // Alpha is not compared, because the test sets it to 255 before looking.
    Color4B color;
};

struct Effect {
    const char* name;
    Factory create;
    std::vector<Sample> samples;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Effect.
// PrintToStringParamName makes the output part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
void PrintTo(const Effect& effect, std::ostream* out) {
    *out << effect.name;
}

// Passes the colour at run time instead of as a template constant of make().
TransitionScene* fadeThroughWhite(float duration, Scene* scene) {
    return TransitionFade::create(duration, scene, Color3B::WHITE);
}

// clang-format off
const Effect kEffects[] = {
    {"RotoZoom", make<TransitionRotoZoom>, {{0.25, 170, 80, kOut}, {0.25, 190, 80, kNothing}, {0.75, 170, 80, kIn}}},
    {"JumpZoom", make<TransitionJumpZoom>, {{0.3125, 60, 150, kOut}, {0.3125, 60, 80, kNothing}, {0.75, 120, 80, kIn}}},
    {"ShrinkGrow", make<TransitionShrinkGrow>, {{0.25, 60, 80, kOut}, {0.25, 100, 80, kIn}, {0.25, 220, 80, kNothing}}},
    {"MoveInL", make<TransitionMoveInL>, {{0.25, 115, 80, kIn}, {0.25, 125, 80, kOut}}},
    {"MoveInR", make<TransitionMoveInR>, {{0.25, 115, 80, kOut}, {0.25, 125, 80, kIn}}},
    {"MoveInT", make<TransitionMoveInT>, {{0.25, 120, 75, kOut}, {0.25, 120, 85, kIn}}},
    {"MoveInB", make<TransitionMoveInB>, {{0.25, 120, 75, kIn}, {0.25, 120, 85, kOut}}},
    {"SlideInL", make<TransitionSlideInL>, {{0.25, 115, 80, kIn}, {0.25, 125, 80, kOut}}},
    {"SlideInR", make<TransitionSlideInR>, {{0.25, 115, 80, kOut}, {0.25, 125, 80, kIn}}},
    {"SlideInT", make<TransitionSlideInT>, {{0.25, 120, 75, kOut}, {0.25, 120, 85, kIn}}},
    {"SlideInB", make<TransitionSlideInB>, {{0.25, 120, 75, kIn}, {0.25, 120, 85, kOut}}},
    {"FlipX", make<TransitionFlipX>, {{0.3, 20, 80, kNothing}, {0.3, 220, 80, kOut}, {0.7, 20, 80, kIn}}},
    {"FlipXBack", make<TransitionFlipX, 0>, {{0.3, 20, 80, kOut}, {0.3, 220, 80, kNothing}, {0.7, 220, 80, kIn}}},
    {"FlipY", make<TransitionFlipY>, {{0.3, 120, 25, kNothing}, {0.3, 120, 135, kOut}, {0.7, 120, 25, kIn}}},
    {"FlipYBack", make<TransitionFlipY, 7>, {{0.3, 120, 25, kOut}, {0.3, 120, 135, kNothing}, {0.7, 120, 135, kIn}}},
    {"FlipAngular", make<TransitionFlipAngular>, {{0.3, 120, 80, kOut}, {0.3, 20, 20, kNothing}, {0.7, 120, 80, kIn}}},
    {"ZoomFlipX", make<TransitionZoomFlipX>, {{0.3, 120, 80, kOut}, {0.3, 120, 10, kNothing}, {0.7, 120, 80, kIn}}},
    {"ZoomFlipY", make<TransitionZoomFlipY>, {{0.3, 120, 80, kOut}, {0.3, 20, 80, kNothing}, {0.7, 120, 80, kIn}}},
    {"ZoomFlipAngular", make<TransitionZoomFlipAngular>, {{0.3, 120, 80, kOut}, {0.7, 120, 80, kIn}}},
    {"Fade", make<TransitionFade>, {{0.25, 9, 9, {128, 0, 0, 255}}, {0.5, 9, 9, kNothing}, {0.75, 9, 9, {0, 0, 128, 255}}}},
    {"FadeThroughWhite", fadeThroughWhite, {{0.5, 9, 9, Color4B::WHITE}}},
    {"CrossFade", make<TransitionCrossFade>, {{0.5, 9, 9, {128, 0, 128, 255}}}},
    {"TurnOffTiles", make<TransitionTurnOffTiles>, {{0.001, 120, 80, kOut}, {0.9, 125, 85, kIn}}},
    {"SplitCols", make<TransitionSplitCols>, {{0.4, 40, 20, kOut}, {0.4, 120, 20, kNothing}, {0.6, 120, 140, kIn}}},
    {"SplitRows", make<TransitionSplitRows>, {{0.4, 20, 20, kOut}, {0.4, 20, 80, kNothing}, {0.6, 220, 80, kIn}}},
    {"FadeTR", make<TransitionFadeTR>, {{0.5, 6, 6, kIn}, {0.5, 233, 153, kOut}}},
    {"FadeBL", make<TransitionFadeBL>, {{0.5, 6, 6, kOut}, {0.5, 229, 149, kIn}}},
    {"FadeUp", make<TransitionFadeUp>, {{0.5, 233, 6, kIn}, {0.5, 6, 153, kOut}}},
    {"FadeDown", make<TransitionFadeDown>, {{0.5, 233, 6, kOut}, {0.5, 6, 149, kIn}}},
    {"PageTurn", make<TransitionPageTurn, false>, {{0.3, 10, 80, kOut}, {0.3, 230, 10, kIn}}},
    {"PageTurnBack", make<TransitionPageTurn, true>, {{0.7, 10, 80, kIn}, {0.7, 230, 10, kOut}}},
    {"RadialCCW", make<TransitionProgressRadialCCW>, {{0.25, 60, 120, kIn}, {0.25, 180, 120, kOut}}},
    {"RadialCW", make<TransitionProgressRadialCW>, {{0.25, 60, 120, kOut}, {0.25, 180, 120, kIn}}},
    {"Horizontal", make<TransitionProgressHorizontal>, {{0.25, 55, 5, kIn}, {0.25, 65, 5, kOut}}},
    {"Vertical", make<TransitionProgressVertical>, {{0.25, 5, 125, kIn}, {0.25, 5, 115, kOut}}},
    {"InOut", make<TransitionProgressInOut>, {{0.25, 145, 95, kIn}, {0.25, 155, 95, kOut}}},
    {"OutIn", make<TransitionProgressOutIn>, {{0.25, 205, 135, kOut}, {0.25, 215, 135, kIn}}},
};
// clang-format on

struct EffectTest : TransitionTest, ::testing::WithParamInterface<Effect> {};

// Holds a one-second transition from a to b to a timetable: a leaves and b enters at the start,
// nothing more is heard up to 0.95 s, and the rest of the hand-over has followed by 1.1 s.
TEST_P(EffectTest, ShowsItsPicturesAndHandsOver) {
    // A weak reference does not keep the transition alive, so the last check can tell whether
    // everything else has let go of it.
    const WeakRef<Scene> transition = GetParam().create(1, b);
    start(transition);
    EXPECT_EQ(heard(), "a:leaving b:enter");
    EXPECT_FALSE(dispatcher().isEnabled());

    float now = 0;
    for (const Sample& sample : GetParam().samples) {
        // Time moves only when a sample is later than the last frame. RotoZoom's samples at 0.25,
        // 0.25 and 0.75 advance it by 0.25, then not at all, then by 0.5; the second one reads the
        // pixels already drawn.
        const Frame frame = sample.time > now ? drawFrame(sample.time - now) : readPixels();
        now = sample.time;
        Color4B seen = frame.at(sample.x, sample.y);
        seen.a = 255;
        // The tolerance of 3 absorbs rounding in blended colours. Fade at 0.25 s is half-way to
        // black, for example, so a red of 255 is expected as 128.
        EXPECT_TRUE(isNear(seen, sample.color, 3)) << "at " << now << " s, " << sample.x << ", " << sample.y;
    }
    // Stops just short of the end, where a hand-over that came too early would already be in the
    // transcript.
    step(0.95f - now);
    EXPECT_EQ(heard(), "");
    advance(0.15f);
    EXPECT_EQ(heard(), "a:exit b:entered a:cleanup");
    expectAtRestAndShown(b, kIn);
    EXPECT_EQ(transition.get(), nullptr);
}

// After 0.8 s the one-second transition is still running and the pop cuts it short, while those of
// zero and NaN seconds have finished by themselves. The transcript must be the same in all three
// cases. It has no a:cleanup, because a stays on the stack beneath b. Each pass ends with a
// running, ready for the next.
TEST_P(EffectTest, LeavesThePushedOverSceneWholeWhetherItIsCutShortOrTakesNoTime) {
    for (const float duration : {1.0f, 0.0f, NAN}) {
        const WeakRef<Scene> transition = GetParam().create(duration, b);
        start(transition, true);
        advance(0.8f, 0.2f);
        // NaN compares unequal to 1, so that transition must be gone by now, like the one of zero
        // length.
        EXPECT_EQ(transition.get() != nullptr, duration == 1);
        director().popScene();
        step();
        EXPECT_EQ(heard(), "a:leaving b:enter a:exit b:entered b:leaving b:exit b:cleanup a:enter a:entered");
        expectAtRestAndShown(a, kOut);
        EXPECT_EQ(transition.get(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Transitions, EffectTest, ::testing::ValuesIn(kEffects), ::testing::PrintToStringParamName());

// The interrupted hand-over is completed first: b gets its entered event and a its cleanup before
// b leaves in turn for c.
TEST_F(TransitionTest, ASceneThatReplacesARunningTransitionEnters) {
    start(TransitionMoveInL::create(1, b));
    heard();
    director().replaceScene(c);
    step();
    EXPECT_EQ(heard(), "a:exit b:entered a:cleanup b:leaving b:exit b:cleanup c:enter c:entered");
    expectAtRestAndShown(c, Color4B::GREEN);
}

TEST_F(TransitionTest, ASecondTransitionGoesOnFromTheIncomingSceneOfTheFirst) {
    start(TransitionFlipX::create(1, b));
    heard();
    start(TransitionMoveInL::create(1, c));
    EXPECT_EQ(heard(), "a:exit b:entered a:cleanup b:leaving c:enter");
    EXPECT_FALSE(dispatcher().isEnabled());
    // MoveInL has its edge at about x 120 after 0.25 s, as its table entry shows, so x 200 still
    // belongs to the outgoing scene, here the blue b.
    EXPECT_EQ(drawFrame(0.25f).at(200, 80), kIn);
    advance(1, 0.1f);
    EXPECT_EQ(heard(), "b:exit c:entered b:cleanup");
    expectAtRestAndShown(c, Color4B::GREEN);
}

// The unfinished fade gives up its place on the stack to b, so the pop enters b directly and does
// not resume the effect.
TEST_F(TransitionTest, ASceneThatIsPushedOverARunningTransitionPopsBackToItsIncomingScene) {
    start(TransitionFade::create(1, b));
    start(c, true);
    director().popScene();
    // The pop takes effect only in the next step, so this drops what came before and the
    // transcript below starts with c's departure.
    heard();
    step();
    EXPECT_EQ(heard(), "c:leaving c:exit c:cleanup b:enter b:entered");
    expectAtRestAndShown(b, kIn);
}

// Requests c from inside each event of a hand-over, then at zero to four frame times after the
// start of a transition without length. Wherever the request falls, c must end up running and
// neither a nor b may.
TEST_F(TransitionTest, ASwitchAskedForAtAnyMomentAroundTheHandOverWins) {
    const auto replace = [this] { director().replaceScene(c); };
    const auto expectArrival = [this] {
        advance(0.3f);
        expectAtRestAndShown(c, Color4B::GREEN);
        EXPECT_TRUE(c->isRunning());
        EXPECT_FALSE(a->isRunning() || b->isRunning());
        // Makes a the running scene again, so that the next round begins like the first.
        start(a);
    };
    for (const char* event : {"a:leaving", "b:enter", "a:exit", "b:entered", "a:cleanup"}) {
        SCOPED_TRACE(event);
        script.reactions[event] = replace;
        start(TransitionMoveInL::create(0.1f, b));
        expectArrival();
    }
    for (int frames = 0; frames < 5; ++frames) {
        SCOPED_TRACE(frames);
        start(TransitionMoveInL::create(0, b));
        advance(frames * kFrameTime);
        replace();
        expectArrival();
    }
}

TEST_F(TransitionTest, LeavesWhicheverSceneRunsWhenItStarts) {
    // The strong reference keeps the transition alive through the steps that run before it is
    // started. It is made while a runs, yet must leave c.
    const RefPtr<Scene> madeEarly = TransitionFade::create(0, b);
    start(c);
    heard();
    start(madeEarly);
    advance(0.1f);
    EXPECT_EQ(heard(), "c:leaving b:enter c:exit b:entered c:cleanup");

    // Here b is both outgoing and incoming. It has to exit and be cleaned up before it enters
    // again; in the usual order the cleanup would come last and hit the scene that had just
    // entered.
    start(TransitionFade::create(0, b));
    advance(0.1f);
    EXPECT_EQ(heard(), "b:leaving b:exit b:cleanup b:enter b:entered");
    expectAtRestAndShown(b, kIn);
}

// Ending the director completes the hand-over and then exits b. No b:leaving is expected, as no
// other scene takes over.
TEST_F(TransitionTest, BothScenesExitWhenTheDirectorEndsOnTheWay) {
    start(TransitionSplitCols::create(1, b));
    heard();
    director().end();
    step();
    EXPECT_EQ(heard(), "a:exit b:entered a:cleanup b:exit b:cleanup");
}

TEST_F(TransitionTest, TheBaseWaitsForFinishAndAWipeWithoutAPictureDoesNot) {
    TransitionScene* plain = TransitionScene::create(0, b);
    start(plain);
    advance(0.2f);
    // Ends the test if the scene has changed, since plain is a raw pointer and the calls below
    // need the transition alive.
    ASSERT_EQ(&scene(), plain);
    plain->finish();
    // A repeated call must change nothing.
    plain->finish();
    advance(0.1f);
    expectAtRestAndShown(b, kIn);

    // The transition lasts ten seconds but only 0.1 s passes, so c's arrival shows that it did not
    // wait.
    start(TransitionProgress::create(10, c));
    advance(0.1f);
    expectAtRestAndShown(c, Color4B::GREEN);

    // No texture is that large.
    view().setDesignResolutionSize(1e6f, 1e6f, ResolutionPolicy::STRETCH);
    for (const Factory create : {&make<TransitionCrossFade>, &make<TransitionProgressRadialCW>}) {
        // These scenes have no coloured layer and the design size is no longer 240 by 160, so
        // expectAtRestAndShown() would not fit.
        const RefPtr<Scene> next = Scene::create();
        start(create(10, next));
        advance(0.1f);
        EXPECT_EQ(&scene(), next);
        EXPECT_TRUE(dispatcher().isEnabled());
    }
}

TEST_F(TransitionTest, RefusesWhatCannotWork) {
    EXPECT_EQ(TransitionFade::create(1, nullptr), nullptr);
    EXPECT_EQ(TransitionFlipX::create(1, TransitionFade::create(1, b)), nullptr);

    // Added as a child instead of being run by the director, the transition must start nothing: no
    // event is heard and a keeps its full picture.
    a->addChild(TransitionFade::create(1, b));
    step();
    EXPECT_EQ(heard(), "");
    expectAtRestAndShown(a, kOut);
    a->removeAllChildren();  // The transition holds its parent.

    TransitionPageTurn* running = TransitionPageTurn::create(1, b, false);
    start(running);
    EXPECT_FALSE(running->initWithDuration(1, c, true));
}

// The white box marks the lower left corner. A picture captured upside down would show white at y
// 140 and red at y 20, so the two reads together detect it.
TEST_F(TransitionTest, PicturesAreUpright) {
    a->addChild(box(Color4B::WHITE, {0, 0, 40, 40}));
    for (const Factory create : {&make<TransitionCrossFade>, &make<TransitionProgressOutIn>, &make<TransitionFadeTR>,
                                 &make<TransitionPageTurn, false>}) {
        director().pushScene(create(1, b));
        EXPECT_EQ(drawFrame().at(20, 20), Color4B::WHITE);
        EXPECT_EQ(drawFrame().at(20, 140), kOut);
        director().popScene();
        step();
    }
}

// The hand-over does not restore the anchor that the effect gave to b, so it stays at two thirds
// of the width.
TEST_F(TransitionTest, AnchorsStayAsTheAnimationLeftThem) {
    start(TransitionShrinkGrow::create(0, b));
    advance(0.1f);
    EXPECT_EQ(b->getAnchorPoint(), Vec2(2.0f / 3, 0.5f));
}

}  // namespace
}  // namespace engine::test
