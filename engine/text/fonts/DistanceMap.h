#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// Turns a glyph's coverage into a signed distance field that is `2 * spread` wider and taller: 128 on the edge, 16
/// more for each pixel inside and 16 less for each outside. The glyph lies `spread` columns from the left, but
/// against the top edge; shipped layouts are tuned to this.
std::vector<uint8_t> makeDistanceMap(std::span<const uint8_t> coverage, int width, int height, int spread);

}  // namespace engine
