/*
 * Checks fitted boxes, box overlap and ray hits on cubes that `placed` turns and moves. Distances
 * lie just to either side of the exact limits.
 */
#include <gtest/gtest.h>

#include "engine/3d/volumes/Ray.h"

namespace engine::test {
namespace {

const AABB kCube({-1, -1, -1}, {1, 1, 1});

// The centre is set after the turn, so the angles do not affect where the box ends up.
OBB placed(const AABB& box, const Vec3& center, float aboutY, float aboutZ) {
    Mat4 matrix;
    Mat4::createRotationY(aboutY, &matrix);
    matrix.rotateZ(aboutZ);
    OBB result(box);
    result.transform(matrix);
    result.center = center;
    return result;
}

TEST(VolumesTest, AFittedBoxFindsTheBoxThatItsPointsCameFrom) {
    const BoxCorners points = placed(AABB({-1, -2, -4}, {1, 2, 4}), {5, 6, 7}, 0.4f, 0.3f).getCorners();
    const OBB fitted(points.data(), 8);
    EXPECT_LT((fitted.center - Vec3(5, 6, 7)).length(), 1e-3);
    EXPECT_LT((fitted.extents - Vec3(1, 2, 4)).length(), 1e-3);
    EXPECT_EQ(OBB(points.data(), 0).center, points[0]);
}

TEST(VolumesTest, BoxesIntersectUnlessSomeAxisSeparatesThem) {
    const OBB cube(kCube);
    // Touching counts: both faces lie at x 1.
    EXPECT_TRUE(cube.intersects(placed(kCube, {2, 0, 0}, 0, 0)));
    EXPECT_FALSE(cube.intersects(placed(kCube, {2.3f, 0, 0}, 0, 0)));
    // Turned by 45 degrees, the cube reaches out 1.414 instead of 1, to 2.3 - 1.414 = 0.886.
    EXPECT_TRUE(cube.intersects(placed(kCube, {2.3f, 0, 0}, 0, kPi / 4)));
    // Edge across edge: no face separates these.
    const OBB diamond = placed(kCube, {}, 0, kPi / 4);
    // Each edge reaches 1.414, so the limit is 2.828.
    EXPECT_TRUE(diamond.intersects(placed(kCube, {2.8f, 0, 0}, kPi / 4, 0)));
    EXPECT_FALSE(diamond.intersects(placed(kCube, {2.9f, 0, 0}, kPi / 4, 0)));
}

TEST(VolumesTest, ARayHitsOnlyByEnteringThroughAFace) {
    EXPECT_TRUE(Ray({0, 0, -9}, {0, 0, 5}).intersects(kCube));
    EXPECT_TRUE(Ray({0, 9, 0}, {0, -1, 0}).intersects(kCube));
    // Starting inside is no hit, nor is sliding along the face at x 1.
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 1}).intersects(kCube));
    EXPECT_FALSE(Ray({1, 0, -9}, {0, 0, 1}).intersects(kCube));
    EXPECT_FALSE(Ray({0, 0, -9}, {0, 0, -1}).intersects(kCube));
    EXPECT_TRUE(Ray({6.3f, 0, -9}, {0, 0, 1}).intersects(placed(kCube, {5, 0, 0}, 0, kPi / 4)));
}

}  // namespace
}  // namespace engine::test
