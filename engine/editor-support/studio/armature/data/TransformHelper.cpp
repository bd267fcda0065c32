/*
 * Converts poses to affine matrices and back, where skewX turns the vertical axis and skewY the
 * horizontal one. transformFromParent uses both directions: two poses become matrices, the
 * parent's is inverted, and the product is taken apart into the pose again.
 */
#include "engine/editor-support/studio/armature/data/TransformHelper.h"

#include <cmath>

#include "engine/math/Scalar.h"

namespace studio::TransformHelper {

using namespace engine;

void nodeToMatrix(const Pose& node, AffineTransform& matrix) {
    const double sinX = std::sin(double{node.skewX});
    const double cosX = std::cos(double{node.skewX});
    // A plain rotation has skewY equal to -skewX, so its sine and cosine follow from those of
    // skewX without more calls.
    double sinY = -sinX;
    double cosY = cosX;
    if (node.skewX != -node.skewY) {  // Most bones only turn.
        sinY = std::sin(double{node.skewY});
        cosY = std::cos(double{node.skewY});
    }
    matrix = {static_cast<float>(node.scaleX * cosY),
              static_cast<float>(node.scaleX * sinY),
              static_cast<float>(node.scaleY * sinX),
              static_cast<float>(node.scaleY * cosX),
              node.x,
              node.y};
}

void nodeToMatrix(const Pose& node, Mat4& matrix) {
    AffineTransform affine;
    nodeToMatrix(node, affine);
    AffineTransformToMat4(affine, &matrix);
}

void matrixToNode(const AffineTransform& matrix, Pose& node) {
    const Vec2 origin(matrix.tx, matrix.ty);
    const Vec2 up = PointApplyAffineTransform({0, 1}, matrix) - origin;
    const Vec2 right = PointApplyAffineTransform({1, 0}, matrix) - origin;
    // The vertical axis maps to scaleY * (sin skewX, cos skewX), so its angle from the x axis is a
    // quarter turn less skewX.
    node.skewX = kHalfPi - std::atan2(up.y, up.x);
    node.skewY = std::atan2(right.y, right.x);
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = origin.x;
    node.y = origin.y;
}

void matrixToNode(const Mat4& matrix, Pose& node) {
    AffineTransform affine;
    Mat4ToAffineTransform(matrix, &affine);
    matrixToNode(affine, node);
}

void transformFromParent(Pose& node, const Pose& parent) {
    AffineTransform own;
    AffineTransform outer;
    nodeToMatrix(node, own);
    nodeToMatrix(parent, outer);
    const AffineTransform m = AffineTransformConcat(own, AffineTransformInvert(outer));
    // One NaN or infinity spoils the whole sum, so a single test covers all six numbers.
    if (std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) matrixToNode(m, node);
}

}  // namespace studio::TransformHelper
