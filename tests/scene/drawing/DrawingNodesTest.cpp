/*
 * Draws shapes, a progress timer and a motion streak into a 64 by 64 view, then checks colours,
 * covered areas and bounds in the frame, along with the counts of what was submitted. The fixture
 * adds each node to the scene, and the tests set it up, draw a frame and read the result. Counts
 * belong to the frame just drawn, so they are read before the next one.
 */
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/drawing/DrawNode.h"
#include "engine/scene/drawing/MotionStreak.h"
#include "engine/scene/drawing/ProgressTimer.h"
#include "engine/scene/sprites/Sprite.h"
#include "tests/renderer/RenderingTest.h"

namespace engine::test {
namespace {

class DrawingNodesTest : public RenderingTest {
protected:
    // The scene takes ownership, so the reference is good only while the node stays there.
    template <class T>
    T& shown(T* node) {
        scene().addChild(node);
        return *node;
    }

    /// Covers the view with a sprite whose left half is red and whose right half is green.
    ProgressTimer& shownTimer() {
        // Two texels scaled by 32 and 64 fill the 64 by 64 view around its centre, with the
        // colours meeting at x 32. Sampling without smoothing keeps that border sharp; a blended
        // one would spoil the exact pixel counts.
        const Color4B halves[] = {Color4B::RED, Color4B::GREEN};
        const auto texture = makeRef<Texture2D>();
        texture->initWithData(halves, sizeof halves, PixelFormat::RGBA8888, 2, 1);
        texture->setAliasTexParameters();
        ProgressTimer& timer = shown(ProgressTimer::create(Sprite::createWithTexture(texture)));
        timer.setScale(32, 64);
        timer.setPosition(32, 32);
        return timer;
    }
};

// Expected areas come from geometry. The segment is 30 long with radius 15, so it covers 30 * 30
// plus a circle of pi * 225. The four corners given to drawRect are expected to hold an ellipse,
// pi * 30 * 20. A border of 8 widens the square from 20 to 36 a side, and a border without colour
// adds neither area nor vertices.
TEST_F(DrawingNodesTest, FilledShapesCoverTheirArea) {
    static constexpr Vec2 kSquare[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    static constexpr Color4F kRed = Color4F::RED;
    static constexpr Color4F kReds[] = {kRed, kRed, kRed, kRed};
    const struct {
        void (*draw)(DrawNode&);
        float area;
        // Three per triangle: the circle of 60 segments is a fan of 58 triangles, hence 174. The
        // bordered square has 2 triangles for the fill and 2 for each of 4 edges, hence 30.
        int vertices;
    } cases[] = {
        {[](auto& n) {
             n.drawSolidRect({10, 10}, {30, 20}, kRed);
         },
         200, 6},
        {[](auto& n) {
             n.drawTriangle({0, 0}, {40, 0}, {0, 60}, kRed);
         },
         1200, 3},
        {[](auto& n) {
             n.drawDot({32, 32}, 30, kRed);
         },
         kPi * 900, 6},
        {[](auto& n) {
             n.drawRect({0, 0}, {0, 40}, {60, 40}, {60, 0}, kRed);
         },
         kPi * 600, 6},
        {[](auto& n) {
             n.drawSegment({20, 20}, {44, 38}, 15, kRed);
         },
         900 + kPi * 225, 18},
        {[](auto& n) {
             n.drawSolidCircle({32, 32}, 20, 0, 60, 1.5f, 1, kRed);
         },
         kPi * 600, 174},
        {[](auto& n) { n.drawPolygon(kSquare, 4, kRed, 8, kRed); }, 36 * 36, 30},
        {[](auto& n) { n.drawPolygon(kSquare, 4, kRed, 8, Color4F()); }, 400, 6},
        {[](auto& n) {
             n.drawConvexPolygon(kSquare, 4, {20, 20}, kRed, kReds, kRed, 0);
         },
         400, 12},
    };
    DrawNode& node = shown(DrawNode::create());
    for (const auto& test : cases) {
        // The node is reused, and shapes left from the last case would add to both area and
        // vertices.
        node.clear();
        test.draw(node);
        // The wide colour tolerance counts edge pixels that are about half covered, and 8 percent
        // allows for the rest of the rounding.
        EXPECT_NEAR(drawFrame().count(Color4B::RED, 128), test.area, test.area * 0.08) << "case " << &test - cases;
        EXPECT_EQ(counts(), Counts(1, test.vertices)) << "case " << &test - cases;
    }
}

TEST_F(DrawingNodesTest, PointsAndLinesBlendByTheNodesOwnFunction) {
    DrawNode& ground = shown(DrawNode::create());
    ground.setBlendFunc(BlendFunc::DISABLE);
    ground.drawSolidRect({0, 0}, {64, 64}, Color4F::BLUE);
    DrawNode& node = shown(DrawNode::create());
    node.setPosition(0, 10);
    node.drawPoint({10, 10}, 8, Color4F::GREEN);
    node.drawPoint({20, 10}, 4.9f, Color4F(1, 0, 0, 0.5f));
    node.drawLine({0, 30}, {64, 30}, Color4F(0, 1, 0, 0.5f));

    const Frame frame = drawFrame();
    // Half of red over blue leaves 128 of red and 127 of blue, so the alpha was applied once. The
    // line gives the same mix in green, two rows over all 64 columns.
    EXPECT_EQ(frame.count(Color4B(128, 0, 127, 255), 2), 2 * 16);
    EXPECT_EQ(frame.count(Color4B(0, 127, 128, 255), 2), 2 * 64);
    // The line is at y 30 in a node at y 10, so it must show at y 40.
    EXPECT_NE(frame.at(5, 40), Color4B::BLUE);
}

TEST_F(DrawingNodesTest, OutlinesHaveTheirSegmentsAndImproperShapesNone) {
    const Vec2 points[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    const Color4F color = Color4F::WHITE;
    DrawNode& node = shown(DrawNode::create());
    node.drawPoly(points, 0, false, color);
    node.drawPoly(nullptr, 3, true, color);
    node.drawPolygon(points, 1, color, 1, color);
    node.drawSolidPoly(points, 2, color);
    node.drawCircle({}, 5, 0, 0, true, color);
    // The largest unsigned count, where adding even one would wrap to zero.
    node.drawSolidCircle({}, 5, 0, ~0u, color);
    node.drawCubicBezier({}, {}, {}, {}, 0, color);
    node.drawCatmullRom(nullptr, 5, color);
    step();
    EXPECT_EQ(counts(), Counts(0, 0));

    node.drawPoly(points, 4, true, color);
    node.drawPoly(points, 4, false, color);
    node.drawCircle({32, 32}, 5, 0, 10, true, color);
    step();
    // Two vertices per line: 4 lines for the closed square, 3 for the open one, and 12 for the
    // circle, ten along the rim and two between rim and centre.
    EXPECT_EQ(counts(), Counts(1, 8 + 6 + 24));
}

TEST_F(DrawingNodesTest, ARadialTimerSweepsFromTwelveOClock) {
    ProgressTimer& timer = shownTimer();
    drawFrame();
    EXPECT_EQ(counts(), Counts(0, 0));

    for (const float percentage : {5.0f, 12.5f, 25.0f, 40.0f, 50.0f, 70.0f, 95.0f, 150.0f}) {
        timer.setPercentage(percentage);
        for (const bool reverse : {false, true}) {
            timer.setReverseDirection(reverse);
            const Frame frame = drawFrame();
            for (int hour = 0; hour < 12; ++hour) {
                // The quarter hour keeps the spots off the edges of the sweep. At 40 percent, hour
                // 4 lies at 35.4 and is swept while hour 5 at 43.75 is not; in reverse, hour 7
                // counts as 39.6 and is swept.
                const float share = (hour + 0.25f) / 12;
                const Vec2 spot = Vec2(32, 32) + Vec2(std::sin(2 * kPi * share), std::cos(2 * kPi * share)) * 30;
                const bool swept = (reverse ? 1 - share : share) * 100 < percentage;
                const Color4B expected = !swept ? Color4B::BLACK : spot.x < 32 ? Color4B::RED : Color4B::GREEN;
                EXPECT_EQ(frame.at(spot.x, spot.y), expected) << percentage << " " << reverse << " " << hour;
            }
        }
    }
    // The last value set was 150, so the percentage is held to 100.
    EXPECT_EQ(timer.getPercentage(), 100);
    // NaN compares false with every number, so it needs care of its own beyond a range check. It
    // must leave nothing drawn, although the timer was full before.
    timer.setPercentage(NAN);
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

TEST_F(DrawingNodesTest, ABarGrowsFromItsMidpointAndSurvivesAChangeOfKind) {
    ProgressTimer& timer = shownTimer();
    timer.setPercentage(50);
    timer.setType(ProgressTimer::Type::Bar);
    // By default the bar grows from the middle in both directions: half of 64 is 32 a side,
    // starting at 16.
    EXPECT_EQ(drawFrame().drawnBounds(), Rect(16, 16, 32, 32));

    // The midpoint is held to the range from 0, so the bar starts at the left edge and grows in
    // width only. At 75 percent it is 48 columns wide, 32 red and 16 green.
    timer.setMidpoint(Vec2(-3, 0));
    timer.setBarChangeRate(Vec2(1, 0));
    timer.setPercentage(75);
    const Frame frame = drawFrame();
    EXPECT_EQ(frame.count(Color4B::RED), 32 * 64);
    EXPECT_EQ(frame.count(Color4B::GREEN), 16 * 64);

    timer.setReverseProgress(true);
    // The tint multiplies the colours, which turns the red half black and leaves only the 16 green
    // columns to match.
    timer.setColor(Color3B(0, 100, 0));
    EXPECT_EQ(drawFrame().count(Color4B(0, 100, 0, 255), 1), 16 * 64);

    // Without a sprite there is nothing to colour or draw, and the opacity calls must cope with
    // that.
    timer.setSprite(nullptr);
    timer.setOpacity(timer.getOpacity());
    EXPECT_EQ(drawFrame().drawnBounds(), Rect());
}

TEST_F(DrawingNodesTest, AStreakTrailsItsHeadAndFades) {
    // A fade time of zero is refused, and no streak is made.
    EXPECT_EQ(MotionStreak::create(0, 1, 8, Color3B::RED, white.get()), nullptr);
    for (const bool fast : {true, false}) {
        MotionStreak& streak = shown(MotionStreak::create(1, 3, 8, Color3B::RED, white.get()));
        streak.setFastMode(fast);
        step();
        // Three points remain, two vertices each. Each loses an eighth of its strength per step
        // over the one second of fading.
        for (const float x : {10, 30, 31, 50}) {  // The third is too near to count.
            streak.setPosition(Vec2(x, 20));
            step(0.125f);
        }
        const Frame frame = drawFrame(0.125f);
        EXPECT_EQ(frame.drawnBounds(), Rect(10, 16, 40, 8));
        EXPECT_EQ(counts(), Counts(1, 6));
        // The first point is four steps old, so half of 255 is left. At x 49 the value lies
        // between 0.625 at x 30 and 0.875 at the head, about 0.87 or 222.
        EXPECT_NEAR(frame.at(10, 20).r, 128, 3);
        EXPECT_NEAR(frame.at(49, 20).r, 222, 3);

        streak.tintWithColor(Color3B::GREEN);
        const Frame later = drawFrame(0.5f);
        // Half a second later the first point has faded out and the trail begins at x 30, so x 20
        // is empty. Near the head 0.37 remains, about 94.
        EXPECT_EQ(later.at(20, 20), Color4B::BLACK);
        EXPECT_NEAR(later.at(49, 20).g, 94, 3);

        float x = 0;
        float y = 0;
        streak.getPosition(&x, &y);
        EXPECT_EQ(Vec2(x, y), Vec2(50, 20));
        streak.reset();
        EXPECT_EQ(drawFrame().drawnBounds(), Rect());
        // The next round checks the bounds of the whole frame, so this streak must not stay in it.
        streak.removeFromParent();
    }
}

}  // namespace
}  // namespace engine::test
