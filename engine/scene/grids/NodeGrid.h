#pragma once

#include "engine/renderer/commands/CustomCommand.h"
#include "engine/renderer/commands/GroupCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class GridBase;

/// The node that grid effects act on. While its grid is active the subtree is drawn into the grid's texture, and only
/// the grid's mesh reaches the screen.
class NodeGrid : public Node {
public:
    static NodeGrid* create() { return makeInitialized<NodeGrid>(); }

    NodeGrid();
    ~NodeGrid() override;

    /// A node that is drawn before the children, through the grid, without being a child. Null for none.
    void setTarget(Node* target) { _gridTarget = target; }

    GridBase* getGrid() const { return _grid; }
    void setGrid(GridBase* grid);

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    GridBase* activeGrid() const;
    void visitThroughGrid(Renderer* renderer, uint32_t flags);
    void drawGridBegin(GridBase* grid);
    void drawGridEnd();

    RefPtr<Node> _gridTarget;
    RefPtr<GridBase> _grid;
    RefPtr<GridBase> _capturingGrid;  ///< The grid that began a capture ends it, even if it was replaced meanwhile.
    GroupCommand _group;
    CustomCommand _beginCommand;
    CustomCommand _endCommand;
    bool _visiting = false;  ///< The target may lead back to this node.
};

}  // namespace engine
