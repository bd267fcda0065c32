/*
 * Moves bones towards a target bone, or adds the target's transform to theirs, by a separate share
 * for each of six channels. applyTransformConstraint picks one of four functions from the local
 * and relative flags and runs it on each active bone in the order of data.bones. The world forms
 * edit the bone's matrix in place, so their steps build on each other: rotation, translation,
 * scale, then shear. The local forms edit the applied values instead, and the bone is then
 * updated.
 */
#include <cmath>

#include "engine/skeletons/spine/Constraints.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {
namespace {

// Indices into TransformMixes, so their order must match the order in which the mixes are filled.
enum Mix { kRotate, kX, kY, kScaleX, kScaleY, kShearY };

void scaleColumns(WorldTransform& m, float x, float y) {
    m.a *= x;
    m.c *= x;
    m.b *= y;
    m.d *= y;
}

/// The angle from a matrix's x axis to its y axis.
float shearOf(const WorldTransform& m) {
    // Square axes give 90. The result is not wrapped: an x axis at 170 and a y axis at -100 give
    // -270, so callers wrap what they derive from it.
    return atan2Deg(m.d, m.b) - atan2Deg(m.c, m.a);
}

// Keeps the y axis's length and leaves the x axis alone, so only the shear changes.
void turnYAxisTo(WorldTransform& m, float degrees) {
    const float length = std::hypot(m.b, m.d);
    m.b = cosDeg(degrees) * length;
    m.d = sinDeg(degrees) * length;
}

void worldAbsolute(WorldTransform& m, const WorldTransform& t, const TransformConstraintData& data,
                   const TransformMixes& mix, float offsetRotation, float offsetShearY) {
    if (mix[kRotate] != 0) {
        m.rotate(wrapDegrees(atan2Deg(t.c, t.a) - atan2Deg(m.c, m.a) + offsetRotation) * mix[kRotate]);
    }
    if (mix[kX] != 0 || mix[kY] != 0) {
        // The offset is a point in the target's own space, so it turns and scales with the target.
        const engine::Vec2 q = t.apply(data.offsetX, data.offsetY);
        m.x += (q.x - m.x) * mix[kX];
        m.y += (q.y - m.y) * mix[kY];
    }
    if (mix[kScaleX] != 0 || mix[kScaleY] != 0) {
        const auto factor = [](float own, float target, float offset, float share) {
            // A factor on the current length: own 2, target 3, no offset and share 0.5 give 2.5 /
            // 2 = 1.25. An axis of almost no length keeps its scale, as the division would blow
            // up.
            return own > 1e-5f ? (own + (target - own + offset) * share) / own : 1;
        };
        scaleColumns(m, factor(std::hypot(m.a, m.c), std::hypot(t.a, t.c), data.offsetScaleX, mix[kScaleX]),
                     factor(std::hypot(m.b, m.d), std::hypot(t.b, t.d), data.offsetScaleY, mix[kScaleY]));
    }
    if (mix[kShearY] != 0) {
        // Measured on the matrix as already rotated and scaled above.
        const float turn = wrapDegrees(shearOf(t) - shearOf(m) + offsetShearY) * mix[kShearY];
        turnYAxisTo(m, atan2Deg(m.d, m.b) + turn);
    }
}

void worldRelative(WorldTransform& m, const WorldTransform& t, const TransformConstraintData& data,
                   const TransformMixes& mix, float offsetRotation, float offsetShearY) {
    if (mix[kRotate] != 0) m.rotate(wrapDegrees(atan2Deg(t.c, t.a) + offsetRotation) * mix[kRotate]);
    if (mix[kX] != 0 || mix[kY] != 0) {
        const engine::Vec2 q = t.apply(data.offsetX, data.offsetY);
        m.x += q.x * mix[kX];
        m.y += q.y * mix[kY];
    }
    if (mix[kScaleX] != 0 || mix[kScaleY] != 0) {
        // A target scale of 1 changes nothing; 1.5 at a mix of 0.5 multiplies by 1.25.
        scaleColumns(m, 1 + (std::hypot(t.a, t.c) - 1 + data.offsetScaleX) * mix[kScaleX],
                     1 + (std::hypot(t.b, t.d) - 1 + data.offsetScaleY) * mix[kScaleY]);
    }
    if (mix[kShearY] != 0) {
        // Subtracting 90, the angle between square axes, leaves only the target's actual shear.
        turnYAxisTo(m, atan2Deg(m.d, m.b) + wrapDegrees(shearOf(t) - 90 + offsetShearY) * mix[kShearY]);
    }
}

void localAbsolute(BoneLocal& bone, const BoneLocal& t, const TransformConstraintData& data,
                   const TransformMixes& mix) {
    // No test for zero mixes is needed here, since each then adds nothing.
    bone.rotation += wrapDegrees(t.rotation - bone.rotation + data.offsetRotation) * mix[kRotate];
    bone.x += (t.x - bone.x + data.offsetX) * mix[kX];
    bone.y += (t.y - bone.y + data.offsetY) * mix[kY];
    bone.scaleX += (t.scaleX - bone.scaleX + data.offsetScaleX) * mix[kScaleX];
    bone.scaleY += (t.scaleY - bone.scaleY + data.offsetScaleY) * mix[kScaleY];
    bone.shearY += wrapDegrees(t.shearY - bone.shearY + data.offsetShearY) * mix[kShearY];
}

void localRelative(BoneLocal& bone, const BoneLocal& t, const TransformConstraintData& data,
                   const TransformMixes& mix) {
    bone.rotation += (t.rotation + data.offsetRotation) * mix[kRotate];
    bone.x += (t.x + data.offsetX) * mix[kX];
    bone.y += (t.y + data.offsetY) * mix[kY];
    bone.scaleX *= 1 + (t.scaleX - 1 + data.offsetScaleX) * mix[kScaleX];
    bone.scaleY *= 1 + (t.scaleY - 1 + data.offsetScaleY) * mix[kScaleY];
    bone.shearY += (t.shearY + data.offsetShearY) * mix[kShearY];
}

}  // namespace

void applyTransformConstraint(Skeleton& skeleton, const TransformConstraintData& data, const TransformMixes& mixes) {
    const Skeleton::Bone& target = skeleton.bones()[data.target];
    // A mirrored target reverses the sense of angles, so the world forms take both angle offsets
    // negated.
    const bool reflected = target.world.determinant() < 0;
    const float offsetRotation = reflected ? -data.offsetRotation : data.offsetRotation;
    const float offsetShearY = reflected ? -data.offsetShearY : data.offsetShearY;
    for (int index : data.bones) {
        Skeleton::Bone& bone = skeleton.bone(index);
        if (!bone.active) continue;
        if (data.local) {
            (data.relative ? localRelative : localAbsolute)(bone.applied, target.applied, data, mixes);
            // The local forms write only bone.applied; the world forms change bone.world directly
            // and leave bone.applied as it was.
            skeleton.updateBone(index);
        } else {
            (data.relative ? worldRelative : worldAbsolute)(bone.world, target.world, data, mixes, offsetRotation,
                                                            offsetShearY);
        }
    }
}

}  // namespace spine
