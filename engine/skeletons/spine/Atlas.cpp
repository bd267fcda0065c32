#include "engine/skeletons/spine/Atlas.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/NumberText.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/images/Image.h"
#include "engine/renderer/textures/TextureCache.h"

namespace spine {
namespace {

using namespace engine;
using skeletons::Region;

std::string trimmed(const std::string& text) {
    constexpr const char* kSpace = " \t\r";
    const std::size_t first = text.find_first_not_of(kSpace);
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

/// Pixels and degrees beyond this are taken as damage: every number below it is exact as a float and as an int.
constexpr double kLargestNumber = 1 << 24;

/// The numbers of a list such as "10, 20, 30, 40"; missing ones are 0. Nothing when one is not a number of that
/// range.
std::optional<std::array<float, 4>> readNumbers(const std::string& text) {
    std::array<float, 4> numbers{};
    std::size_t start = 0;
    for (float& number : numbers) {
        const double value = utils::atof(text.c_str() + start);
        if (!(std::abs(value) <= kLargestNumber)) return std::nullopt;
        number = static_cast<float>(value);
        start = text.find(',', start);
        if (start == std::string::npos) break;
        ++start;
    }
    return numbers;
}

/// Both layouts: the older writes xy, size, orig and offset; the newer bounds and offsets.
void readField(Region& region, const std::string& name, const std::string& value, const std::string& file) {
    const bool turnedByName = name == "rotate" && (value == "true" || value == "false");
    const auto read = turnedByName ? std::array<float, 4>{} : readNumbers(value);
    if (!read) {
        log("Skeleton atlas %s: the %s of region '%s' is out of range (%s) and was left out", printable(file).c_str(),
            printable(name).c_str(), printable(region.name).c_str(), printable(value).c_str());
        return;
    }
    const std::array<float, 4>& numbers = *read;
    if (name == "rotate") {
        // The older layout says true or false; the newer may give degrees.
        const int degrees = value == "true" ? 90 : static_cast<int>(numbers[0]);
        if (degrees % 90 != 0) {
            log("Skeleton atlas %s: the turn of region '%s' by %s degrees is not supported", printable(file).c_str(),
                printable(region.name).c_str(), printable(value).c_str());
        }
        region.quarterTurns = (degrees / 90 % 4 + 4) % 4;
        region.rotated = region.quarterTurns % 2 == 1;
    } else if (name == "xy") {
        region.origin = {numbers[0], numbers[1]};
    } else if (name == "size") {
        region.untrimmedSize = region.size = {numbers[0], numbers[1]};
    } else if (name == "orig") {
        region.untrimmedSize = {numbers[0], numbers[1]};
    } else if (name == "offset") {
        region.offset = {numbers[0], numbers[1]};
    } else if (name == "bounds") {
        region.origin = {numbers[0], numbers[1]};
        region.untrimmedSize = region.size = {numbers[2], numbers[3]};
    } else if (name == "offsets") {
        region.offset = {numbers[0], numbers[1]};
        region.untrimmedSize = {numbers[2], numbers[3]};
    }
}

/// Image files are taken to hold straight alpha, and those of most formats are premultiplied as they load (the
/// texture says which); the colours of a page that the packer premultiplied already reach the GPU as they are, faint
/// ones too. That page has a texture of its own, apart from one of the same file read as straight.
Texture2D* openPage(const std::string& name, const std::string& atlasFile, bool premultiplied) {
    if (!premultiplied) return skeletons::loadAtlasImage(name, atlasFile);
    const std::string path = skeletons::atlasImagePath(name, atlasFile);
    TextureCache& cache = *Director::getInstance()->getTextureCache();
    const std::string key = "premultiplied:" + path;
    if (Texture2D* known = cache.getTextureForKey(key)) return known;
    const RefPtr<Image> image = makeRef<Image>();
    if (!image->initWithPremultipliedImageFile(path)) return nullptr;
    return cache.addImage(image.get(), key);
}

}  // namespace

std::vector<Region> readAtlas(const std::string& file) {
    std::istringstream lines(FileUtils::getInstance()->getStringFromFile(file));
    std::vector<Region> regions;
    // A page is opened at its first region, once its own lines have said how.
    std::string pageName;
    bool premultiplied = false;
    bool nearest = false;
    Texture2D* page = nullptr;
    bool inRegion = false;
    for (std::string line; std::getline(lines, line);) {
        line = trimmed(line);
        const std::size_t colon = line.find(':');
        if (line.empty()) {
            pageName.clear();
            page = nullptr;
            premultiplied = nearest = inRegion = false;
        } else if (pageName.empty()) {
            pageName = line;
        } else if (colon == std::string::npos) {
            if (!page) page = openPage(pageName, file, premultiplied);
            if (!page) return {};
            if (nearest) page->setAliasTexParameters();
            regions.emplace_back().name = line;
            regions.back().texture = page;
            regions.back().packedPremultiplied = premultiplied;
            inRegion = true;
        } else if (inRegion) {
            readField(regions.back(), trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)), file);
        } else if (line.starts_with("filter")) {
            nearest = line.ends_with("Nearest");  // The last word is the filter for magnifying.
        } else if (line.starts_with("pma")) {
            premultiplied = trimmed(line.substr(colon + 1)) == "true";
        }
    }
    return regions;
}

}  // namespace spine
