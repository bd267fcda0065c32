#pragma once

#include "engine/3d/animation/Skeleton3D.h"
#include "engine/foundation/RefPtr.h"

namespace engine {

/// The bones that deform one mesh, in the order in which its vertices number them.
class MeshSkin : public Ref {
public:
    /// Null when the skeleton lacks one of the bones, or a bone lacks its pose.
    static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                            const std::vector<Mat4>& inverseBindPoses);

    /// For each bone, the top three rows of its world matrix times its inverse bind pose. Rewritten in place.
    const Vec4* matrixPalette();
    int matrixPaletteSize() const { return static_cast<int>(_palette.size()); }

    /// The identity for a bone that is not of this skin.
    const Mat4& inverseBindPoseOf(const Bone3D* bone) const;
    /// The first bone's highest ancestor within the skin; null without bones.
    Bone3D* getRootBone() const;

private:
    RefPtr<Skeleton3D> _skeleton;
    Vector<Bone3D*> _bones;
    std::vector<Mat4> _inverseBindPoses;
    std::vector<Vec4> _palette;
};

}  // namespace engine
