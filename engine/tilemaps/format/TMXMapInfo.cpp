/*
 * Reads a TMX map in one pass of a SAX parser, whose callbacks fill the lists of tilesets, layers
 * and object groups. `startElement` picks a reader by element name, and a child element is applied
 * to the item added last, with `_parentElement` telling which kind a property belongs to. A
 * tileset kept in its own file is parsed in the middle of the map, by the same object and into the
 * same lists. A fault that rules out the map goes through `reject`, after which further elements
 * are passed over and the initialisers return false.
 */
#include "engine/tilemaps/format/TMXMapInfo.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/foundation/ByteReader.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberCast.h"
#include "engine/foundation/NumberText.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Refusal.h"
#include "engine/foundation/compression/Base64.h"
#include "engine/foundation/compression/ZipUtils.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

/// Over all layers. An empty XML layer takes a few bytes of the file, whatever size it claims.
constexpr size_t kMaxCellsInMap = size_t{1} << 25;

constexpr std::pair<std::string_view, MapOrientation> kOrientations[] = {
    {"orthogonal", MapOrientation::Orthogonal},
    {"hexagonal", MapOrientation::Hexagonal},
    {"isometric", MapOrientation::Isometric},
    {"staggered", MapOrientation::Staggered},
};

// Elements arrive in file order, so the last item is the one whose children are being read. Null
// means that a child came before any parent.
template <class T>
T* lastOf(const Vector<T*>& list) {
    return list.empty() ? nullptr : list.back();
}

/// Empty when the text does not hold that many cells.
std::vector<uint32_t> decodeCells(const std::string& text, bool compressed, size_t count) {
    Data bytes = base64DecodeAlloc(text);
    // Each cell is 32 bits, so a layer of 100 by 100 is expected to inflate to 40,000 bytes.
    if (compressed) bytes = ZipUtils::inflateMemoryWithHint(bytes, count * sizeof(uint32_t));
    return ByteReader(bytes).readArray<uint32_t>(count);
}

/// "x,y" in whole pixels. A coordinate that the text lacks is left out.
ValueMap parsePoint(const std::string& text, const Vec2& offset) {
    const auto coordinate = [](const char* digits, float shift) {
        // Added in 64 bits, so that a large coordinate and offset cannot overflow before the cast
        // back. With an offset of (32, 0), "10,20" gives x = 42 and y = 20.
        return numberCast<int>(int64_t{utils::atoi(digits)} + numberCast<int>(shift));
    };
    ValueMap point;
    const size_t comma = text.find(',');
    if (!text.empty()) point["x"] = coordinate(text.c_str(), offset.x);
    if (comma != std::string::npos) point["y"] = coordinate(text.c_str() + comma + 1, offset.y);
    return point;
}

ValueVector parsePoints(const std::string& text, const Vec2& offset) {
    ValueVector points;
    for (size_t start = 0; start <= text.size();) {
        // Without a further space, the search gives `npos` and the end of the text is used. "0,0
        // 32,16" is cut at 3 and at 9, after which the start passes the size and the loop ends.
        const size_t end = std::min(text.find(' ', start), text.size());
        points.emplace_back(parsePoint(text.substr(start, end - start), offset));
        start = end + 1;
    }
    return points;
}

}  // namespace

/// The attributes of one element. A missing one reads as none, zero or empty.
class TMXMapInfo::Attributes {
public:
    // Keeps the parser's pointer without copying the list, so an object of this class must not
    // outlive the callback it is made in.
    explicit Attributes(const char** namesAndValues) : _list(namesAndValues) {}

    bool has(std::string_view name) const { return find(name) != nullptr; }
    Value value(std::string_view name) const { return has(name) ? Value(find(name)) : Value(); }
    std::string text(std::string_view name) const { return value(name).asString(); }
    int integer(std::string_view name) const { return value(name).asInt(); }
    float number(std::string_view name) const { return value(name).asFloat(); }
    float wholeNumber(std::string_view name) const { return static_cast<float>(integer(name)); }
    /// With its flag bits, which an `int` cannot hold.
    uint32_t gid(std::string_view name) const { return wrappingCast<uint32_t>(utils::parseDouble(find(name))); }

private:
    const char* find(std::string_view name) const {
        // Names and values alternate, and a null name ends the list; a null list counts as empty.
        for (const char** pair = _list; pair && pair[0]; pair += 2) {
            if (name == pair[0]) return pair[1];
        }
        return nullptr;
    }

    const char** _list;
};

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
    return makeInitialized<TMXMapInfo>(&TMXMapInfo::initWithTMXFile, tmxFile);
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& tmxText, const std::string& resourcePath) {
    return makeInitialized<TMXMapInfo>(&TMXMapInfo::initWithXML, tmxText, resourcePath);
}

bool TMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
    // Resolved before parsing, since the paths of tilesets and images are built from the folder of
    // this name.
    if (!tmxFile.empty()) _tmxFileName = FileUtils::getInstance()->fullPathForFilename(tmxFile);
    resetParser();
    // Well-formed XML is not enough: a file without a map element fails as well.
    if (parseXMLFile(_tmxFileName) && _sawMap) return true;
    // A rejected map has had its reason logged already; this message is for the other failures.
    if (!_rejected) {
        logRefusal("Tile map", tmxFile, "it is not found, or holds no map in XML",
                   FileUtils::getInstance()->pathsTried(tmxFile));
    }
    return false;
}

bool TMXMapInfo::initWithXML(const std::string& tmxText, const std::string& resourcePath) {
    if (!resourcePath.empty()) _resourcePath = resourcePath;
    resetParser();
    return parseXMLString(tmxText) && _sawMap;
}

// Called at the start of a map but not for a tileset file, whose parse runs inside that of the map
// and must leave its state alone. Tilesets, layers and groups read earlier are not cleared.
void TMXMapInfo::resetParser() {
    _currentString.clear();
    _storingCharacters = false;
    _layerAttribs = kLayerXml;
    _parentElement = ParentElement::None;
    _cellsInMap = 0;
    _sawMap = false;
}

bool TMXMapInfo::parseXMLFile(const std::string& file) {
    return parseXMLString(FileUtils::getInstance()->getStringFromFile(file));
}

bool TMXMapInfo::parseXMLString(const std::string& text) {
    SAXParser parser;
    parser.setDelegator(this);
    _rejected = false;
    const bool parsed = parser.parse(text.data(), text.size());
    // The flag stays set when a nested parse returns, so a tileset file that is rejected, unlike
    // one that is missing, fails the whole map.
    if (!parser.refusal().empty()) reject(parser.refusal());
    return parsed && !_rejected;
}

// Does not stop the parser. It raises the flag that `startElement` and `endElement` check, so
// later elements change nothing more in the layers.
void TMXMapInfo::reject(const std::string& fault) {
    logRefusal("Tile map", mapName(), fault, {});
    _rejected = true;
}

std::string TMXMapInfo::mapName() const {
    return _tmxFileName.empty() ? "the map" : _tmxFileName;
}

// Also for the image of a tileset file that lies in another folder; shipped maps are laid out for this.
std::string TMXMapInfo::besideMap(const std::string& name) const {
    // For the map "maps/cave/level.tmx", "tiles.png" becomes "maps/cave/tiles.png". A map given as
    // text has no file name and uses the resource path instead.
    const size_t slash = _tmxFileName.rfind('/');
    if (slash != std::string::npos) return _tmxFileName.substr(0, slash + 1) + name;
    return _resourcePath.empty() ? name : _resourcePath + "/" + name;
}

// The parser's calls

void TMXMapInfo::startElement(void* /*context*/, const char* name, const char** attributes) {
    static constexpr std::pair<std::string_view, void (TMXMapInfo::*)(const Attributes&)> kReaders[] = {
        {"tile", &TMXMapInfo::startTile},
        {"map", &TMXMapInfo::startMap},
        {"tileset", &TMXMapInfo::startTileset},
        {"image", &TMXMapInfo::startImage},
        {"layer", &TMXMapInfo::startLayer},
        {"data", &TMXMapInfo::startData},
        {"object", &TMXMapInfo::startObject},
        {"objectgroup", &TMXMapInfo::startObjectGroup},
        {"polygon", &TMXMapInfo::startPolygon},
        {"polyline", &TMXMapInfo::startPolyline},
        {"property", &TMXMapInfo::startProperty},
        {"chunk", &TMXMapInfo::startChunk},
        {"imagelayer", &TMXMapInfo::startImageLayer},
    };
    if (_rejected) return;
    for (const auto& [element, read] : kReaders) {
        // An element that is not in the table is passed over, but its children still reach their
        // own readers.
        if (element == name) return (this->*read)(Attributes(attributes));
    }
}

void TMXMapInfo::endElement(void* /*context*/, const char* name) {
    const std::string_view element = name;
    if (element == "data" && !_rejected) {
        endData();
    } else if (element == "map" || element == "layer" || element == "imagelayer" || element == "objectgroup" ||
               element == "object") {
        // Parents are not stacked: closing an object leaves none, rather than going back to its
        // group. A property therefore has to come before the child elements of its owner.
        _parentElement = ParentElement::None;
    } else if (element == "tile") {
        // The parent is left as it is, because the cells of an XML layer are tile elements too.
        // Clearing it would make the next cell read as a tile of the last tileset.
        _insideTilesetTile = false;
    } else if (element == "tileset") {
        endTileset();
    }
}

void TMXMapInfo::textHandler(void* /*context*/, const char* text, int length) {
    // The parser may deliver one text in several pieces, so they are joined here and decoded when
    // the data element ends.
    if (_storingCharacters) _currentString.append(text, length);
}

void TMXMapInfo::startMap(const Attributes& attributes) {
    // Going on would overwrite the size and orientation of the map that includes the file.
    if (_includedFirstGid) return reject("a tileset file holds a map");
    for (const auto& [name, orientation] : kOrientations) {
        // An unknown name matches nothing and leaves the orientation as it was.
        if (name == attributes.text("orientation")) _orientation = orientation;
    }
    // Object groups and objects are converted with these sizes, so the map element has to be read
    // before them.
    _mapSize = {attributes.number("width"), attributes.number("height")};
    _tileSize = {attributes.number("tilewidth"), attributes.number("tileheight")};
    _parentElement = ParentElement::Map;
    _sawMap = true;
}

// Tilesets

void TMXMapInfo::startTileset(const Attributes& attributes) {
    const auto firstGid = numberCast<uint32_t>(attributes.integer("firstgid"));
    // The first GID stands in the map, not in the tileset file, so it is handed on for the tileset
    // that the file declares.
    if (const std::string source = attributes.text("source"); !source.empty()) return includeTileset(source, firstGid);

    const auto tileset = makeRef<TMXTilesetInfo>();
    tileset->name = attributes.text("name");
    // With 101 in the map's reference, the tileset in the file starts at 101 whatever its own
    // element says.
    tileset->firstGid = _includedFirstGid.value_or(firstGid);
    tileset->spacing = attributes.integer("spacing");
    tileset->margin = attributes.integer("margin");
    tileset->tileSize = {attributes.number("tilewidth"), attributes.number("tileheight")};
    _tilesets.pushBack(tileset);
    _tileImages = 0;
}

// A collection of images is cut as a sheet would be, from the image that came last; the map is drawn all the same.
void TMXMapInfo::endTileset() {
    const TMXTilesetInfo* tileset = lastOf(_tilesets);
    // Zeroing the count also keeps the message from coming twice: for an included file, the
    // reference in the map ends after the tileset itself and finds 0.
    if (std::exchange(_tileImages, 0) < 2 || !tileset || _rejected) return;
    logLeftOut("Tile map", mapName(),
               "the tileset \"" + printable(tileset->name) +
                   "\" is a collection of images, one for each tile; all its tiles are "
                   "cut from the last, \"" +
                   printable(tileset->sourceImage) + "\", as from one sheet");
}

// A file that is missing costs only the layers that need it.
void TMXMapInfo::includeTileset(const std::string& source, uint32_t firstGid) {
    if (_includedFirstGid) return reject("a tileset file includes a tileset file");
    _includedFirstGid = firstGid;
    const std::string path = besideMap(source);
    // Keeps the slash: "maps/shared/cave.tsx" gives "maps/shared/". Without a slash, `npos` + 1
    // wraps to 0 and the folder is empty.
    _tilesetFolder = path.substr(0, path.rfind('/') + 1);
    // Runs a second parser inside a callback of the first; its elements land in this object as if
    // they stood in the map.
    if (!parseXMLFile(path)) {
        logRefusal("Tile map", _tmxFileName, "its tileset file \"" + printable(source) + "\" cannot be read",
                   FileUtils::getInstance()->pathsTried(path));
    }
    // Cleared whether or not the file was read, or the next tileset in the map would take over
    // this first GID and folder.
    _includedFirstGid.reset();
    _tilesetFolder.clear();
}

// The image of a tileset file is looked for beside that file first, where the map editor puts the name relative to.
void TMXMapInfo::startImage(const Attributes& attributes) {
    TMXTilesetInfo* tileset = lastOf(_tilesets);
    // The picture of an image layer would otherwise replace that of the last tileset.
    if (!tileset || _parentElement == ParentElement::ImageLayer) return;
    if (_insideTilesetTile) ++_tileImages;
    const std::string source = attributes.text("source");
    // A later image of the same tileset starts a new list, so the paths belong to the image kept
    // in `sourceImage`.
    tileset->imagePathsTried.clear();
    if (_includedFirstGid && !_tilesetFolder.empty()) tileset->imagePathsTried.push_back(_tilesetFolder + source);
    tileset->imagePathsTried.push_back(besideMap(source));
    const auto found = std::ranges::find_if(
        tileset->imagePathsTried, [](const std::string& path) { return FileUtils::getInstance()->isFileExist(path); });
    // If no candidate exists, the path beside the map is kept, and the whole list is there to be
    // reported when the layer is left out.
    tileset->sourceImage = found == tileset->imagePathsTried.end() ? tileset->imagePathsTried.back() : *found;
}

void TMXMapInfo::startTile(const Attributes& attributes) {
    if (_parentElement == ParentElement::Layer) {
        TMXLayerInfo* layer = lastOf(_layers);
        // Fills the cells in file order. Elements beyond the size of the layer are ignored, and
        // cells without an element keep the 0 from `startData`.
        if (layer && _xmlTileIndex < layer->tiles.size()) layer->tiles[_xmlTileIndex++] = attributes.gid("gid");
    } else if (const TMXTilesetInfo* tileset = lastOf(_tilesets)) {
        // Tile ids count from 0 within a tileset: id 4 in one that starts at 101 is GID 105.
        _parentGID = static_cast<int>(tileset->firstGid + attributes.gid("id"));
        // Creates the entry that `startProperty` writes to, and replaces one left by an earlier
        // element for the same GID.
        _tileProperties[_parentGID] = ValueMap();
        _parentElement = ParentElement::Tile;
        _insideTilesetTile = true;
    }
}

// Layers

void TMXMapInfo::startLayer(const Attributes& attributes) {
    const auto layer = makeRef<TMXLayerInfo>();
    layer->name = attributes.text("name");
    layer->layerSize = {attributes.number("width"), attributes.number("height")};
    layer->offset = {attributes.number("x"), attributes.number("y")};
    if (attributes.has("visible")) layer->visible = attributes.value("visible").asBool();
    if (attributes.has("opacity")) layer->opacity = wrapToByte(255 * attributes.number("opacity"));
    // Checked before the layer is added, so the layers in the list have a size that can be
    // counted.
    if (!countCells(layer->layerSize)) return reject("a layer has an impossible size");
    _layers.pushBack(layer);
    _parentElement = ParentElement::Layer;
}

void TMXMapInfo::startData(const Attributes& attributes) {
    TMXLayerInfo* layer = lastOf(_layers);
    if (!layer) return;
    const size_t cells = countCells(layer->layerSize).value_or(0);
    // Added up over the layers and compared before memory is taken. With layers of 1000 by 1000,
    // 33 fit in the limit of 33,554,432 cells and the 34th is refused.
    _cellsInMap += cells;
    if (_cellsInMap > kMaxCellsInMap) return reject("its layers are too large");

    const std::string encoding = attributes.text("encoding");
    const std::string compression = attributes.text("compression");
    _layerAttribs = kLayerXml;
    _storingCharacters = encoding == "base64";
    _currentString.clear();
    _xmlTileIndex = 0;
    // Without an encoding the cells follow as tile elements, which `startTile` writes into these
    // zeros.
    if (encoding.empty()) return layer->tiles.assign(cells, 0);

    // An unknown compression gives 0 just as none does; the check of the name below tells them
    // apart.
    const int packing = compression == "gzip" ? kLayerGzip : compression == "zlib" ? kLayerZlib : 0;
    if (!_storingCharacters) {
        return reject("the layer \"" + printable(layer->name) + "\" has the encoding \"" + printable(encoding) +
                      "\", which is not read (only base64 and tile elements are)");
    }
    if (packing == 0 && !compression.empty()) {
        return reject("the layer \"" + printable(layer->name) + "\" has the compression \"" + printable(compression) +
                      "\", which is not read (only gzip and zlib are)");
    }
    _layerAttribs |= kLayerBase64 | packing;
}

void TMXMapInfo::endData() {
    TMXLayerInfo* layer = lastOf(_layers);
    // Layers made of tile elements stored no text and are complete by now. Taking the flag back
    // also stops the text between later elements from being collected.
    if (!std::exchange(_storingCharacters, false) || !layer) return;
    const size_t cells = countCells(layer->layerSize).value_or(0);
    const bool compressed = _layerAttribs & (kLayerGzip | kLayerZlib);
    layer->tiles = decodeCells(std::exchange(_currentString, {}), compressed, cells);
    // Decoding yields the full count or nothing, so a 10 by 10 layer has either 100 cells or none
    // here. A layer of no cells passes with none.
    if (layer->tiles.size() != cells) {
        reject("the data of the layer \"" + printable(layer->name) + "\" does not decode to its " +
               std::to_string(cells) + " cells");
    }
}

// Nothing of it is kept: what it holds, its image and properties, would otherwise fall to the last tileset and the map.
void TMXMapInfo::startImageLayer(const Attributes& attributes) {
    logLeftOut(
        "Tile map", mapName(),
        "the image layer \"" + printable(attributes.text("name")) + "\" is left out, as image layers are not drawn");
    _parentElement = ParentElement::ImageLayer;
}

void TMXMapInfo::startChunk(const Attributes& /*attributes*/) {
    const TMXLayerInfo* layer = lastOf(_layers);
    reject("the layer \"" + printable(layer ? layer->name : std::string()) +
           "\" is stored in chunks, as an infinite map is, which are not read");
}

// Objects and properties

void TMXMapInfo::startObjectGroup(const Attributes& attributes) {
    const auto group = makeRef<TMXObjectGroup>();
    group->setGroupName(attributes.text("name"));
    // A group is placed in whole tiles: x = 2 with tiles 32 pixels wide is an offset of 64 pixels.
    group->setPositionOffset({attributes.number("x") * _tileSize.width, attributes.number("y") * _tileSize.height});
    _objectGroups.pushBack(group);
    _parentElement = ParentElement::ObjectGroup;
}

void TMXMapInfo::startObject(const Attributes& attributes) {
    TMXObjectGroup* group = lastOf(_objectGroups);
    if (!group) return;
    ValueMap object;
    // The keys are set even when the attribute is missing, with an empty value, so a lookup finds
    // them in each object.
    for (const char* key : {"name", "type", "gid"}) {
        object[key] = attributes.value(key);
    }

    // The file measures down to an object's top, in pixels; scenes measure up to its bottom, in points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Vec2& offset = group->getPositionOffset();
    const float height = attributes.wholeNumber("height");
    object["x"] = (attributes.wholeNumber("x") + offset.x) / scale;
    // In a map of 10 rows of 32 pixels, an object 32 high at y = 64 has its bottom at 320 - 64 -
    // 32 = 224, or 112 at a scale factor of 2.
    object["y"] = (_mapSize.height * _tileSize.height - attributes.wholeNumber("y") - offset.y - height) / scale;
    object["width"] = attributes.wholeNumber("width") / scale;
    object["height"] = height / scale;
    group->getObjects().emplace_back(std::move(object));
    _parentElement = ParentElement::Object;
}

// Points into the group's list, so the result is to be used at once: adding another object may
// move it.
ValueMap* TMXMapInfo::lastObject() const {
    TMXObjectGroup* group = lastOf(_objectGroups);
    return group && !group->getObjects().empty() ? &group->getObjects().back().asValueMap() : nullptr;
}

// Unlike an object's position, the points stay in pixels with y downward; scripts convert them themselves.
void TMXMapInfo::storePoints(const Attributes& attributes, const char* key) {
    const std::string text = attributes.text("points");
    ValueMap* object = lastObject();
    // A shape before the first object, or without points, is dropped. The offset of the group is
    // added to each point, as it is to the position of the object.
    if (object && !text.empty()) (*object)[key] = parsePoints(text, _objectGroups.back()->getPositionOffset());
}

// Of two values with one name, maps, layers and groups keep the first; objects and tiles the last.
void TMXMapInfo::startProperty(const Attributes& attributes) {
    const std::string name = attributes.text("name");
    const Value value = attributes.value("value");
    switch (_parentElement) {
        case ParentElement::Map: _properties.emplace(name, value); break;
        case ParentElement::Layer:
            if (TMXLayerInfo* layer = lastOf(_layers)) layer->getProperties().emplace(name, value);
            break;
        case ParentElement::ObjectGroup:
            if (TMXObjectGroup* group = lastOf(_objectGroups)) group->getProperties().emplace(name, value);
            break;
        case ParentElement::Object:
            if (ValueMap* object = lastObject()) (*object)[name] = value;
            // Properties share one map with the object's own fields, so a property called "x" or
            // "name" replaces that field.
            break;
        case ParentElement::Tile: _tileProperties[_parentGID].asValueMap()[name] = value; break;
        case ParentElement::ImageLayer:
        // A property with no owner, or one of an image layer, is dropped.
        case ParentElement::None: break;
    }
}

}  // namespace engine
