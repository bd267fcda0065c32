/*
 * Answers questions about parsed TMX records: how many cells a layer has, where a tile lies in its
 * image, and which object bears a name.
 */
#include "engine/tilemaps/format/TMXRecords.h"

#include "engine/foundation/NumberCast.h"

namespace engine {

std::optional<size_t> countCells(const Size& layerSize) {
    constexpr size_t kMaxCells = 2048 * 2048;
    const auto isSide = [](float side) { return side >= 0 && side <= kMaxCells; };
    // NaN fails here too, and bounded sides keep the product small. 4096 by 2048 passes this test
    // but exceeds the total; a zero side gives 0 cells.
    if (!isSide(layerSize.width) || !isSide(layerSize.height)) return std::nullopt;
    const size_t cells = static_cast<size_t>(layerSize.width) * static_cast<size_t>(layerSize.height);
    return cells <= kMaxCells ? std::optional(cells) : std::nullopt;
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
    const auto border = static_cast<float>(margin);
    const auto gap = static_cast<float>(spacing);
    const Size pitch = tileSize + Size(gap, gap);
    // The last column has no gap after it, so one is added: width 136, margin 1, spacing 2 and
    // 32-pixel tiles give 136 / 34 = 4.
    const auto columns = numberCast<uint32_t>((imageSize.width - 2 * border + gap) / pitch.width);

    // The GID must not lie below `firstGid`, or this unsigned subtraction wraps.
    const uint32_t index = tileIdOf(gid) - firstGid;
    const auto column = static_cast<float>(columns > 0 ? index % columns : index);
    const auto row = static_cast<float>(columns > 0 ? index / columns : 0);
    return {Vec2(column * pitch.width + border, row * pitch.height + border), tileSize};
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
    for (const Value& object : _objects) {
        const ValueMap& fields = object.asValueMap();
        if (fields.contains("name") && valueAt(fields, "name").asString() == name) return fields;
    }
    return {};
}

}  // namespace engine
