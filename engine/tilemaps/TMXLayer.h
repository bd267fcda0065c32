#pragma once

#include <string>
#include <vector>

#include "engine/scene/sprites/SpriteBatchNode.h"
#include "engine/tilemaps/TileGrid.h"

namespace engine {

/// One layer of a TMX map, drawn whole with one command. A cell costs a quad of the atlas, and becomes a sprite only
/// when `getTileAt` asks for it.
class TMXLayer : public SpriteBatchNode, public TileGrid {
public:
    /// Null when an argument is, or when the tileset's image does not load. `setupTiles` completes the layer.
    static TMXLayer* create(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);

    TMXLayer();
    ~TMXLayer() override;

    bool initWithTilesetInfo(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo);
    /// Makes the quads of all cells anew.
    void setupTiles();
    std::string getDescription() const override;

    Vec2 getPositionAt(const Vec2& coordinate) const override;
    /// The child that draws the cell from now on, tagged with the cell's index; null for an empty cell.
    Sprite* getTileAt(const Vec2& coordinate);
    /// A GID of an earlier tileset is refused.
    void setTileGID(uint32_t gid, const Vec2& coordinate, TileFlags flags = kTileUnflipped);
    void removeTileAt(const Vec2& coordinate);
    /// Replaces the cells; the drawing follows at `setupTiles`. False, with nothing changed, when they are too few.
    bool setTiles(std::vector<uint32_t> tiles);
    /// Frees the cells. The layer goes on drawing, but can no longer be asked or edited.
    void releaseMap() { _tiles = std::vector<uint32_t>(); }

    /// Every form is refused: the only children are the sprites of cells.
    using SpriteBatchNode::addChild;
    void addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) override {}
    void addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/) override {}
    /// Empties the child's cell.
    void removeChild(Node* child, bool cleanup = true) override;
    /// Empties every cell.
    void removeAllChildrenWithCleanup(bool cleanup) override;
    /// Leaves the quads in the order of their cells.
    void sortAllChildren() override { Node::sortAllChildren(); }

    using SpriteBatchNode::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    uint8_t tileOpacity() const override { return _tileOpacity; }

    /// Writes the cell's quad, making room for it when it has none, and answers its index in the atlas.
    std::ptrdiff_t stampQuad(int cell);
    /// Takes the cell off the list of those with quads, and answers where it was.
    std::optional<std::ptrdiff_t> unlistQuad(int cell);
    void shiftSprites(std::ptrdiff_t firstIndex, std::ptrdiff_t by);
    void removeAllQuads(bool cleanup);

    std::vector<int> _cellOfQuad;  ///< Ascending, like the quads themselves.
    RefPtr<Sprite> _stamp;         ///< Is set up for each cell in turn, to produce its quad.
    uint8_t _tileOpacity = 0;
    CustomCommand _alphaCommand;
};

}  // namespace engine
