/*
 * Pins down the edge cases of vectors, rectangles, colours, text parsing and line strips: zero
 * lengths, touching edges, values out of range and malformed input.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/GeometryText.h"
#include "engine/math/LineStrip.h"
#include "engine/math/Rect.h"

namespace engine {
namespace {

TEST(Vec2Test, NormalizingLeavesAVectorWithoutDirectionAlone) {
    EXPECT_EQ(Vec2().getNormalized(), Vec2::ZERO);
    EXPECT_TRUE(Vec2(3, 4).getNormalized().equals({0.6f, 0.8f}));
    EXPECT_TRUE(Vec2(0, FLT_EPSILON).getNormalized().equals({0, 1}));
}

TEST(Vec2Test, EqualsIsStrictAboutTheEpsilon) {
    EXPECT_TRUE(Vec2().equals({FLT_EPSILON / 2, 0}));
    EXPECT_FALSE(Vec2().equals({0, -FLT_EPSILON}));
    EXPECT_FALSE(Vec2().equals({NAN, 0}));
}

TEST(Vec2Test, LinesCrossUnlessParallelOrDegenerate) {
    float s = 0;
    float t = 0;
    // The lines meet at (1, 0): a quarter of the way along the first, and three quarters along the
    // second, which climbs from -3 to 1.
    ASSERT_TRUE(Vec2::isLineIntersect({0, 0}, {4, 0}, {1, -3}, {1, 1}, &s, &t));
    EXPECT_EQ(s, 0.25f);
    EXPECT_EQ(t, 0.75f);
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {4, 0}, {0, 1}, {2, 1}));
    EXPECT_FALSE(Vec2::isLineIntersect({1, 1}, {1, 1}, {0, 1}, {2, 5}));
}

TEST(RectTest, EdgesCountAndEmptyRectanglesJoinAUnion) {
    const Rect square(0, 0, 10, 10);
    EXPECT_TRUE(square.containsPoint({10, 0}));
    EXPECT_TRUE(square.intersectsRect({10, 10, 5, 5}));
    EXPECT_FALSE(square.intersectsRect({10.001f, 0, 5, 5}));

    Rect both;
    // The empty rectangle is not skipped: its corner at the origin counts, so the union reaches
    // from 0 to 15.
    both.unionWithRect({10, 10, 5, 5});
    EXPECT_EQ(both, Rect(0, 0, 15, 15));
}

TEST(ColorTest, FloatChannelsTruncateAndWrap) {
    EXPECT_EQ(Color4B(Color4F::ORANGE), Color4B::ORANGE);
    // 2 * 255 = 510 wraps to 254 and -255 wraps to 1; NaN and values too large to convert give 0.
    EXPECT_EQ(Color4B(Color4F(2, -1, NAN, 1e30f)), Color4B(254, 1, 0, 0));
}

TEST(GeometryTextTest, ReadsTheBraceForms) {
    EXPECT_EQ(PointFromString("{ 1.123456789 , -2 }"), Vec2(1.1234567f, -2));
    // An unreadable number zeroes its own part, whereas a missing one, as in "{,4}" below, zeroes
    // the whole result.
    EXPECT_EQ(SizeFromString("{1.23456789e2,x}"), Size(123.45678f, 0));
    EXPECT_EQ(RectFromString("{{10,20}, {30,40}}"), Rect(10, 20, 30, 40));
}

TEST(GeometryTextTest, MalformedTextGivesZero) {
    for (const char* text : {"", "3,4", "{3}", "{3,4,5}", "{,4}", "{3,}", "}3,4{", "{{3,4}", "3,4}"}) {
        EXPECT_EQ(PointFromString(text), Vec2::ZERO) << text;
    }
    for (const char* text : {"", "{{1.5,2},{3,4}", "{{10,20},30,40}", "{{1,2}{3,4}}", "{{1,2},{3}}", "}}}{"}) {
        EXPECT_EQ(RectFromString(text), Rect::ZERO) << text;
    }
}

TEST(LineStripTest, KeepsEachSideOfTheStripOnItsSideOfTheLine) {
    const Vec2 points[] = {{0, 0}, {10, 0}, {20, 0}, {20, 10}};
    const float mitre = std::sqrt(0.5f);
    // Two vertices for each point, half the width of 2 to either side. At the corner they lie on
    // the bisector, still 1 away and not lengthened to the square root of 2, so each offset is
    // 0.707.
    const Vec2 expected[] = {{0, -1},  {0, 1},  {10, -1}, {10, 1}, {20 + mitre, -mitre}, {20 - mitre, mitre},
                             {21, 10}, {19, 10}};
    Vec2 strip[8];
    ccVertexLineToPolygon(points, 2, strip, 0, 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(strip[i].distance(expected[i]), 1e-5f) << i;
}

}  // namespace
}  // namespace engine
