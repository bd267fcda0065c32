/*
 * Builds a map from a TMX file or from XML text, both of which are parsed into a TMXMapInfo and
 * handed to `initWithMapInfo`; `makeLayer` supplies its layers as TMXLayer nodes.
 */
#include "engine/tilemaps/TMXTiledMap.h"

#include "engine/foundation/StringUtils.h"
#include "engine/tilemaps/TMXLayer.h"
#include "engine/tilemaps/format/TMXMapInfo.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return makeInitialized<TMXTiledMap>(&TMXTiledMap::initWithMapInfo, TMXMapInfo::create(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxText, const std::string& resourcePath) {
    return makeInitialized<TMXTiledMap>(&TMXTiledMap::initWithMapInfo,
                                        TMXMapInfo::createWithXML(tmxText, resourcePath));
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    return findLayer<TMXLayer>(name);
}

std::string TMXTiledMap::getDescription() const {
    return StringUtils::format("<TMXTiledMap | Tag = %d, Layers = %zu", _tag, _children.size());
}

// Stamps the quads at once, since `create` only copies the cells and the layer would otherwise
// draw nothing. Null is passed on when the layer cannot be made.
Node* TMXTiledMap::makeLayer(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) {
    TMXLayer* layer = TMXLayer::create(tileset, layerInfo, mapInfo);
    if (layer) layer->setupTiles();
    return layer;
}

}  // namespace engine
