#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/grids/Grid3D.h"
#include "engine/scene/grids/TiledGrid3D.h"

namespace engine {

class NodeGrid;

/// An effect that installs a grid on its target, a `NodeGrid`, and deforms it from its shape at rest in every update.
/// The last deformation stays on screen until a `StopGrid` or the next effect.
///
/// On any other node, or with a grid size that no mesh can have, the effect only lets its time pass.
class GridAction : public ActionInterval {
public:
    GridAction(float duration, const Size& gridSize) : ActionInterval(duration), _gridSize(gridSize) {}

    bool initWithDuration(float duration, const Size& gridSize);

    /// A new grid of the effect's kind and size.
    virtual GridBase* getGrid() { return nullptr; }

    GridAction* clone() const override { return nullptr; }
    /// Plays the effect backwards in time.
    ActionInterval* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    /// The grid that the target has now, which another effect may have put there. Null when there is none.
    GridBase* targetGrid() const;

    Size _gridSize;

private:
    WeakRef<NodeGrid> _gridNode;
};

/// An effect that bends the picture as one surface.
class Grid3DAction : public GridAction {
public:
    using GridAction::GridAction;

    GridBase* getGrid() override { return Grid3D::create(_gridSize); }

    Vec3 restVertexAt(const Vec2& point) const;
    void setVertexAt(const Vec2& point, const Vec3& vertex);

protected:
    /// Hands `change` each rest vertex and its lattice point, and stores the vertex as `change` left it. The outermost
    /// `border` rings of points are left alone.
    template <class Change>
    void deform(Change change, int border = 0) {
        Grid3D* grid = surface();
        if (!grid) return;
        for (int column = border; column <= grid->columns() - border; ++column) {
            for (int row = border; row <= grid->rows() - border; ++row) {
                const Vec2 point(static_cast<float>(column), static_cast<float>(row));
                Vec3 vertex = grid->restVertexAt(point);
                change(vertex, point);
                grid->setVertexAt(point, vertex);
            }
        }
    }

    Grid3D* surface() const { return dynamic_cast<Grid3D*>(targetGrid()); }
};

/// An effect that treats the picture as separate tiles.
class TiledGrid3DAction : public GridAction {
public:
    using GridAction::GridAction;

    GridBase* getGrid() override { return TiledGrid3D::create(_gridSize); }

    TileQuad restTileAt(const Vec2& tile) const;
    void setTileAt(const Vec2& tile, const TileQuad& corners);
    void turnOnTile(const Vec2& tile) { setTileAt(tile, restTileAt(tile)); }
    void turnOffTile(const Vec2& tile) { setTileAt(tile, {}); }

protected:
    /// Calls `visit` with each tile's column and row, column by column.
    template <class Visit>
    void forEachTile(Visit visit) {
        const TiledGrid3D* grid = tiles();
        if (!grid) return;
        for (int column = 0; column < grid->columns(); ++column) {
            for (int row = 0; row < grid->rows(); ++row)
                visit(Vec2(static_cast<float>(column), static_cast<float>(row)));
        }
    }

    /// Replaces each tile by what `shape` makes of its corners at rest and its column and row.
    template <class Shape>
    void reshapeTiles(Shape shape) {
        TiledGrid3D* grid = tiles();
        forEachTile([&](const Vec2& tile) { grid->setTileAt(tile, shape(grid->restTileAt(tile), tile)); });
    }

    TiledGrid3D* tiles() const { return dynamic_cast<TiledGrid3D*>(targetGrid()); }
    /// The size of a tile, in points.
    Vec2 tileSize() const { return targetGrid() ? targetGrid()->getStep() : Vec2::ZERO; }
};

/// The base of the effects that swing a number of times over their duration.
template <class Base>
class SwingingEffect : public Base {
public:
    SwingingEffect(float duration, const Size& gridSize, unsigned cycles, float amplitude)
        : Base(duration, gridSize), _cycles(cycles), _amplitude(amplitude) {}

    float getAmplitude() const { return _amplitude; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    /// A factor on the amplitude. A clone has 1 again.
    float getAmplitudeRate() const { return _amplitudeRate; }
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }

protected:
    /// The displacement at progress `t` of something that is `phase` radians ahead.
    float swing(float t, float phase) const {
        return std::sin(t * kPi * static_cast<float>(_cycles) * 2 + phase) * _amplitude * _amplitudeRate;
    }

    unsigned _cycles;
    float _amplitude;

private:
    float _amplitudeRate = 1;
};

/// Makes its target draw normally again. It acts as soon as it is started.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create() { return makeAutoreleased<StopGrid>(); }

    StopGrid* clone() const override { return create(); }
    StopGrid* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
};

/// Lets the next effects start from the present deformation. It acts as soon as it is started.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times) { return makeAutoreleased<ReuseGrid>(times); }

    explicit ReuseGrid(int times) : _times(times) {}

    ReuseGrid* clone() const override { return create(_times); }
    ReuseGrid* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;

private:
    int _times;
};

}  // namespace engine
