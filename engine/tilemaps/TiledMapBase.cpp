/*
 * Turns a parsed TMX description into child nodes. Initialisation takes over the map's sizes,
 * groups and properties, then picks a tileset for each visible layer and hands both to the
 * subclass through `makeLayer`. A layer that gets no node is logged and skipped, and the map still
 * succeeds. The lookups search what was kept and answer null or an empty value for a name or GID
 * that is not there.
 */
#include "engine/tilemaps/TiledMapBase.h"

#include <algorithm>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/tilemaps/format/TMXMapInfo.h"

namespace engine {
namespace {

/// A layer is drawn from one image: that of the last tileset which any of its cells reaches.
TMXTilesetInfo* tilesetOfLayer(const TMXLayerInfo& layer, const TMXMapInfo& map) {
    if (layer.tiles.empty()) return nullptr;
    // The projection serves the comparison alone: the result is the cell as stored, so flip bits
    // may still be set in it.
    const uint32_t highest = std::ranges::max(layer.tiles, {}, tileIdOf);
    const Vector<TMXTilesetInfo*>& tilesets = map.getTilesets();
    const auto found = std::find_if(tilesets.rbegin(), tilesets.rend(),
                                    [&](const TMXTilesetInfo* tileset) { return tileset->covers(highest); });
    return found == tilesets.rend() ? nullptr : *found;
}

void reportLeftOut(const TMXLayerInfo& layer, const TMXTilesetInfo* tileset, const TMXMapInfo& map) {
    // Mixing a literal with a string makes the conditional yield a temporary, whose life the
    // reference extends to the end of the function.
    const std::string& file = map.getTMXFileName().empty() ? "the map" : map.getTMXFileName();
    const std::string what = "the layer \"" + printable(layer.name) + "\" is left out";
    if (!tileset) return logLeftOut("Tile map", file, what + ", as no tileset holds its tiles");
    std::vector<std::string> tried;
    for (const std::string& path : tileset->imagePathsTried) {
        for (std::string& candidate : FileUtils::getInstance()->pathsTried(path)) {
            tried.push_back(std::move(candidate));
        }
    }
    logLeftOut("Tile map", file, what + " for want of the image of its tileset \"" + printable(tileset->name) + "\"",
               tried);
}

}  // namespace

bool TiledMapBase::initWithMapInfo(const TMXMapInfo* mapInfo) {
    if (!mapInfo) return false;
    _mapSize = mapInfo->getMapSize();
    _tileSize = mapInfo->getTileSize();
    _mapOrientation = mapInfo->getOrientation();
    _objectGroups = mapInfo->getObjectGroups();
    _properties = mapInfo->getProperties();
    _tileProperties = mapInfo->getTileProperties();

    // Counts the layers that got a node, so a hidden or failed one leaves no gap: if the second of
    // three is hidden, the others get tags 0 and 1.
    int index = 0;
    for (const TMXLayerInfo* layerInfo : mapInfo->getLayers()) {
        if (!layerInfo->visible) continue;
        TMXTilesetInfo* tileset = tilesetOfLayer(*layerInfo, *mapInfo);
        Node* layer = tileset ? makeLayer(tileset, layerInfo, mapInfo) : nullptr;
        if (!layer) {
            reportLeftOut(*layerInfo, tileset, *mapInfo);
            continue;
        }
        addChild(layer, index, index);
        ++index;
        const Size& size = layer->getContentSize();
        // Width and height grow separately, so the map covers its widest and its tallest layer
        // even when these are two.
        setContentSize({std::max(_contentSize.width, size.width), std::max(_contentSize.height, size.height)});
    }
    return true;
}

TMXObjectGroup* TiledMapBase::getObjectGroup(const std::string& name) const {
    const auto found = std::ranges::find(_objectGroups, name, &TMXObjectGroup::getGroupName);
    return found == _objectGroups.end() ? nullptr : *found;
}

Value TiledMapBase::getPropertiesForGID(int gid) const {
    const auto found = _tileProperties.find(gid);
    return found == _tileProperties.end() ? Value() : found->second;
}

}  // namespace engine
