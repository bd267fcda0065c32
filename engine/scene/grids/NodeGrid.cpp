#include "engine/scene/grids/NodeGrid.h"

#include <optional>

#include "engine/main-loop/Director.h"
#include "engine/main-loop/ScopedMatrix.h"
#include "engine/renderer/KeptUntilDrawn.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/grids/GridBase.h"

namespace engine {

NodeGrid::NodeGrid() {
    _endCommand.func = [this] { drawGridEnd(); };
}

NodeGrid::~NodeGrid() = default;

void NodeGrid::setGrid(GridBase* grid) {
    // A capture that waits in the pass goes through the grid that its visit found.
    if (_grid && _beginCommand.isQueued()) keepUntilDrawn(_grid);
    _grid = grid;
}

GridBase* NodeGrid::activeGrid() const {
    return _grid && _grid->isActive() ? _grid.get() : nullptr;
}

void NodeGrid::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || !renderer || std::exchange(_visiting, true)) return;

    GroupCommand& group = renderer->commandFor(_group);
    group.init(_globalZOrder);
    // The capture goes through the grid that is active now, even if it is turned off before the pass is rendered.
    CustomCommand& begin = renderer->commandFor(_beginCommand);
    begin.init(_globalZOrder);
    begin.func = [this, grid = activeGrid()] { drawGridBegin(grid); };
    _endCommand.init(_globalZOrder);

    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(&begin);
    visitThroughGrid(renderer, computeVisitFlags(parentTransform, parentFlags));
    renderer->addCommand(&_endCommand);
    renderer->popGroup();
    _visiting = false;
}

void NodeGrid::visitThroughGrid(Renderer* renderer, uint32_t flags) {
    const VisitScope scope(_modelViewTransform);
    GridBase* grid = activeGrid();
    // The subtree is queued under the capture's projection, and the rest of the pass under the camera's again.
    std::optional<ScopedMatrix> projection;
    if (grid) {
        projection.emplace(MatrixStack::Projection);
        grid->set2DProjection();
    }
    if (const RefPtr<Node> target = _gridTarget) target->visit(renderer, _modelViewTransform, flags);
    visitContent(renderer, flags);
    if (grid) {
        projection.reset();
        Director::getInstance()->setViewport();
    }
}

void NodeGrid::drawGridBegin(GridBase* grid) {
    _capturingGrid = grid;
    if (_capturingGrid) _capturingGrid->beforeDraw();
}

void NodeGrid::drawGridEnd() {
    if (const RefPtr<GridBase> grid = std::move(_capturingGrid)) grid->afterDraw(this);
}

}  // namespace engine
