#pragma once

#include <memory>
#include <vector>

#include "engine/renderer/commands/GroupCommand.h"
#include "engine/scene/Node.h"

namespace studio {

/// A parent for armatures. Each run of neighbouring armatures is drawn as one group, at this node's global z order.
class BatchNode : public engine::Node {
public:
    static BatchNode* create() { return engine::makeInitialized<BatchNode>(); }
    bool init() override;

    using Node::addChild;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    using Node::draw;
    using Node::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    /// Tells a child that is an armature whose batch it is in.
    void tellChild(engine::Node* child, BatchNode* batchNode);
    void openGroup(engine::Renderer& renderer, std::size_t run);

    std::vector<std::unique_ptr<engine::GroupCommand>> _groups;  ///< One for each run.
};

}  // namespace studio
