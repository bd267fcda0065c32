#include "engine/editor-support/studio/widget-readers/OptionValues.h"

#include "engine/editor-support/studio/loader/GUIReader.h"
#include "engine/editor-support/studio/timeline/ActionTimelineData.h"

namespace studio {

using namespace engine;

namespace {

ImageReference resolved(std::string path, int type) {
    if (type == 0) return {GUIReader::getInstance()->getFilePath() + path, type};
    return {type == 1 ? std::move(path) : std::string(), type};
}

}  // namespace

ImageReference imageOf(JsonValue reference) {
    const int type = reference.getIntValue("resourceType");
    const std::string path = reference.getStringValue("path");
    return path.empty() ? ImageReference{"", type} : resolved(path, type);
}

ImageReference imageOf(const DocNode& reference) {
    // The editor's members are known by position, and it writes very short texts for "no image".
    const std::string_view path = reference[0].getValue();
    const int type = reference[2].asInt();
    return path.size() < 3 ? ImageReference{"", type} : resolved(std::string(path), type);
}

ImageReference imageOf(const FlatResourceData* reference) {
    if (!reference) return {};
    const int type = reference->resourceType();
    return {type == 0 || type == 1 ? textOf(reference->path()) : std::string(), type};
}

Color3B colorOf(JsonValue options, const std::string& prefix, const Color3B& fallback) {
    const auto channel = [&](char name, int value) {
        return static_cast<std::uint8_t>(options.getIntValue(prefix + name, value));
    };
    return {channel('R', fallback.r), channel('G', fallback.g), channel('B', fallback.b)};
}

Rect capInsetsOf(JsonValue options, float fallbackExtent) {
    return {options.getFloatValue("capInsetsX"), options.getFloatValue("capInsetsY"),
            options.getFloatValue("capInsetsWidth", fallbackExtent),
            options.getFloatValue("capInsetsHeight", fallbackExtent)};
}

std::optional<Size> sizeOf(JsonValue options, std::string_view width, std::string_view height) {
    if (!options.has(width) || !options.has(height)) return std::nullopt;
    return Size(options.getFloatValue(width), options.getFloatValue(height));
}

Placement::Placement(const FlatNodeOptions& options) {
    if (const auto* value = options.position()) position = {value->x(), value->y()};
    if (const auto* value = options.scale()) scale = {value->scaleX(), value->scaleY()};
    if (const auto* value = options.rotationSkew()) rotationSkew = {value->rotationSkewX(), value->rotationSkewY()};
    if (const auto* value = options.anchorPoint()) anchor = {value->anchorPointX(), value->anchorPointY()};
}

void setTimelineTag(Node& node, int actionTag) {
    node.setUserObject(timeline::ActionTimelineData::create(actionTag));
}

}  // namespace studio
