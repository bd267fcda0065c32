#include "engine/skeletons/spine/Atlas.h"

#include <sstream>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/NumberText.h"

namespace spine {
namespace {

using namespace engine;
using skeletons::Region;

std::string trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

Vec2 readPair(const std::string& text) {
    const auto number = [&](std::size_t start) { return static_cast<float>(utils::atoi(text.c_str() + start)); };
    return {number(0), number(text.find(',') + 1)};
}

void readField(Region& region, const std::string& name, const std::string& value) {
    if (name == "rotate") region.rotated = value == "true";
    if (name == "xy") region.origin = readPair(value);
    if (name == "size") region.untrimmedSize = region.size = readPair(value);
    if (name == "orig") region.untrimmedSize = readPair(value);
    if (name == "offset") region.offset = readPair(value);
}

}  // namespace

std::vector<Region> readAtlas(const std::string& file) {
    std::istringstream lines(FileUtils::getInstance()->getStringFromFile(file));
    std::vector<Region> regions;
    Texture2D* page = nullptr;
    bool inRegion = false;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        const std::size_t colon = line.find(':');
        if (line.empty()) {
            page = nullptr;
            inRegion = false;
        } else if (!page) {
            page = skeletons::loadAtlasImage(line, file);
            if (!page) return {};
        } else if (colon == std::string::npos) {
            regions.emplace_back().name = line;
            regions.back().texture = page;
            inRegion = true;
        } else if (inRegion) {
            readField(regions.back(), line.substr(0, colon), trimmed(line.substr(colon + 1)));
        } else if (line.starts_with("filter") && line.ends_with("Nearest")) {
            page->setAliasTexParameters();  // The last word is the filter for magnifying.
        }
    }
    return regions;
}

}  // namespace spine
