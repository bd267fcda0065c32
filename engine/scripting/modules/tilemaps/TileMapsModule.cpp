/*
 * Binds tile maps into two Lua modules: the standard classes into cc and the experimental ones
 * into ccexp, under the same Lua names. Templates declare what both kinds of layer and both kinds
 * of map offer, and the entry function then extends single classes with what only they have.
 * Reading a tile and replacing all tiles go through hand-written functions that check the script's
 * arguments before touching the layer. The parsed map records and the atlas map are bound for cc
 * alone.
 */
#include "engine/scripting/modules/tilemaps/TileMapsModule.h"

#include "engine/scene/sprites/Sprite.h"
#include "engine/scripting/binding/Binding.h"
#include "engine/tilemaps/TMXLayer.h"
#include "engine/tilemaps/TMXTiledMap.h"
#include "engine/tilemaps/TileMapAtlas.h"
#include "engine/tilemaps/fast/FastTMXLayer.h"
#include "engine/tilemaps/fast/FastTMXTiledMap.h"
#include "engine/tilemaps/format/TMXMapInfo.h"

namespace engine::lua {
namespace {

/// Answers the GID and the flags, which are 0 unless a second argument, any number, asks for them.
Results getTileGIDAt(TileGrid& layer, Arguments& args) {
    // Takes a TileGrid so that one function can serve both kinds of layer. A wrong count is
    // reported as an error, whereas an argument that cannot be read makes the function return no
    // results.
    if (args.count() != 1 && args.count() != 2) args.failCount(1, kMethodCountText);
    const bool wantsFlags = args.count() == 2;
    const std::optional<Vec2> coordinate = args.find<Vec2>(1);
    if (!coordinate || (wantsFlags && !args.find<int>(2))) return {};
    // Tested before the read, so that a coordinate outside the layer ends in a script error. The
    // lookup below relies on fail not returning.
    if (!layer.hasCellAt(*coordinate)) args.fail("getTileGIDAt: the layer has no such cell");

    // The layer gets a pointer to this variable only when flags are wanted. Otherwise it gets null
    // and the initial value goes out as the second result. The flags leave as a signed 32-bit
    // number, so a set top bit makes them negative: 0x80000000 alone becomes -2147483648.
    TileFlags flags = kTileUnflipped;
    const uint32_t gid = layer.getTileGIDAt(*coordinate, wantsFlags ? &flags : nullptr);
    // Scripts know a horizontal flip by the sign.
    return args.results(gid, static_cast<int32_t>(flags));
}

// Replaces the tiles of a layer with the GIDs in a Lua table. The table is copied into a vector
// first and handed over in one call, so the layer is not touched while entries are still being
// converted.
void setTiles(TMXLayer& layer, Arguments& args) {
    args.expectCount(1, kMethodCountText);
    const Table table = args.table(1);
    // An argument that is no table is ignored without an error and leaves the layer as it was; an
    // empty table, in contrast, is an error.
    if (!table) return;
    const int length = table.length();
    if (length == 0) args.fail("Table's len equal 0");
    std::vector<uint32_t> tiles;
    // Lua sequences start at 1, so entry 1 lands at index 0 of the vector and the entry at length
    // is included.
    for (int i = 1; i <= length; ++i) {
        tiles.push_back(table.get<uint32_t>(i));
    }
    // The layer itself judges the number of tiles and answers false when it does not accept them,
    // which becomes a script error here.
    if (!layer.setTiles(std::move(tiles))) args.fail("setTiles: the table has fewer tiles than the layer");
}

void bindRecords(const Module& cc) {
    Class<TMXObjectGroup, Ref>(cc, "TMXObjectGroup")
        .constructor<>()
        .method("getGroupName", &TMXObjectGroup::getGroupName)
        .method("setGroupName", &TMXObjectGroup::setGroupName)
        .method("getPositionOffset", &TMXObjectGroup::getPositionOffset)
        .method("setPositionOffset", &TMXObjectGroup::setPositionOffset)
        .method("getProperties", &TMXObjectGroup::getProperties)
        .method("setProperties", &TMXObjectGroup::setProperties)
        .method("getObjects", &TMXObjectGroup::getObjects)
        .method("setObjects", &TMXObjectGroup::setObjects)
        .method("getProperty", &TMXObjectGroup::getProperty)
        .method("getObject", &TMXObjectGroup::getObject);
    // The lambda has no declared return type, so it returns the properties by value even if the
    // getter gives a reference, and the binding converts that copy. To change the properties, a
    // script has to pass them back through setProperties.
    Class<TMXLayerInfo, Ref>(cc, "TMXLayerInfo")
        .constructor<>()
        .method("getProperties", [](TMXLayerInfo& info) { return info.getProperties(); })
        .method("setProperties", &TMXLayerInfo::setProperties);
    Class<TMXTilesetInfo, Ref>(cc, "TMXTilesetInfo")
        .constructor<>()
        .method("getRectForGID", &TMXTilesetInfo::getRectForGID);
}

// The state of the parser, such as the parent element, the parent GID and the current string, is
// readable and writable from scripts alongside the parsed results. The class is declared without
// Ref as a base, unlike the records above.
void bindMapInfo(const Module& cc) {
    Class<TMXMapInfo>(cc, "TMXMapInfo")
        .constructor<>()
        .function("create", &TMXMapInfo::create)
        .function("createWithXML", &TMXMapInfo::createWithXML)
        .method("initWithTMXFile", &TMXMapInfo::initWithTMXFile)
        .method("initWithXML", &TMXMapInfo::initWithXML)
        .method("parseXMLFile", &TMXMapInfo::parseXMLFile)
        .method("parseXMLString", &TMXMapInfo::parseXMLString)
        .method("isStoringCharacters", &TMXMapInfo::isStoringCharacters)
        .method("setStoringCharacters", &TMXMapInfo::setStoringCharacters)
        .method("getOrientation", &TMXMapInfo::getOrientation)
        .method("setOrientation", &TMXMapInfo::setOrientation)
        .method("getMapSize", &TMXMapInfo::getMapSize)
        .method("setMapSize", &TMXMapInfo::setMapSize)
        .method("getTileSize", &TMXMapInfo::getTileSize)
        .method("setTileSize", &TMXMapInfo::setTileSize)
        .method("getLayers", &TMXMapInfo::getLayers)
        .method("setLayers", &TMXMapInfo::setLayers)
        .method("getTilesets", &TMXMapInfo::getTilesets)
        .method("setTilesets", &TMXMapInfo::setTilesets)
        .method("getObjectGroups", &TMXMapInfo::getObjectGroups)
        .method("setObjectGroups", &TMXMapInfo::setObjectGroups)
        .method("getProperties", &TMXMapInfo::getProperties)
        .method("setProperties", &TMXMapInfo::setProperties)
        .method("getTileProperties", &TMXMapInfo::getTileProperties)
        .method("setTileProperties", &TMXMapInfo::setTileProperties)
        .method("getParentElement", &TMXMapInfo::getParentElement)
        .method("setParentElement", &TMXMapInfo::setParentElement)
        .method("getParentGID", &TMXMapInfo::getParentGID)
        .method("setParentGID", &TMXMapInfo::setParentGID)
        .method("getLayerAttribs", &TMXMapInfo::getLayerAttribs)
        .method("setLayerAttribs", &TMXMapInfo::setLayerAttribs)
        .method("getCurrentString", &TMXMapInfo::getCurrentString)
        .method("setCurrentString", &TMXMapInfo::setCurrentString)
        .method("getTMXFileName", &TMXMapInfo::getTMXFileName)
        .method("setTMXFileName", &TMXMapInfo::setTMXFileName);
}

/// What scripts see of both kinds of layer.
template <class Layer, class Base>
void bindLayer(const Module& module) {
    // Both instantiations use the Lua name "TMXLayer"; the module passed in keeps them apart.
    // setTileGID may be called without its flags, which then are kTileUnflipped. A member added
    // here must exist in both layer classes, or one of the instantiations will not compile.
    Class<Layer, Base>(module, "TMXLayer")
        .template constructor<>()
        .function("create", &Layer::create, nullable(1, 2, 3))
        .overloads("setTileGID", reportedCount(2), formOf(&Layer::setTileGID, defaults(kTileUnflipped)))
        .method("getTileGIDAt", &getTileGIDAt)
        .method("setupTiles", &Layer::setupTiles)
        .method("getTileAt", &Layer::getTileAt)
        .method("removeTileAt", &Layer::removeTileAt)
        .method("getPositionAt", &Layer::getPositionAt)
        .method("getProperty", &Layer::getProperty)
        .method("getLayerName", &Layer::getLayerName)
        .method("setLayerName", &Layer::setLayerName)
        .method("getLayerSize", &Layer::getLayerSize)
        .method("setLayerSize", &Layer::setLayerSize)
        .method("getMapTileSize", &Layer::getMapTileSize)
        .method("setMapTileSize", &Layer::setMapTileSize)
        .method("getLayerOrientation", &Layer::getLayerOrientation)
        .method("setLayerOrientation", &Layer::setLayerOrientation)
        .method("getTileSet", &Layer::getTileSet)
        .method("setTileSet", &Layer::setTileSet, nullable(1))
        .method("getProperties", &Layer::getProperties)
        .method("setProperties", &Layer::setProperties);
}

/// What scripts see of both kinds of map.
template <class TiledMap>
void bindMap(const Module& module) {
    // Node is the base for both kinds of map. No constructor is declared, so scripts make a map
    // through create or createWithXML.
    Class<TiledMap, Node>(module, "TMXTiledMap")
        .function("create", &TiledMap::create)
        .function("createWithXML", &TiledMap::createWithXML)
        .method("getLayer", &TiledMap::getLayer)
        .method("getObjectGroup", &TiledMap::getObjectGroup)
        .method("getProperty", &TiledMap::getProperty)
        .method("getPropertiesForGID", &TiledMap::getPropertiesForGID)
        .method("getMapSize", &TiledMap::getMapSize)
        .method("setMapSize", &TiledMap::setMapSize)
        .method("getTileSize", &TiledMap::getTileSize)
        .method("setTileSize", &TiledMap::setTileSize)
        .method("getMapOrientation", &TiledMap::getMapOrientation)
        .method("setMapOrientation", &TiledMap::setMapOrientation)
        .method("getObjectGroups", &TiledMap::getObjectGroups)
        .method("setObjectGroups", &TiledMap::setObjectGroups)
        .method("getProperties", &TiledMap::getProperties)
        .method("setProperties", &TiledMap::setProperties);
}

// This class works on its own tile file and shares none of the layer or map templates.
void bindAtlas(const Module& cc) {
    Class<TileMapAtlas, AtlasNode>(cc, "TileMapAtlas")
        .constructor<>()
        .function("create", &TileMapAtlas::create)
        .method("initWithTileFile", &TileMapAtlas::initWithTileFile)
        .method("getTileAt", &TileMapAtlas::getTileAt)
        .method("setTile", &TileMapAtlas::setTile)
        .method("releaseMap", &TileMapAtlas::releaseMap);
}

}  // namespace

void registerTileMaps(lua_State* L) {
    const Module cc(L, "cc", "lua_engine");
    bindRecords(cc);
    bindMapInfo(cc);
    bindAtlas(cc);
    bindLayer<TMXLayer, SpriteBatchNode>(cc);
    // extend adds to a class that already exists, so it has to follow bindLayer for the same type.
    // These three methods are for the standard layer; the experimental one does not get them.
    Class<TMXLayer>::extend(cc)
        .method("initWithTilesetInfo", &TMXLayer::initWithTilesetInfo, nullable(1, 2, 3))
        .method("releaseMap", &TMXLayer::releaseMap)
        .method("setTiles", &setTiles);
    bindMap<TMXTiledMap>(cc);
    // Declares getPropertiesForGID a second time, now with quiet(), so it has to come after
    // bindMap. The experimental map keeps the declaration made by the template.
    Class<TMXTiledMap>::extend(cc).method("getPropertiesForGID", &TMXTiledMap::getPropertiesForGID, quiet());

    // Last, so that the short names "TMXLayer" and "TMXTiledMap" mean these.
    const Module ccexp(L, "ccexp", "lua_engine_experimental");
    bindMap<experimental::TMXTiledMap>(ccexp);
    bindLayer<experimental::TMXLayer, Node>(ccexp);
    // The member is named through TileGrid, yet it is added to the experimental layer alone;
    // argument 1 may be nil.
    Class<experimental::TMXLayer>::extend(ccexp).method("setupTileSprite", &TileGrid::setupTileSprite, nullable(1));
}

}  // namespace engine::lua
