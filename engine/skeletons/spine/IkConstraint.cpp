/*
 * Turns one bone, or a parent and its child, so that the tip reaches the target bone's world
 * position, and scales them where stretch or compress allows. The target is first taken into the
 * space of the first bone's parent, in which that bone's local values are given. The solvers then
 * find full rotations, blend them in by the mix, write them to the bones' applied values and have
 * the skeleton update those bones.
 */
#include <algorithm>
#include <cmath>

#include "engine/skeletons/spine/Constraints.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {
namespace {

using engine::Vec2;

constexpr float kTiny = 1e-4f;

float blendRotation(float from, float to, float mix) {
    // Wrapping takes the shorter way round: from 170 to -170 at mix 0.5, the difference of -340
    // becomes 20 and the result is 180.
    return from + wrapDegrees(to - from) * mix;
}

void solveOne(Skeleton& skeleton, int index, Vec2 target, const IkConstraintData& data, const SkeletonPose::Ik& pose) {
    BoneLocal& local = skeleton.bone(index).applied;
    const Vec2 t = skeleton.parentWorld(index).inverseApply(target.x, target.y);
    const float dx = t.x - local.x;
    const float dy = t.y - local.y;
    float rotation = atan2Deg(dy, dx) - local.shearX;
    // A negative x scale points the bone backwards, so it needs half a turn more to face the
    // target.
    if (local.scaleX < 0) rotation += 180;
    const float length = skeleton.data().bones[index].length * std::abs(local.scaleX);
    const float distance = std::hypot(dx, dy);
    // Only stretch needs the check for a tiny length: compress already implies a length above the
    // distance, and so above zero.
    if ((pose.compress && distance < length) || (pose.stretch && distance > length && std::abs(length) > kTiny)) {
        // With length 100, distance 150 and mix 0.5, the factor is 1.25.
        const float factor = (distance / length - 1) * pose.mix + 1;
        local.scaleX *= factor;
        if (data.uniform) local.scaleY *= factor;
    }
    local.rotation = blendRotation(local.rotation, rotation, pose.mix);
    skeleton.updateBone(index);
}

/// The cosine of the child's local angle that puts its tip `distance` from the parent's origin, when the parent
/// scales its x and y axes differently and the child sits at (x, 0) on it: a quadratic in that cosine.
float nonuniformBend(float sx, float sy, float x, float length, float distance) {
    // The tip is at (sx * (x + length * u), sy * length * sin), and its squared distance set equal
    // to distance * distance gives a, b and c. With sx 2, sy 1, x 10, length 10 and a squared
    // distance of 500, they are 300, 800 and 0; the root 0 is a bend of 90 degrees, and the other,
    // about -2.67, is no cosine.
    const float a = (sx * sx - sy * sy) * length * length;
    const float b = 2 * sx * sx * x * length;
    const float c = sx * sx * x * x + sy * sy * length * length - distance * distance;
    const auto miss = [&](float u) { return std::abs((a * u + b) * u + c); };
    // Starts from the straight or the folded pose, whichever misses by less; it stands when no
    // root lies within -1 to 1.
    float best = miss(1) < miss(-1) ? 1.0f : -1.0f;
    const float linear = std::abs(b) > kTiny ? -c / b : 1;
    const auto consider = [&](float u) {
        // A root replaces a poor fit at once; between two good ones, the nearer to the root of the
        // linear part wins.
        if (u >= -1 && u <= 1 && (miss(best) > kTiny * distance || std::abs(u - linear) < std::abs(best - linear)))
            best = u;
    };
    if (std::abs(a) < kTiny) {
        consider(std::clamp(linear, -1.0f, 1.0f));
    } else if (const float discriminant = b * b - 4 * a * c; discriminant >= 0) {
        consider((-b + std::sqrt(discriminant)) / (2 * a));
        consider((-b - std::sqrt(discriminant)) / (2 * a));
    }
    return best;
}

/// The law of cosines gives the bend; a parent scaled differently along its axes bends the child's reach into an
/// ellipse, which a quadratic solves.
void solveTwo(Skeleton& skeleton, int parentIndex, int childIndex, Vec2 target, const IkConstraintData& data,
              const SkeletonPose::Ik& pose) {
    BoneLocal& parent = skeleton.bone(parentIndex).applied;
    BoneLocal& child = skeleton.bone(childIndex).applied;
    const Vec2 t = skeleton.parentWorld(parentIndex).inverseApply(target.x, target.y) - Vec2(parent.x, parent.y);
    const float sx = parent.scaleX;
    const float sy = parent.scaleY;
    const bool uniform = std::abs(std::abs(sx) - std::abs(sy)) < kTiny;
    // The quadratic holds only for a child on the parent's x axis.
    if (!uniform || pose.stretch) child.y = 0;
    const float length = skeleton.data().bones[childIndex].length * child.scaleX;
    const Vec2 elbow(sx * child.x, sy * child.y);
    const float l1 = elbow.length();
    const float l2 = std::abs(length * sx);
    const float reach = l1 + l2;
    float d = t.length();
    if (pose.softness > 0 && d > reach - pose.softness) {
        // Eases the distance near full reach: with reach 100 and softness 20, 80 stays 80, 100
        // becomes 95, and from 120 on it is 100, so the limb straightens late and without a snap.
        const float q = std::min(1.0f, (d - reach + pose.softness) / (2 * pose.softness));
        d = reach - pose.softness + pose.softness * (2 * q - q * q);
    }
    // A mirrored parent bends its child the other way round.
    const float side = (pose.bendPositive ? 1.0f : -1.0f) * (sx * sy < 0 ? -1.0f : 1.0f);
    float parentRotation = 0;
    float childRotation = 0;
    if (uniform) {
        float bend = 0;
        if (l1 > kTiny && l2 > kTiny) {
            // A bend of 0 is a straight limb: lengths 3 and 4 with distance 5 give cosine 0, a
            // bend of 90. The clamp straightens the limb for a target too far and folds it for one
            // too near.
            const float cosine = std::clamp((d * d - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
            bend = std::acos(cosine) / kRadians * side;
        }
        const float first = atan2Deg(t.y, t.x) - atan2Deg(l2 * sinDeg(bend), l1 + l2 * cosDeg(bend));
        parentRotation = first - atan2Deg(elbow.y, elbow.x);
        // The child's direction in the parent's space, taken back through the parent's signs.
        const float turn = first + bend - parentRotation;
        childRotation = atan2Deg(std::copysign(1.0f, sy) * sinDeg(turn), std::copysign(1.0f, sx) * cosDeg(turn));
    } else {
        const float cosine = nonuniformBend(sx, sy, child.x, length, d);
        const float bend = std::acos(std::clamp(cosine, -1.0f, 1.0f)) / kRadians * side;
        const Vec2 tip(sx * (child.x + length * cosDeg(bend)), sy * length * sinDeg(bend));
        // The tip is worked out for an unrotated parent, so the difference of the two directions
        // is the parent's turn.
        parentRotation = atan2Deg(t.y, t.x) - atan2Deg(tip.y, tip.x);
        childRotation = bend;
    }
    childRotation -= child.shearX;
    if (pose.stretch && uniform && pose.softness <= 0 && reach > kTiny && t.length() > reach) {
        const float factor = (t.length() / reach - 1) * pose.mix + 1;
        parent.scaleX *= factor;
        if (data.uniform) parent.scaleY *= factor;
    }
    parent.rotation = blendRotation(parent.rotation, parentRotation, pose.mix);
    child.rotation = blendRotation(child.rotation, childRotation, pose.mix);
    // The parent goes first, since the child's world transform builds on it.
    skeleton.updateBone(parentIndex);
    skeleton.updateBone(childIndex);
}

}  // namespace

void solveIk(Skeleton& skeleton, const IkConstraintData& data, const SkeletonPose::Ik& pose) {
    // Must come before the solvers: even at mix 0, solveTwo can set the child's y to 0.
    if (pose.mix == 0) return;
    const WorldTransform& target = skeleton.bones()[data.target].world;
    if (data.bones.size() == 1) {
        solveOne(skeleton, data.bones[0], {target.x, target.y}, data, pose);
    } else {
        // Expects at least two bones here, the parent before its child.
        solveTwo(skeleton, data.bones[0], data.bones[1], {target.x, target.y}, data, pose);
    }
}

}  // namespace spine
