#pragma once

#include <string>

#include "engine/tilemaps/TiledMapBase.h"

namespace engine::experimental {

class TMXLayer;

/// Shows a TMX map through layers that draw only the tiles in the window.
class TMXTiledMap : public TiledMapBase {
public:
    /// Null for a missing or damaged map.
    static TMXTiledMap* create(const std::string& tmxFile);
    static TMXTiledMap* createWithXML(const std::string& tmxText, const std::string& resourcePath);

    TMXLayer* getLayer(const std::string& name) const;
    std::string getDescription() const override;

private:
    Node* makeLayer(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) override;
};

}  // namespace engine::experimental
