#pragma once

#include <optional>
#include <string>

#include "engine/foundation/SAXParser.h"
#include "engine/foundation/Vector.h"
#include "engine/tilemaps/format/TMXRecords.h"

namespace engine {

/// Reads a TMX map into the description that the map nodes are built from. Scripts can read and set the parser's state
/// too, so no step relies on it.
class TMXMapInfo : public Ref, public SAXDelegator {
public:
    /// The element whose properties and children are being read.
    enum class ParentElement { None, Map, Layer, ObjectGroup, Object, Tile, ImageLayer };

    /// Bits that tell how the layer read last is stored.
    static constexpr int kLayerXml = 1;
    static constexpr int kLayerBase64 = 2;
    static constexpr int kLayerGzip = 4;
    static constexpr int kLayerZlib = 8;

    /// Null for anything but a whole map: broken XML, no map element, or a layer whose cells cannot be read.
    static TMXMapInfo* create(const std::string& tmxFile);
    /// Images and tileset files are looked for in `resourcePath`.
    static TMXMapInfo* createWithXML(const std::string& tmxText, const std::string& resourcePath);

    bool initWithTMXFile(const std::string& tmxFile);
    bool initWithXML(const std::string& tmxText, const std::string& resourcePath);
    /// Both add what they read to the description.
    bool parseXMLFile(const std::string& file);
    bool parseXMLString(const std::string& text);

    // The description

    MapOrientation getOrientation() const { return _orientation; }
    void setOrientation(MapOrientation orientation) { _orientation = orientation; }
    /// Columns and rows.
    const Size& getMapSize() const { return _mapSize; }
    void setMapSize(const Size& size) { _mapSize = size; }
    /// In pixels.
    const Size& getTileSize() const { return _tileSize; }
    void setTileSize(const Size& size) { _tileSize = size; }
    const Vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    void setLayers(const Vector<TMXLayerInfo*>& layers) { _layers = layers; }
    const Vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    void setTilesets(const Vector<TMXTilesetInfo*>& tilesets) { _tilesets = tilesets; }
    const Vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
    void setObjectGroups(const Vector<TMXObjectGroup*>& groups) { _objectGroups = groups; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    /// A `ValueMap` for each GID that has properties.
    const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
    void setTileProperties(const ValueMapIntKey& properties) { _tileProperties = properties; }

    // The parser's state

    ParentElement getParentElement() const { return _parentElement; }
    void setParentElement(ParentElement element) { _parentElement = element; }
    int getParentGID() const { return _parentGID; }
    void setParentGID(int gid) { _parentGID = gid; }
    int getLayerAttribs() const { return _layerAttribs; }
    void setLayerAttribs(int attribs) { _layerAttribs = attribs; }
    bool isStoringCharacters() const { return _storingCharacters; }
    void setStoringCharacters(bool storing) { _storingCharacters = storing; }
    const std::string& getCurrentString() const { return _currentString; }
    void setCurrentString(const std::string& text) { _currentString = text; }
    const std::string& getTMXFileName() const { return _tmxFileName; }
    void setTMXFileName(const std::string& fileName) { _tmxFileName = fileName; }

    void startElement(void* context, const char* name, const char** attributes) override;
    void endElement(void* context, const char* name) override;
    void textHandler(void* context, const char* text, int length) override;

private:
    class Attributes;

    void resetParser();
    void reject(const std::string& fault);
    /// For the log: the map's path, or "the map" when it was read from text.
    std::string mapName() const;
    std::string besideMap(const std::string& name) const;
    ValueMap* lastObject() const;

    void startMap(const Attributes& attributes);
    void startTileset(const Attributes& attributes);
    void includeTileset(const std::string& source, uint32_t firstGid);
    void endTileset();
    void startImage(const Attributes& attributes);
    void startTile(const Attributes& attributes);
    void startLayer(const Attributes& attributes);
    void startData(const Attributes& attributes);
    void startChunk(const Attributes& attributes);
    void startImageLayer(const Attributes& attributes);
    void endData();
    void startObjectGroup(const Attributes& attributes);
    void startObject(const Attributes& attributes);
    void startPolygon(const Attributes& attributes) { storePoints(attributes, "points"); }
    void startPolyline(const Attributes& attributes) { storePoints(attributes, "polylinePoints"); }
    void storePoints(const Attributes& attributes, const char* key);
    void startProperty(const Attributes& attributes);

    MapOrientation _orientation = MapOrientation::Orthogonal;
    Size _mapSize;
    Size _tileSize;
    Vector<TMXLayerInfo*> _layers;
    Vector<TMXTilesetInfo*> _tilesets;
    Vector<TMXObjectGroup*> _objectGroups;
    ValueMap _properties;
    ValueMapIntKey _tileProperties;

    std::string _tmxFileName;
    std::string _resourcePath;
    ParentElement _parentElement = ParentElement::None;
    int _parentGID = 0;
    int _layerAttribs = 0;
    bool _storingCharacters = false;
    std::string _currentString;
    size_t _xmlTileIndex = 0;
    size_t _cellsInMap = 0;
    std::optional<uint32_t> _includedFirstGid;  ///< Set while a tileset file is being read.
    std::string _tilesetFolder;                 ///< That of the tileset file being read, with its "/".
    bool _insideTilesetTile = false;
    int _tileImages = 0;  ///< Of the tileset being read: the images that its tiles give, one each in a collection.
    bool _sawMap = false;
    bool _rejected = false;
};

}  // namespace engine
