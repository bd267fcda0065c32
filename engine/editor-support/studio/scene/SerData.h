#pragma once

#include <optional>
#include <string>

#include "engine/foundation/Json.h"

namespace studio {

class DocNode;

/// The record that a component's `readSettings` takes: its entry in a scene file, in one of the two forms.
struct SerData {
    engine::JsonValue rData;
    const DocNode* docNode = nullptr;
};

/// What the records of all components that name a file have in common.
struct ComponentResource {
    static constexpr int kFile = 0;
    static constexpr int kSpriteFrame = 1;

    /// Nothing without a record, a class name or file data, which the binary form keeps at `fileDataPosition`.
    static std::optional<ComponentResource> read(const SerData* record, std::size_t fileDataPosition);

    std::string className;
    std::string name;  ///< The class name when the record gives none.
    std::optional<std::string> path;
    std::optional<std::string> plistFile;
    int type = -1;
};

/// Scene files write a flag as a number, or as true or false.
inline bool readSwitch(engine::JsonValue value, bool fallback) {
    return value.isBool() ? value.asBool() : value.asInt(fallback) != 0;
}

/// From the last dot on, in upper case; empty without a dot.
std::string upperCaseExtension(const std::string& path);

}  // namespace studio
