#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/renderer/commands/PrimitiveCommand.h"
#include "engine/scene/Node.h"
#include "engine/tilemaps/TileGrid.h"
#include "engine/tilemaps/fast/TileMesh.h"

namespace engine::experimental {

/// One layer of a TMX map, of which only the cells in the window are drawn, with a command for each vertex z. Scrolling
/// costs the same whatever the size of the layer; changing a cell builds the whole mesh anew. Made for orthogonal and
/// isometric maps: hexagonal cells are slanted rather than staggered, and staggered ones are not laid out.
class TMXLayer : public Node, public TileGrid {
public:
    /// Null when an argument is, or when the tileset's image does not load. `setupTiles` completes the layer.
    static TMXLayer* create(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);

    TMXLayer();
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);
    void setupTiles();
    std::string getDescription() const override;

    Vec2 getPositionAt(const Vec2& coordinate) const override;
    /// The child that draws the cell from now on, tagged with the cell's index; null for an empty cell. The cell loses
    /// its flags.
    Sprite* getTileAt(const Vec2& coordinate);
    /// A GID of an earlier tileset is stored, but not drawn.
    void setTileGID(uint32_t gid, const Vec2& coordinate, TileFlags flags = kTileUnflipped);
    void removeTileAt(const Vec2& coordinate) { setTileGID(0, coordinate); }

    /// A tile sprite leaves its cell empty.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    /// Columns and rows, each up to but not including its end.
    struct CellRange {
        int firstColumn = 0;
        int endColumn = 0;
        int firstRow = 0;
        int endRow = 0;

        bool operator==(const CellRange&) const = default;
    };

    struct RunCommands {
        CustomCommand alphaThreshold;
        PrimitiveCommand tiles;
    };

    uint8_t tileOpacity() const override { return getOpacity(); }
    int automaticVertexZ(const Vec2& coordinate) const override;

    Mat4 tileToNodeTransform() const;
    void rebuildQuads();
    TexturedQuad quadOfCell(int cell) const;
    /// The cells whose tiles can touch a rectangle of node space.
    CellRange cellsIn(const Rect& area) const;
    Size tileOverhang() const;
    /// Into the mesh's selection `which`.
    void selectCells(const CellRange& range, std::size_t which);
    /// Which of the mesh's selections this draw is: the first in a pass, or the next one after it.
    std::size_t nextDraw(const Renderer& renderer);

    RefPtr<Texture2D> _texture;
    Mat4 _tileToNode;
    Mat4 _nodeToTile;
    TileMesh _mesh;
    std::vector<int> _quadOfCell;   ///< Negative for a cell that the mesh does not draw.
    std::optional<Size> _meshSize;  ///< The layer size that the mesh was built for; none after an edit.
    std::vector<std::optional<CellRange>> _selections;  ///< What each of the mesh's selections is set to draw.
    uint32_t _pass = 0;                                 ///< Of the renderer, that `_drawsInPass` counts in.
    std::size_t _drawsInPass = 0;
    std::vector<TileMesh::Tile> _selectedTiles;
    std::deque<RunCommands> _commands;  ///< A deque, as queued commands must not move.
};

}  // namespace engine::experimental
