#pragma once

#include <optional>
#include <vector>

#include "engine/foundation/WeakRef.h"
#include "engine/scene/Node.h"

namespace engine {

/// Moves each child at its own ratio of the node's movement on screen, so that they seem to lie at different depths.
class ParallaxNode : public Node {
public:
    static ParallaxNode* create();

    /// The only form that adds a child; the others do nothing.
    void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
    using Node::addChild;
    void addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) override {}
    void addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/) override {}
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    struct PointObject {
        Vec2 ratio;
        Vec2 offset;
        WeakRef<Node> child;

        void place(const Vec2& absolutePosition) const;
    };

    /// The sum of the positions up to the root; scales and rotations play no part.
    Vec2 absolutePosition() const;

    std::vector<PointObject> _points;
    std::optional<Vec2> _lastPosition;
};

}  // namespace engine
