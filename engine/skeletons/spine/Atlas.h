#pragma once

#include <string>
#include <vector>

#include "engine/skeletons/RegionQuad.h"

namespace spine {

/// The regions of an atlas file, with their textures; none when the file or one of its pages cannot be read.
std::vector<engine::skeletons::Region> readAtlas(const std::string& file);

}  // namespace spine
