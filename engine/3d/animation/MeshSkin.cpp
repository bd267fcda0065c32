/*
 * Ties a mesh to the bones that move it and works out their matrices for skinning. Bones, inverse
 * bind poses and palette rows share one numbering, fixed at creation. Asking for the palette pulls
 * each bone's world matrix, which also blends the waiting samples of a dirty bone.
 */
#include "engine/3d/animation/MeshSkin.h"

namespace engine {
namespace {

constexpr std::size_t kRowsPerBone = 3;

}  // namespace

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& inverseBindPoses) {
    // Surplus poses are accepted and never used.
    if (!skeleton || inverseBindPoses.size() < boneNames.size()) return nullptr;
    auto* skin = makeAutoreleased<MeshSkin>();
    for (const std::string& name : boneNames) {
        Bone3D* bone = skeleton->getBoneByName(name);
        if (!bone) return nullptr;
        skin->_bones.pushBack(bone);
    }
    skin->_skeleton = skeleton;
    skin->_inverseBindPoses = inverseBindPoses;
    skin->_palette.resize(boneNames.size() * kRowsPerBone);
    return skin;
}

const Vec4* MeshSkin::matrixPalette() {
    for (std::size_t bone = 0; bone < _bones.size(); ++bone) {
        const Mat4 matrix = _bones[bone]->worldMatrix() * _inverseBindPoses[bone];
        const float* m = matrix.m;
        for (std::size_t row = 0; row < kRowsPerBone; ++row) {
            // The matrix is stored by columns, so a row takes every fourth element. Row 1 of bone
            // 2 lands at 2 * 3 + 1 = 7.
            _palette[bone * kRowsPerBone + row] = Vec4(m[row], m[4 + row], m[8 + row], m[12 + row]);
        }
    }
    return _palette.data();
}

const Mat4& MeshSkin::inverseBindPoseOf(const Bone3D* bone) const {
    const std::ptrdiff_t index = _bones.getIndex(bone);
    return index < 0 ? Mat4::IDENTITY : _inverseBindPoses[index];
}

Bone3D* MeshSkin::getRootBone() const {
    Bone3D* root = _bones.at(0);
    while (root && _bones.contains(root->parentBone())) {
        root = root->parentBone();
    }
    return root;
}

}  // namespace engine
