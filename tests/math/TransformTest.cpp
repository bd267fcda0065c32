/*
 * Checks matrices, quaternions and affine transforms against each other and against values worked
 * out by hand. Small helpers build a quaternion from an axis and an angle and turn it into a
 * matrix, so that rotations are compared as matrices. Comparisons are exact where the arithmetic
 * is, and use a small tolerance elsewhere.
 */
#include <gmock/gmock.h>

#include "engine/math/AffineTransform.h"

namespace engine {
namespace {

void expectNear(const Mat4& actual, const Mat4& expected) {
    EXPECT_THAT(actual.m, testing::Pointwise(testing::FloatNear(1e-5f), expected.m));
}

Quaternion turnAbout(const Vec3& axis, float radians) {
    // A unit quaternion turns by twice the angle it holds, hence the halves.
    const Vec3 v = axis.getNormalized() * std::sin(radians / 2);
    return {v.x, v.y, v.z, std::cos(radians / 2)};
}

Mat4 matrixOf(const Quaternion& rotation) {
    Mat4 matrix;
    matrix.rotate(rotation);
    return matrix;
}

// Written row by row, without zeros or symmetry, so that mixed-up rows and columns show.
const Mat4 kDense(2, 3, 1, 5, 1, -1, 4, 2, 3, 1, 2, -2, 1, 2, -1, 3);

TEST(Mat4Test, TheLastOfAChainActsFirst) {
    Mat4 m;
    m.translate(1, 2, 3);
    m.scale({2, 2, 2});
    m.translate(1, 0, 0);
    Vec3 point(0, 1, 1);
    Vec3 direction = point;
    m.transformPoint(&point);
    m.transformVector(&direction);
    // The point moves to (1, 1, 1), doubles to (2, 2, 2) and then shifts to (3, 4, 5). The
    // direction ignores both shifts.
    EXPECT_EQ(point, Vec3(3, 4, 5));
    EXPECT_EQ(direction, Vec3(0, 2, 2));
}

TEST(Mat4Test, AProductMayOverwriteItsFactors) {
    Mat4 m = kDense;
    Mat4::multiply(m, m, &m);
    EXPECT_EQ(m, kDense * kDense);
    // Storage runs column by column, so index 4 is the first row times the second column: 2*3 +
    // 3*(-1) + 1*1 + 5*2 = 14.
    EXPECT_EQ(m.m[4], 14);
}

TEST(Mat4Test, InvertsUnlessSingular) {
    expectNear(kDense * kDense.getInversed(), Mat4::IDENTITY);

    Mat4 flat = kDense;
    // A zero scale on one axis makes the matrix singular; the failed inversion must then leave it
    // as it was.
    flat.scale({1, 0, 1});
    const Mat4 before = flat;
    EXPECT_FALSE(flat.inverse());
    EXPECT_EQ(flat, before);
}

TEST(Mat4Test, AxisRotationsAgreeWithQuaternions) {
    Mat4 m;
    Mat4::createRotationX(1, &m);
    expectNear(m, matrixOf(turnAbout({1, 0, 0}, 1)));
    Mat4::createRotationY(1, &m);
    expectNear(m, matrixOf(turnAbout({0, 1, 0}, 1)));
    Mat4::createRotationZ(kHalfPi, &m);
    expectNear(m, matrixOf(turnAbout({0, 0, 1}, kHalfPi)));
    EXPECT_LT(PointApplyTransform({1, 0}, m).distance({0, 1}), 1e-6f);
}

TEST(Mat4Test, DecomposesWhicheverComponentOfTheRotationIsLargest) {
    // A half turn has w = cos(90 degrees) = 0, so the last three make x, y and z the largest
    // component in turn; in the first it is w.
    for (const Quaternion& turn :
         {turnAbout({1, 2, 3}, 1), turnAbout({3, 1, 0}, kPi), turnAbout({0, 3, 1}, kPi), turnAbout({1, 0, 3}, kPi)}) {
        Mat4 m;
        m.translate(5, 6, 7);
        m.rotate(turn);
        m.scale({2, 3, -4});
        Vec3 scale;
        Quaternion rotation;
        Vec3 translation;
        ASSERT_TRUE(m.decompose(&scale, &rotation, &translation));
        EXPECT_LT((scale - Vec3(2, 3, -4)).length(), 1e-5f);
        EXPECT_EQ(translation, Vec3(5, 6, 7));
        // Compared as matrices because a quaternion and its negative are the same rotation.
        expectNear(matrixOf(rotation), matrixOf(turn));
    }
    Mat4 collapsed;
    collapsed.scale(Vec3::ZERO);
    Quaternion untouched;
    EXPECT_FALSE(collapsed.getRotation(&untouched));
}

TEST(Mat4Test, BuildsProjectionsAndViews) {
    Mat4 m;
    Mat4::createPerspective(60, 2, 1, 3, &m);
    // With 60 degrees the height factor is 1/tan(30) = 1.732, halved for the width by the aspect
    // of 2. Depths 1 to 3 give -(3 + 1)/(3 - 1) = -2 and -2*3*1/(3 - 1) = -3.
    const Mat4 perspective(0.8660254f, 0, 0, 0, 0, 1.7320508f, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0);
    expectNear(m, perspective);
    Mat4::createPerspective(0, 1, 1, 3, &m);
    // Angles of 0 and 180 degrees have no usable tangent, so both calls must leave the earlier
    // result in place.
    Mat4::createPerspective(180, 1, 1, 3, &m);
    expectNear(m, perspective);

    Mat4::createOrthographicOffCenter(10, 14, 0, 8, 1, 3, &m);
    EXPECT_EQ(m * Vec4(14, 0, -3, 1), Vec4(1, -1, 1, 1));

    Mat4::createLookAt({5, 0, 0}, Vec3::ZERO, {0, 2, 0}, &m);
    // The eye looks along -x, so -z is to its right and the origin is 5 ahead. The up vector has
    // length 2 and must be normalized, or the 2 here would double.
    EXPECT_EQ(m * Vec4(0, 2, -1, 1), Vec4(1, 2, -5, 1));
}

TEST(QuaternionTest, SlerpFollowsTheShorterArc) {
    const Vec3 axis(1, 2, 2);
    for (const float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f}) {
        Quaternion q;
        Quaternion::slerp(Quaternion::identity(), turnAbout(axis, kHalfPi), t, &q);
        expectNear(matrixOf(q), matrixOf(turnAbout(axis, t * kHalfPi)));
        Quaternion::slerp(Quaternion::identity(), turnAbout(axis, 3 * kHalfPi), t, &q);
        // Three quarter turns one way equal one quarter turn the other way, hence the minus.
        expectNear(matrixOf(q), matrixOf(turnAbout(axis, -t * kHalfPi)));
    }
}

TEST(AffineTransformTest, ConcatenatesInvertsAndBoundsLikeItsMatrix) {
    const AffineTransform shiftThenTurn =
        AffineTransformConcat(AffineTransformTranslate({}, 10, 0), AffineTransformRotate({}, kHalfPi));
    EXPECT_LT(PointApplyAffineTransform({0, 0}, shiftThenTurn).distance({0, 10}), 1e-5f);

    const AffineTransform t{0, 2, -1, 1, 5, 6};
    Mat4 m;
    AffineTransformToMat4(t, &m);
    // Here x' = 5 - y and y' = 2x + y + 6, so a 2 by 3 rectangle covers x from 2 to 5 and y from 6
    // to 13.
    EXPECT_EQ(RectApplyAffineTransform({0, 0, 2, 3}, t), Rect(2, 6, 3, 7));
    EXPECT_EQ(RectApplyTransform({0, 0, 2, 3}, m), Rect(2, 6, 3, 7));

    AffineTransform inverse;
    Mat4ToAffineTransform(m.getInversed(), &inverse);
    // The determinant is 2, so the inverse has exact binary fractions and both routes can be
    // compared for equality.
    EXPECT_EQ(AffineTransformInvert(t), inverse);
}

}  // namespace
}  // namespace engine
