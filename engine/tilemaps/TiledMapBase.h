#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/tilemaps/format/TMXRecords.h"

namespace engine {

class TMXMapInfo;

/// What the two kinds of map node share. A map has a child for each visible layer, numbered by tag and local z in file
/// order, and keeps the objects and properties for the game to look up.
class TiledMapBase : public Node {
public:
    /// False for a null description. A layer without a tileset or its image gets no node.
    bool initWithMapInfo(const TMXMapInfo* mapInfo);

    /// Columns and rows.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    /// In pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    MapOrientation getMapOrientation() const { return _mapOrientation; }
    void setMapOrientation(MapOrientation orientation) { _mapOrientation = orientation; }

    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    TMXObjectGroup* getObjectGroup(const std::string& name) const;

    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Value getProperty(const std::string& name) const { return valueAt(_properties, name); }
    /// A `ValueMap`, or none for a tile without properties.
    Value getPropertiesForGID(int gid) const;

protected:
    /// A layer that is ready to draw, or null.
    virtual Node* makeLayer(TMXTilesetInfo* tileset, const TMXLayerInfo* layerInfo, const TMXMapInfo* mapInfo) = 0;

    template <class Layer>
    Layer* findLayer(const std::string& name) const {
        for (Node* child : _children) {
            auto* layer = dynamic_cast<Layer*>(child);
            if (layer && layer->getLayerName() == name) return layer;
        }
        return nullptr;
    }

private:
    Size _mapSize;
    Size _tileSize;
    MapOrientation _mapOrientation = MapOrientation::Orthogonal;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;
};

}  // namespace engine
