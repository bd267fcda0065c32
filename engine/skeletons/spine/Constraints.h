#pragma once

#include <vector>

#include "engine/skeletons/spine/Skeleton.h"

/// The constraints move the bones they name and leave their world transforms computed; the skeleton then computes
/// the bones below them again.
namespace spine {

/// Turns one bone, or a bone and its child, so that the end reaches the target.
void solveIk(Skeleton& skeleton, const IkConstraintData& data, const SkeletonPose::Ik& pose);
/// Moves bones toward their target's rotation, position, scale and shear, each by its own mix.
void applyTransformConstraint(Skeleton& skeleton, const TransformConstraintData& data, const TransformMixes& mixes);
/// Memory that path constraints keep between frames.
struct PathScratch {
    std::vector<float> vertices;
    std::vector<engine::Vec2> points;  ///< Four control points for each curve.
    std::vector<float> ends;           ///< The length at which each curve ends.
};

/// Places bones along the path that the target slot shows.
void applyPathConstraint(Skeleton& skeleton, const PathConstraintData& data, const SkeletonPose::Path& pose,
                         PathScratch& scratch);

}  // namespace spine
