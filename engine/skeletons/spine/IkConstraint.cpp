#include <algorithm>
#include <cmath>

#include "engine/skeletons/spine/Constraints.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {
namespace {

using engine::Vec2;

constexpr float kTiny = 1e-4f;

float blendRotation(float from, float to, float mix) {
    return from + wrapDegrees(to - from) * mix;
}

void solveOne(Skeleton& skeleton, int index, Vec2 target, const IkConstraintData& data, const SkeletonPose::Ik& pose) {
    BoneLocal& local = skeleton.bone(index).applied;
    const Vec2 t = skeleton.parentWorld(index).inverseApply(target.x, target.y);
    const float dx = t.x - local.x;
    const float dy = t.y - local.y;
    float rotation = atan2Deg(dy, dx) - local.shearX;
    if (local.scaleX < 0) rotation += 180;
    const float length = skeleton.data().bones[index].length * local.scaleX;
    const float distance = std::hypot(dx, dy);
    if ((pose.compress && distance < length) || (pose.stretch && distance > length && std::abs(length) > kTiny)) {
        const float factor = (distance / length - 1) * pose.mix + 1;
        local.scaleX *= factor;
        if (data.uniform) local.scaleY *= factor;
    }
    local.rotation = blendRotation(local.rotation, rotation, pose.mix);
    skeleton.updateBone(index);
}

/// With the parent's scale uniform, the law of cosines gives the bend.
void solveTwo(Skeleton& skeleton, int parentIndex, int childIndex, Vec2 target, const SkeletonPose::Ik& pose) {
    BoneLocal& parent = skeleton.bone(parentIndex).applied;
    BoneLocal& child = skeleton.bone(childIndex).applied;
    const WorldTransform& space = skeleton.parentWorld(parentIndex);
    const Vec2 origin(parent.x, parent.y);
    const Vec2 t = space.inverseApply(target.x, target.y) - origin;
    const WorldTransform& childWorld = skeleton.bones()[childIndex].world;
    const Vec2 elbow = space.inverseApply(childWorld.x, childWorld.y) - origin;
    const float l1 = elbow.length();
    const float l2 = skeleton.data().bones[childIndex].length * std::abs(child.scaleX * parent.scaleX);
    float d = t.length();
    const float reach = l1 + l2;
    if (pose.softness > 0 && d > reach - pose.softness) {
        const float q = std::min(1.0f, (d - reach + pose.softness) / (2 * pose.softness));
        d = reach - pose.softness + pose.softness * (2 * q - q * q);
    }
    float bend = 0;
    if (l1 > kTiny && l2 > kTiny) {
        const float cosine = std::clamp((d * d - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
        bend = std::acos(cosine) / kRadians * (pose.bendPositive ? 1 : -1);
    }
    const float first = atan2Deg(t.y, t.x) - atan2Deg(l2 * sinDeg(bend), l1 + l2 * cosDeg(bend));
    const float parentRotation = first - atan2Deg(child.y, child.x);
    const float childRotation = first + bend - parentRotation - child.shearX;
    if (pose.stretch && pose.softness <= 0 && reach > kTiny && t.length() > reach) {
        const float factor = (t.length() / reach - 1) * pose.mix + 1;
        parent.scaleX *= factor;
    }
    parent.rotation = blendRotation(parent.rotation, parentRotation, pose.mix);
    child.rotation = blendRotation(child.rotation, childRotation, pose.mix);
    skeleton.updateBone(parentIndex);
    skeleton.updateBone(childIndex);
}

}  // namespace

void solveIk(Skeleton& skeleton, const IkConstraintData& data, const SkeletonPose::Ik& pose) {
    if (pose.mix == 0) return;
    const WorldTransform& target = skeleton.bones()[data.target].world;
    if (data.bones.size() == 1) {
        solveOne(skeleton, data.bones[0], {target.x, target.y}, data, pose);
    } else {
        solveTwo(skeleton, data.bones[0], data.bones[1], {target.x, target.y}, pose);
    }
}

}  // namespace spine
