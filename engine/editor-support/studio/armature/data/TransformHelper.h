#pragma once

#include "engine/editor-support/studio/armature/data/BaseData.h"
#include "engine/math/AffineTransform.h"

/// Arithmetic on the position, skew and scale of poses; their other fields are left alone.
namespace studio::TransformHelper {

void nodeToMatrix(const Pose& node, engine::AffineTransform& matrix);
void nodeToMatrix(const Pose& node, engine::Mat4& matrix);
/// A negative scale comes back as half a turn.
void matrixToNode(const engine::AffineTransform& matrix, Pose& node);
void matrixToNode(const engine::Mat4& matrix, Pose& node);

/// Makes `node` relative to `parent`, given both in one space. A parent without an inverse leaves it as it is.
void transformFromParent(Pose& node, const Pose& parent);

/// Adds `factor` times the source field by field, the scales too.
inline void nodeConcat(Pose& target, const Pose& source, float factor = 1) {
    target.x += factor * source.x;
    target.y += factor * source.y;
    target.skewX += factor * source.skewX;
    target.skewY += factor * source.skewY;
    target.scaleX += factor * source.scaleX;
    target.scaleY += factor * source.scaleY;
}

inline void nodeSub(Pose& target, const Pose& source) {
    nodeConcat(target, source, -1);
}

}  // namespace studio::TransformHelper
