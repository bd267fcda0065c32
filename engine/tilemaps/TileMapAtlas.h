#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/sprites/AtlasNode.h"

namespace engine {

struct ImageTGA;

/// A small tile map laid out by a 24-bit TGA image: each pixel is a cell, whose red byte chooses an item of the tile
/// sheet, or none when it is 0. Positions are (column, row) from the bottom left.
class TileMapAtlas : public AtlasNode {
public:
    static TileMapAtlas* create(const std::string& tileFile, const std::string& mapFile, int tileWidth, int tileHeight);

    TileMapAtlas();
    ~TileMapAtlas() override;

    /// Fails when either image does not load, or the map is not 24-bit true colour.
    bool initWithTileFile(const std::string& tileFile, const std::string& mapFile, int tileWidth, int tileHeight);

    /// Black outside the map.
    Color3B getTileAt(const Vec2& position) const;
    /// Only a cell that has a tile can be given another.
    void setTile(const Color3B& tile, const Vec2& position);
    /// Frees the cells. The map goes on drawing, but can no longer be asked or edited.
    void releaseMap();
    void updateAtlasValues() override;

private:
    std::optional<size_t> cellAt(const Vec2& position) const;
    void writeQuadForTile(size_t cell);

    std::unique_ptr<ImageTGA> _map;
    std::vector<int> _quadOfCell;  ///< Meaningful only for the cells that have a tile.
};

}  // namespace engine
