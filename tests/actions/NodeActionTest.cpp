/*
 * Runs node actions against real nodes and compares the properties they change with values worked
 * out beforehand. The bulk is a table: propertyCases pairs an action with a reader function and
 * the values expected at a quarter, at the end and after the reverse, for a node in the state
 * placedNode gives it. One test walks the table for exact values, another feeds the same actions
 * wild input. The remaining tests cover actions whose result is not a plain property, such as
 * blinking, frame animation, following and callbacks. The first tick of an interval action counts
 * as time zero whatever its length, which is why many tests begin with a tick of 0.
 */
#include "engine/actions/ActionTween.h"
#include "engine/actions/Animate.h"
#include "engine/actions/AppearanceActions.h"
#include "engine/actions/CameraActions.h"
#include "engine/actions/Follow.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ProgressActions.h"
#include "engine/actions/SplineActions.h"
#include "engine/actions/TransformActions.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/scene/drawing/ProgressTimer.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/actions/ActionTest.h"

namespace engine::test {
namespace {

using Values = std::vector<float>;
using Reader = Values (*)(const Node&);

Values position(const Node& node) {
    return xy(node.getPosition());
}
// Reads both axes, since RotateTo and RotateBy can turn them by different amounts.
Values rotation(const Node& node) {
    return {node.getRotationSkewX(), node.getRotationSkewY()};
}
Values rotation3D(const Node& node) {
    return xyz(node.getRotation3D());
}
Values scale(const Node& node) {
    return {node.getScaleX(), node.getScaleY(), node.getScaleZ()};
}
Values skew(const Node& node) {
    return {node.getSkewX(), node.getSkewY()};
}
Values opacity(const Node& node) {
    return {static_cast<float>(node.getOpacity())};
}
Values color(const Node& node) {
    return xyz(Vec3(node.getColor().r, node.getColor().g, node.getColor().b));
}

// A path that starts at the origin, so the relative splines end at the node's start plus (100,
// 100).
PointArray* corner() {
    return makeAutoreleased<PointArray>(std::vector<Vec2>{{0, 0}, {100, 0}, {100, 100}});
}

// One row of the table; its expected values have as many numbers as its reader returns.
struct Case {
    ActionInterval* action;
    Reader read;
    Values atQuarter;
    Values atEnd;
    Values afterReverse;  ///< Empty when there is no reverse.
};

/// For a node as `placedNode` makes it.
std::vector<Case> propertyCases() {
    // Some rows by hand. The jump has two hops, so a quarter is the top of the first: 20 + 10 =
    // 30. The Bézier settings give the end point first, then the two control points; at 1/4, x is
    // 10 + 9 + 1 = 20 and y is 20 + 27 + 9 = 56. ScaleTo with two factors takes z to 1, so z
    // passes 2 - 1/4 = 1.75. A reversed absolute spline ends on its first point, (0, 0), not where
    // the node stood.
    return {
        {MoveBy::create(1, {40, 0}), position, {20, 20}, {50, 20}, {10, 20}},
        {MoveTo::create(1, {50, 60}), position, {20, 30}, {50, 60}, {10, 20}},
        {JumpBy::create(1, {40, 0}, 10, 2), position, {20, 30}, {50, 20}, {10, 20}},
        {JumpTo::create(1, {50, 60}, 10, 2), position, {20, 40}, {50, 60}, {}},
        {BezierBy::create(1, {{64, 0}, {0, 64}, {64, 64}}), position, {20, 56}, {74, 20}, {10, 20}},
        {BezierTo::create(1, {{74, 20}, {10, 84}, {74, 84}}), position, {20, 56}, {74, 20}, {}},
        {CardinalSplineTo::create(1, corner(), 1), position, {50, 0}, {100, 100}, {0, 0}},
        {CardinalSplineBy::create(1, corner(), 0), position, {60, 13.75f}, {110, 120}, {10, 20}},
        {CatmullRomTo::create(1, corner()), position, {50, -3.125f}, {100, 100}, {0, 0}},
        {CatmullRomBy::create(1, corner()), position, {60, 16.875f}, {110, 120}, {10, 20}},
        {RotateTo::create(1, 330), rotation, {0, 0}, {-30, -30}, {}},
        {RotateTo::create(1, 50, 730), rotation, {20, 100}, {50, 370}, {}},
        {RotateTo::create(1, Vec3(40, 80, 50)), rotation3D, {10, 20, 20}, {40, 80, 50}, {}},
        {RotateBy::create(1, 40, -40), rotation, {380, 360}, {410, 330}, {370, 370}},
        {RotateBy::create(1, Vec3(40, 80, 4)), rotation3D, {10, 20, 371}, {40, 80, 374}, {0, 0, 370}},
        {ScaleTo::create(1, 6, 10), scale, {3, 4, 1.75f}, {6, 10, 1}, {}},
        {ScaleBy::create(1, 3), scale, {3, 3, 3}, {6, 6, 6}, {2, 2, 2}},
        {SkewTo::create(1, 0, 0), skew, {15, 240}, {0, 360}, {}},
        {SkewBy::create(1, 8, -8), skew, {22, 198}, {28, 192}, {20, 200}},
        {FadeTo::create(1, 50), opacity, {162}, {50}, {}},
        {FadeIn::create(1), opacity, {213}, {255}, {200}},
        {FadeOut::create(1), opacity, {150}, {0}, {200}},
        {TintTo::create(1, 255, 0, 100), color, {67, 75, 100}, {255, 0, 100}, {}},
        {TintBy::create(1, -10, 40, 200), color, {2, 110, 150}, {251, 140, 44}, {5, 100, 100}},
    };
}

Node* placedNode() {
    Node* node = Node::create();
    node->setPosition(10, 20);
    // RotateTo counts 370 as 10 and goes the short way, so 330 is reached as -30. It takes off one
    // turn at most: 730 is 720 away, becomes 360 and ends at 370. RotateBy does not wrap and goes
    // on from 370.
    node->setRotation(370);
    node->setScale(2);
    node->setScaleZ(2);
    // SkewTo wraps the two axes differently: x starts from 200 - 180 = 20 and falls to 0, while y
    // climbs from 200 to 360.
    node->setSkewX(200);
    node->setSkewY(200);
    // Fractions are cut off: fading to 50 passes 200 - 37.5 = 162.5, read as 162.
    node->setOpacity(200);
    // TintBy wraps at 256 instead of clamping: 5 - 10 gives 251 and 100 + 200 gives 44. Its
    // reverse therefore gets back to the exact start.
    node->setColor({5, 100, 100});
    return node;
}

class NodeActionTest : public ActionTest {
protected:
    /// Frame n is n + 1 points wide, and announces n.
    static Animation* animationOf(std::initializer_list<float> delayUnits, unsigned loops) {
        const auto texture = makeRef<Texture2D>();
        // No pixels are supplied; the tests use only the size, and the width of 8 differs from
        // that of the frames.
        texture->initWithData(nullptr, 0, PixelFormat::RGBA8888, 8, 8);
        Vector<AnimationFrame*> frames;
        for (const float units : delayUnits) {
            const int n = static_cast<int>(frames.size());
            SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, n + 1, 1));
            frames.pushBack(AnimationFrame::create(frame, units, {{"n", Value(n)}}));
        }
        // One delay unit lasts 0.25 seconds, so units {1, 2, 1} make a loop of one second.
        return Animation::create(frames, 0.25f, loops);
    }

    void onFrameShown(std::function<void(int)> listener) {
        dispatcher().addCustomEventListener(Animate::kFrameDisplayedEvent, [listener](EventCustom* event) {
            listener(static_cast<Animate::DisplayedFrame*>(event->getUserData())->userInfo->at("n").asInt());
        });
    }
};

TEST_F(NodeActionTest, EachActionItsCloneAndItsReverseReachKnownValues) {
    for (const auto& [original, read, atQuarter, atEnd, afterReverse] : propertyCases()) {
        SCOPED_TRACE(typeid(*original).name());
        original->setTag(7);
        // A clone shares the settings but not the tag.
        EXPECT_EQ(original->clone()->getTag(), Action::kNoTag);
        for (ActionInterval* action : {original, original->clone()}) {
            EXPECT_TRUE(typeid(*action) == typeid(*original));
            // A new node per run, because the expected values hold only from the placed state.
            node = placedNode();
            run(action);
            tick({0, 0.25f});
            EXPECT_THAT(read(*node), near(atQuarter));
            tick({0.75f});
            EXPECT_THAT(read(*node), near(atEnd));

            ASSERT_EQ(action->reverse() == nullptr, afterReverse.empty());
            if (afterReverse.empty()) continue;
            // Runs on the same node from where the action ended, so a relative reverse must undo
            // the whole change.
            runToEnd(action->reverse());
            EXPECT_THAT(read(*node), near(afterReverse));
        }
    }
}

TEST_F(NodeActionTest, EveryActionPutsUpWithNoTargetTheWrongOneAndWildProgress) {
    // Includes degenerate settings: a negative number of blinks, a frame without delay, an empty
    // animation and splines without points.
    std::vector<Action*> actions = {Blink::create(1, -1),
                                    Show::create(),
                                    Hide::create(),
                                    ToggleVisibility::create(),
                                    RemoveSelf::create(),
                                    FlipX::create(true),
                                    FlipY::create(true),
                                    Place::create({1, 1}),
                                    Follow::create(node),
                                    Animate::create(animationOf({1, 0}, 2)),
                                    Animate::create(Animation::create()),
                                    ProgressTo::create(1, 50),
                                    ActionTween::create(1, "key", 0, 1),
                                    OrbitCamera::create(1, 1, 0, 0, 90, 0, 0),
                                    CircleBy::create(1, {0, 0}, {1, 0}, 1, true),
                                    makeAutoreleased<CardinalSplineBy>(),
                                    CatmullRomTo::create(1, PointArray::create())};
    for (const Case& propertyCase : propertyCases())
        actions.push_back(propertyCase.action);

    for (Action* action : actions) {
        // Used in four states: never started, started on null, on a plain node that may lack what
        // the action needs, and on a node that has died. Getting through without a crash is most
        // of the test.
        const auto drive = [action] {
            for (const float t : {0.5f, -3.0f, 1e30f, -INFINITY, NAN})
                action->update(t);
            action->step(1);
            action->stop();
        };
        drive();
        action->startWithTarget(nullptr);
        drive();
        action->startWithTarget(Node::create());
        drive();
        // The temporary node dies at the end of this statement, so a null target shows that the
        // action does not keep its target alive.
        action->startWithTarget(makeRef<Node>());
        EXPECT_EQ(action->getTarget(), nullptr);
        drive();
    }
}

TEST_F(NodeActionTest, PathsKeepWhatOthersAddToThem) {
    for (ActionInterval* path :
         std::initializer_list<ActionInterval*>{MoveTo::create(1, {100, 100}), CatmullRomBy::create(1, corner())}) {
        node->setPosition(Vec2::ZERO);
        run(path);
        // Both actions move the node at once. The path must add its own progress to the position
        // it finds; writing absolute positions would lose the 8 points and end at (100, 100).
        run(MoveBy::create(0.5f, {0, 8}));
        tick({0, 0.25f, 0.25f, 0.25f, 0.25f});
        EXPECT_THAT(position(*node), near({100, 108}));
    }
}

TEST_F(NodeActionTest, CircleByIgnoresWhereTheNodeStood) {
    runToEnd(CircleBy::create(1, {5, 5}, {15, 5}, kHalfPi, /*clockwise*/ false));
    EXPECT_THAT(position(*node), near({5, 15}));
    // The node now stands at (5, 15), yet the quarter circle is measured from the given start (15,
    // 5) and ends at (5, -5).
    runToEnd(CircleBy::create(1, {5, 5}, {15, 5}, kHalfPi, /*clockwise*/ true));
    EXPECT_THAT(position(*node), near({5, -5}));
}

TEST_F(NodeActionTest, BlinkHidesFirstAndRestoresWhatItFound) {
    for (const bool wasVisible : {true, false}) {
        node->setVisible(wasVisible);
        // Two blinks in one second take 0.5 each, hidden through the first half. The samples fall
        // at 0, 0.125 and so on; the one at exactly 0.25 is still hidden, so one in four is
        // visible. The ninth tick ends the action.
        run(Blink::create(1, 2));
        std::string seen;
        for (int i = 0; i < 8; ++i) {
            tick({0.125f});
            seen += node->isVisible() ? '#' : '.';
        }
        EXPECT_EQ(seen, "...#...#");
        tick({0.125f});
        EXPECT_EQ(node->isVisible(), wasVisible);
    }
}

TEST_F(NodeActionTest, TheReverseOfAFadeOutlivesItsSource) {
    node->setOpacity(90);
    auto source = makeRef<FadeOut>(1);
    // Made before the source has run, so the opacity of 90 is not known yet; it has to reach the
    // reverse later and outlast the source.
    FadeTo* back = source->reverse();
    runToEnd(source);
    source.reset();
    runToEnd(back);
    EXPECT_EQ(node->getOpacity(), 90);

    runToEnd(makeRef<FadeOut>(1)->reverse());
    EXPECT_EQ(node->getOpacity(), 255) << "the source never ran";
}

TEST_F(NodeActionTest, InstantActionsAndTheirReversesActInOneStep) {
    Sprite* sprite = Sprite::create();
    node = sprite;
    scene().addChild(sprite);
    // The reverse of Show hides and that of FlipY(false) flips, while Place reversed still places.
    for (Action* action : std::initializer_list<Action*>{Show::create()->reverse(), FlipX::create(true)->clone(),
                                                         FlipY::create(false)->reverse(),
                                                         Place::create({3, 4})->reverse(), RemoveSelf::create()}) {
        EXPECT_EQ(runToEnd(action), 1);
    }
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_TRUE(sprite->isFlippedX() && sprite->isFlippedY());
    EXPECT_EQ(sprite->getPosition(), Vec2(3, 4));
    EXPECT_EQ(sprite->getParent(), nullptr);

    // Adds 1 only when the action hands over the sprite itself as its target.
    CallFuncN* call = CallFuncN::create([&](Node* target) { calls += target == sprite; });
    runToEnd(call->reverse());
    call->setTargetCallback(sprite);
    runToEnd(call->clone());
    EXPECT_EQ(calls, 1) << "a clone with a callback object has no function";
}

TEST_F(NodeActionTest, AnimateShowsEveryFrameOfEveryLoopAndRestoresTheOriginal) {
    Animation* animation = animationOf({1, 2, 1}, 2);
    node = Sprite::createWithTexture(animation->getFrames()[0]->getSpriteFrame()->getTexture());
    std::vector<int> shown;
    onFrameShown([&](int n) { shown.push_back(n); });

    animation->setRestoreOriginalFrame(true);
    Animate* animate = run(Animate::create(animation)->clone());
    Values widths;
    // The first tick is time zero, so two loops of one second take nine ticks. The middle frame
    // lasts two of them, and the final 8 is the sprite's own texture, put back at the end.
    while (running() > 0) {
        tick({0.25f});
        widths.push_back(node->getContentSize().width);
    }
    EXPECT_THAT(widths, near({1, 2, 2, 3, 1, 2, 2, 3, 8}));

    shown.clear();
    animate->getAnimation()->setLoops(1);
    // A single step of 10 seconds passes the rest of the animation, yet the skipped frames must
    // still be announced in order.
    runToEnd(animate->reverse(), 10);
    EXPECT_THAT(shown, testing::ElementsAre(2, 1, 0));
}

TEST_F(NodeActionTest, AnimateFollowsAnAnimationThatIsReplacedWhilePlaying) {
    node = Sprite::create();
    Animate* animate = Animate::create(animationOf({1, 1}, 1));
    onFrameShown([&](int n) {
        // The swap happens inside the event, while the action is still in the middle of showing a
        // frame. After frame 3 nothing replaces the picture, so its width of 4 remains.
        if (n == 0) animate->setAnimation(animationOf({1, 1, 1, 1, 1}, 1));
        if (n == 3) animate->setAnimation(nullptr);
    });
    runToEnd(animate);
    EXPECT_EQ(node->getContentSize().width, 4);
}

TEST_F(NodeActionTest, FollowCentersANodeWithinTheWorld) {
    Node* hero = Node::create();
    hero->setPosition(100, 900);
    scene().addChild(hero);
    // Centring the hero gives (240 - 100, 160 - 900) = (140, -740). The world's edges limit this:
    // a height of 1000 allows y down to 320 - 1000 = -680. On an axis where the world is smaller
    // than the window, its middle is centred instead: 160 - 50 = 110. If it is smaller on both,
    // the node is not moved.
    const std::pair<Rect, Vec2> cases[] = {
        {Rect::ZERO, {140, -740}},          {{0, 0, 2000, 1000}, {0, -680}}, {{0, 0, 200, 2000}, {140, -740}},
        {{-500, 0, 2000, 100}, {140, 110}}, {{0, 0, 100, 100}, {7, 7}},
    };
    for (const auto& [world, expected] : cases) {
        manager->removeAllActions();
        node->setPosition(7, 7);
        run(Follow::create(hero, world)->clone());
        tick({0});
        EXPECT_THAT(position(*node), near(xy(expected)));
    }
    // Following ends by itself once the hero has left the scene.
    hero->removeFromParent();
    tick({0});
    EXPECT_EQ(running(), 0);
}

TEST_F(NodeActionTest, OrbitCameraTurnsTheNodeAboutItsAnchor) {
    node->setContentSize({100, 100});
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The point lies (50, 10) from the anchor. A third of the half turn is 60 degrees, which
    // narrows x to 50 × cos 60° = 25 and leaves y alone.
    const auto rightEdge = [&] { return xy(node->convertToWorldSpace({100, 60})); };

    OrbitCamera* orbit = run(OrbitCamera::create(3, NAN, 0, NAN, 180, 0, 0));
    tick({0, 1});
    EXPECT_THAT(rightEdge(), near({25, 10}));
    tick({2});
    EXPECT_THAT(rightEdge(), near({-50, 10}));
    runToEnd(orbit->reverse());
    EXPECT_THAT(rightEdge(), near({50, 10}));
}

TEST_F(NodeActionTest, ProgressActionsDriveATimer) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::create());
    node = timer;
    runToEnd(ProgressFromTo::create(1, 20, 90)->reverse());
    EXPECT_EQ(timer->getPercentage(), 20);
    // Starts from the 20 left by the reverse, so halfway to 100 is 60.
    run(ProgressTo::create(2, 100)->clone());
    tick({0, 1});
    EXPECT_EQ(timer->getPercentage(), 60);
}

TEST_F(NodeActionTest, ATweenHandsItsDelegateEachValue) {
    struct Dial : Node, ActionTweenDelegate {
        void updateTweenAction(float value, const std::string& key) override { values[key].push_back(value); }
        std::map<std::string, Values> values;
    };
    Dial* dial = makeAutoreleased<Dial>();
    node = dial;
    // Reversed, the tween runs from 200 down to 100; steps of half a second report the start, the
    // middle and the end.
    runToEnd(ActionTween::create(1, "heat", 100, 200)->clone()->reverse(), 0.5f);
    EXPECT_THAT(dial->values["heat"], near({200, 150, 100}));
}

}  // namespace
}  // namespace engine::test
