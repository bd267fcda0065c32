/*
 * Gives a NodeGrid the grid that an effect needs and lets the effect read and write its vertices
 * or tiles. The start of an effect either keeps the present grid or installs a new one, and it
 * remembers the node rather than the grid. Later access looks the grid up again through the node,
 * so it reaches whatever grid is there by then and does nothing if that is missing or of another
 * kind.
 */
#include "engine/actions/grid/GridActions.h"

#include <typeinfo>

#include "engine/actions/composite/ReverseTime.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/scene/grids/NodeGrid.h"

namespace engine {
namespace {

GridBase* activeGridOf(Node* node) {
    const auto* gridNode = dynamic_cast<NodeGrid*>(node);
    GridBase* grid = gridNode ? gridNode->getGrid() : nullptr;
    return grid && grid->isActive() ? grid : nullptr;
}

bool haveSameMesh(const GridBase& a, const GridBase& b) {
    if (typeid(a) != typeid(b) || a.getGridSize() != b.getGridSize()) return false;
    const auto* meshA = dynamic_cast<const MeshGrid*>(&a);
    // The types are equal by now, so this cast succeeds whenever the one above does.
    const auto* meshB = dynamic_cast<const MeshGrid*>(&b);
    return !meshA || (meshA->columns() == meshB->columns() && meshA->rows() == meshB->rows());
}

}  // namespace

bool GridAction::initWithDuration(float duration, const Size& gridSize) {
    _gridSize = gridSize;
    return ActionInterval::initWithDuration(duration);
}

ActionInterval* GridAction::reverse() const {
    return ReverseTime::create(this);
}

void GridAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const RefPtr<NodeGrid> node = dynamic_cast<NodeGrid*>(target);
    // A new grid is made even if the present one ends up being kept, because the comparison below
    // needs its mesh.
    GridBase* fresh = node ? getGrid() : nullptr;
    _gridNode = fresh ? node.get() : nullptr;
    if (!fresh) {
        log("A grid action needs a NodeGrid and a usable grid size (%g x %g)", _gridSize.width, _gridSize.height);
        return;
    }

    GridBase* present = node->getGrid();
    if (present && present->getReuseGrid() > 0 && haveSameMesh(*present, *fresh)) {
        if (present->isActive()) present->reuse();
        return;
    }
    // The old grid is switched off while the node still holds it; only then does the new one take
    // its place.
    if (present && present->isActive()) present->setActive(false);
    node->setGrid(fresh);
    fresh->setActive(true);
}

GridBase* GridAction::targetGrid() const {
    return _gridNode ? _gridNode->getGrid() : nullptr;
}

Vec3 Grid3DAction::restVertexAt(const Vec2& point) const {
    const Grid3D* grid = surface();
    return grid ? grid->restVertexAt(point) : Vec3::ZERO;
}

void Grid3DAction::setVertexAt(const Vec2& point, const Vec3& vertex) {
    if (Grid3D* grid = surface()) grid->setVertexAt(point, vertex);
}

TileQuad TiledGrid3DAction::restTileAt(const Vec2& tile) const {
    const TiledGrid3D* grid = tiles();
    return grid ? grid->restTileAt(tile) : TileQuad();
}

void TiledGrid3DAction::setTileAt(const Vec2& tile, const TileQuad& corners) {
    if (TiledGrid3D* grid = tiles()) grid->setTileAt(tile, corners);
}

void StopGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    if (GridBase* grid = activeGridOf(target)) grid->setActive(false);
}

void ReuseGrid::startWithTarget(Node* target) {
    ActionInstant::startWithTarget(target);
    // Counts add up: 1 left and 2 more make 3. The sum is formed in 64 bits because two ints can
    // overflow an int.
    if (GridBase* grid = activeGridOf(target))
        grid->setReuseGrid(numberCast<int>(int64_t{grid->getReuseGrid()} + _times));
}

}  // namespace engine
