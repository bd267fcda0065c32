#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/Value.h"
#include "engine/math/Rect.h"

// The parts of a TMX map, as the file describes them.

namespace engine {

/// The three high bits of a cell's GID. The diagonal flip comes first.
enum TileFlags : uint32_t {
    kTileUnflipped = 0,
    kTileFlippedHorizontally = 0x80000000,
    kTileFlippedVertically = 0x40000000,
    kTileFlippedDiagonally = 0x20000000,
    kTileFlippedAll = 0xE0000000,
};

/// The GID without its flags; 0 for an empty cell.
constexpr uint32_t tileIdOf(uint32_t gid) {
    return gid & ~kTileFlippedAll;
}

constexpr TileFlags tileFlagsOf(uint32_t gid) {
    return static_cast<TileFlags>(gid & kTileFlippedAll);
}

enum class MapOrientation { Orthogonal, Hexagonal, Isometric, Staggered };

/// The cells of a layer of this size; nothing when a side is negative or the layer is beyond all reason.
std::optional<size_t> countCells(const Size& layerSize);

class TMXLayerInfo : public Ref {
public:
    ValueMap& getProperties() { return _properties; }
    const ValueMap& getProperties() const { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }

    std::string name;
    Size layerSize;               ///< Columns and rows.
    std::vector<uint32_t> tiles;  ///< Row by row from the top; empty when the layer has no data.
    bool visible = true;
    uint8_t opacity = 255;
    Vec2 offset;  ///< In tiles.

private:
    ValueMap _properties;
};

/// An image cut into equal tiles, which own the ids from `firstGid` upward. Lengths are in pixels.
class TMXTilesetInfo : public Ref {
public:
    /// Whether the cell is neither empty nor one of an earlier tileset.
    bool covers(uint32_t gid) const { return tileIdOf(gid) != 0 && tileIdOf(gid) >= firstGid; }
    Rect getRectForGID(uint32_t gid) const;

    std::string name;
    uint32_t firstGid = 0;
    Size tileSize;
    int spacing = 0;
    int margin = 0;
    std::string sourceImage;
    std::vector<std::string> imagePathsTried;  ///< Where the image was looked for, in order; `sourceImage` is one.
    Size imageSize;                            ///< Known only once a layer has loaded the image.
};

/// Named shapes that a map carries for the game; each object is a `ValueMap`.
class TMXObjectGroup : public Ref {
public:
    const std::string& getGroupName() const { return _groupName; }
    void setGroupName(const std::string& name) { _groupName = name; }
    /// In pixels.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }

    ValueMap& getProperties() { return _properties; }
    void setProperties(const ValueMap& properties) { _properties = properties; }
    Value getProperty(const std::string& name) const { return valueAt(_properties, name); }

    ValueVector& getObjects() { return _objects; }
    void setObjects(const ValueVector& objects) { _objects = objects; }
    /// The first object of that name, or an empty map.
    ValueMap getObject(const std::string& name) const;

private:
    std::string _groupName;
    Vec2 _positionOffset;
    ValueMap _properties;
    ValueVector _objects;
};

}  // namespace engine
