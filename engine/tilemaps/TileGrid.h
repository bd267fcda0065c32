#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/RefPtr.h"
#include "engine/renderer/commands/CustomCommand.h"
#include "engine/tilemaps/format/TMXRecords.h"

namespace engine {

class Node;
class Renderer;
class Sprite;
class Texture2D;
class TMXMapInfo;

/// What the two kinds of tile layer share, as their second base: the cells, the properties, and the sprites that stand
/// for single cells. A tile coordinate is (column, row) with row 0 on top; one outside the layer is an empty cell that
/// cannot be changed.
class TileGrid {
public:
    TileGrid();
    virtual ~TileGrid();

    const std::string& getLayerName() const { return _layerName; }
    void setLayerName(const std::string& name) { _layerName = name; }
    /// Columns and rows.
    const Size& getLayerSize() const { return _layerSize; }
    /// Refuses a size of more cells than the layer holds.
    void setLayerSize(const Size& size);
    /// In pixels.
    const Size& getMapTileSize() const { return _mapTileSize; }
    void setMapTileSize(const Size& size) { _mapTileSize = size; }
    MapOrientation getLayerOrientation() const { return _orientation; }
    void setLayerOrientation(MapOrientation orientation) { _orientation = orientation; }
    TMXTilesetInfo* getTileSet() const { return _tileset; }
    void setTileSet(TMXTilesetInfo* tileset) { _tileset = tileset; }

    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Value getProperty(const std::string& name) const { return valueAt(_properties, name); }

    bool hasCellAt(const Vec2& coordinate) const { return cellAt(coordinate).has_value(); }
    /// Without the flags, which go to `flags` when that is given.
    uint32_t getTileGIDAt(const Vec2& coordinate, TileFlags* flags = nullptr) const;
    /// The lower-left corner of the cell, in points.
    virtual Vec2 getPositionAt(const Vec2& coordinate) const = 0;
    /// Places, flips and turns a sprite as the cell would be drawn with that GID.
    void setupTileSprite(Sprite* sprite, const Vec2& coordinate, uint32_t gid) const;

protected:
    /// Null without a tileset, or when its image does not load.
    static Texture2D* loadImage(const TMXTilesetInfo* tileset);

    virtual uint8_t tileOpacity() const = 0;
    /// The depth of a cell when the layer's property says "automatic": the nearer the viewer, the higher.
    virtual int automaticVertexZ(const Vec2& coordinate) const;

    /// Copies the description, and places and sizes `node`, which is this layer.
    void initGrid(Node& node, TMXTilesetInfo* tileset, const TMXLayerInfo& layerInfo, const TMXMapInfo& mapInfo);
    /// Readies the tileset's texture and acts on the layer's properties.
    void prepareToDraw(Node& node, Texture2D& texture);
    /// Comes before each command that draws tiles, since all layers share the program that tests alpha.
    void queueAlphaThreshold(Renderer& renderer, CustomCommand& command, float globalOrder) const;

    int columns() const { return static_cast<int>(_layerSize.width); }
    int rows() const { return static_cast<int>(_layerSize.height); }
    std::optional<int> cellAt(const Vec2& coordinate) const;
    Vec2 coordinateOf(int cell) const;
    bool canDraw(uint32_t gid) const { return _tileset && _tileset->covers(gid); }
    /// In points. Only for a GID that can be drawn.
    Rect textureRectOf(uint32_t gid) const;
    int vertexZForTile(const Vec2& coordinate) const;

    /// The sprite that stands for the cell, if there is one.
    Sprite* spriteOfCell(int cell) const;
    /// Makes the sprite for a cell that can be drawn; the caller adopts it. It ignores the cell's flags, and scripts
    /// make up for that.
    Sprite* makeTileSprite(int cell, Texture2D* texture);
    /// Has the cell's sprite show another GID; the cell still holds the old one.
    void retileSprite(Sprite& sprite, int cell, uint32_t gid) const;
    /// Empties the cell that the child stands for, and answers which that is.
    std::optional<int> dropTileSprite(const Node* child);

    Size _layerSize;
    Size _mapTileSize;
    MapOrientation _orientation = MapOrientation::Orthogonal;
    RefPtr<TMXTilesetInfo> _tileset;
    std::vector<uint32_t> _tiles;  ///< Empty, or at least one for each cell.
    std::map<int, RefPtr<Sprite>> _tileSprites;

private:
    Vec2 layerOffset(const Vec2& tiles) const;

    std::string _layerName;
    ValueMap _properties;
    std::optional<int> _vertexZ = 0;  ///< None when it is automatic; the alpha test is then on.
    float _alphaThreshold = 0;
};

}  // namespace engine
