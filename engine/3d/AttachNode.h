#pragma once

#include "engine/3d/animation/Skeleton3D.h"
#include "engine/scene/Node.h"

namespace engine {

/// A child of a 3D sprite that carries its own children along with one bone.
class AttachNode : public Node {
public:
    /// Null without a bone.
    static AttachNode* create(Bone3D* bone) { return bone ? makeAutoreleased<AttachNode>(*bone) : nullptr; }

    explicit AttachNode(Bone3D& bone) : _bone(&bone) {}

    /// Not an inverse: it holds the bone's pose, which scripts have no other way to read.
    Mat4 getWorldToNodeTransform() const override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    RefPtr<Bone3D> _bone;
};

}  // namespace engine
