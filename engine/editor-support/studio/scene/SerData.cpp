/*
 * Reduces a component's record to its class name, name, file paths and resource type, whichever
 * file form it came from. ComponentResource::read picks the form: a set docNode means binary,
 * otherwise the JSON value is read.
 */
#include "engine/editor-support/studio/scene/SerData.h"

#include <cctype>

#include "engine/editor-support/studio/formats/DocLoader.h"

using namespace engine;

namespace studio {
namespace {

std::optional<std::string> textOf(JsonValue value) {
    return value.isString() ? std::optional(value.asString()) : std::nullopt;
}

std::optional<std::string> textOf(const DocNode& node) {
    return node.exists() ? std::optional<std::string>(node.getValue()) : std::nullopt;
}

// The class name must be a string and the file data an object. The paths may be missing, and a
// missing type becomes -1.
std::optional<ComponentResource> readJson(JsonValue entry) {
    const auto className = textOf(entry["classname"]);
    const JsonValue file = entry["fileData"];
    if (!className || !file.isObject()) return std::nullopt;
    return ComponentResource{*className, entry["name"].asString(*className), textOf(file["path"]),
                             textOf(file["plistFile"]), file["resourceType"].asInt(-1)};
}

// Goes by position: the entry has its class name at 1 and its name at 2; the file data has the
// path first, then the plist file, then the type.
std::optional<ComponentResource> readBinary(const DocNode& entry, const DocNode& file) {
    const auto className = textOf(entry[1]);
    if (!className || file.getChildCount() == 0) return std::nullopt;
    const std::string name(entry[2].getValue());
    return ComponentResource{*className, name.empty() ? *className : name, textOf(file.getChildren().front()),
                             textOf(file[1]), file[2].exists() ? file[2].asInt() : -1};
}

}  // namespace

std::optional<ComponentResource> ComponentResource::read(const SerData* record, std::size_t fileDataPosition) {
    if (!record) return std::nullopt;
    if (const DocNode* entry = record->docNode) return readBinary(*entry, (*entry)[fileDataPosition]);
    return readJson(record->rData);
}

std::string upperCaseExtension(const std::string& path) {
    // Without a dot, rfind gives npos and min turns it into the length, so substr returns an empty
    // string instead of throwing.
    std::string extension = path.substr(std::min(path.rfind('.'), path.size()));
    for (char& letter : extension) {
        // The cast to unsigned char is needed because toupper is undefined for negative values.
        letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    }
    return extension;
}

}  // namespace studio
