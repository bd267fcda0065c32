#pragma once

#include <array>
#include <optional>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Projection.h"

namespace engine {

class Grabber;
class Node;
class Texture2D;

/// Captures what is drawn between `beforeDraw` and `afterDraw` into a texture. Subclasses then draw that texture on a
/// mesh that grid actions deform. A grid size counts columns and rows.
class GridBase : public Ref {
public:
    static GridBase* create(const Size& gridSize) { return createGrid<GridBase>(gridSize); }
    static GridBase* create(const Size& gridSize, Texture2D* texture, bool flipped) {
        return createGrid<GridBase>(gridSize, texture, flipped);
    }

    GridBase();
    ~GridBase() override;

    /// Captures into a texture of its own, the size of the window.
    bool initWithSize(const Size& gridSize);
    /// Fails without a texture, and for a size that gives no cell or more than the mesh can index.
    bool initWithSize(const Size& gridSize, Texture2D* texture, bool flipped);

    bool isActive() const { return _active; }
    /// Switching off also applies the Director's projection again.
    void setActive(bool active);
    /// How many more effects start from the present deformation instead of from a fresh grid.
    int getReuseGrid() const { return _reuseCount; }
    void setReuseGrid(int count) { _reuseCount = count; }
    const Size& getGridSize() const { return _gridSize; }
    /// Like `setStep`, this leaves the mesh as it is until `calculateVertexPoints`.
    void setGridSize(const Size& gridSize) { _gridSize = gridSize; }
    /// The size of a cell, in points.
    const Vec2& getStep() const { return _step; }
    void setStep(const Vec2& step) { _step = step; }
    bool isTextureFlipped() const { return _textureFlipped; }
    /// A change rebuilds the mesh.
    void setTextureFlipped(bool flipped);

    /// Makes one unit of the scene one pixel of the capture.
    void set2DProjection();
    void beforeDraw();
    /// Ends the capture and draws the mesh.
    void afterDraw(Node* target);

    virtual void beforeBlit() {}
    virtual void blit() {}
    virtual void afterBlit() {}
    /// Spends one reuse, if any is left, on making the present deformation the shape at rest.
    virtual void reuse() {}
    /// Builds the flat mesh anew.
    virtual void calculateVertexPoints() {}

protected:
    template <class Grid, class... Args>
    static Grid* createGrid(const Args&... args) {
        return makeInitialized<Grid>([&](Grid& grid) { return grid.initWithSize(args...); });
    }

    /// How many vertices a mesh of so many columns and rows takes.
    virtual double vertexCount(double /*columns*/, double /*rows*/) const { return 0; }
    bool isUsable(const Size& gridSize) const;
    /// Null until the grid is initialised.
    const Texture2D* texture() const { return _texture; }

private:
    RefPtr<Texture2D> _texture;
    RefPtr<Grabber> _grabber;
    Size _gridSize;
    Vec2 _step;
    int _reuseCount = 0;
    /// What `beforeDraw` found, for `afterDraw` to put back.
    struct SavedView {
        Projection projection;
        Mat4 projectionMatrix;
        Mat4 modelView;
        std::array<int, 4> viewport{};
    };
    std::optional<SavedView> _savedView;
    bool _active = false;
    bool _textureFlipped = false;
};

}  // namespace engine
