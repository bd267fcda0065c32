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

/// Add and subtract field by field, the scales too.
void nodeConcat(Pose& target, const Pose& source);
void nodeSub(Pose& target, const Pose& source);

}  // namespace studio::TransformHelper
