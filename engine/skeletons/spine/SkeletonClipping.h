#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vec2.h"

namespace spine {

/// Cuts triangles to a polygon, which may be concave. The polygon is split into triangles once, and each drawn
/// triangle is clipped against each of them; what is left is fanned into triangles again.
class SkeletonClipping {
public:
    /// `polygon` is x, y for each corner, in either turning direction.
    void begin(std::span<const float> polygon, int endSlot);
    void end();
    bool active() const { return _endSlot >= 0 || !_pieces.empty(); }
    int endSlot() const { return _endSlot; }

    /// Positions and texture coordinates are x, y for each vertex. The result replaces what `out` held.
    struct Output {
        std::vector<float> positions;
        std::vector<float> uvs;
        std::vector<std::uint16_t> indices;
    };
    void clip(std::span<const float> positions, std::span<const float> uvs, std::span<const std::uint16_t> triangles,
              Output& out);

private:
    void triangulate();

    std::vector<engine::Vec2> _polygon;
    std::vector<engine::Vec2> _pieces;  ///< Counter-clockwise triangles, three corners each.
    std::vector<int> _remaining;
    std::vector<engine::Vec2> _clipped, _scratch;
    int _endSlot = -1;
};

}  // namespace spine
