/*
 * Answers lookups of game data by key from two layers: values set at run time and a JSON attribute
 * file. The typed getters all go through get, which fixes the order of the layers, and differ only
 * in the conversion they pass.
 */
#include "engine/editor-support/studio/scene/ComAttribute.h"

#include "engine/editor-support/studio/scene/SerData.h"
#include "engine/foundation/FileUtils.h"

using namespace engine;

namespace studio {

bool ComAttribute::readSettings(void* record) {
    constexpr std::size_t kFileDataPosition = 3;
    const auto resource = ComponentResource::read(static_cast<const SerData*>(record), kFileDataPosition);
    // Only a plain file resource is accepted. The name is set before parsing, so it stays changed
    // even if the file turns out to be unusable.
    if (!resource || !resource->path || resource->type != ComponentResource::kFile) return false;
    setName(resource->name);
    return parse(*resource->path);
}

bool ComAttribute::parse(const std::string& file) {
    // The old document is gone even when the new one fails to parse; values that were set are
    // kept.
    _file = JsonDocument(FileUtils::getInstance()->getStringFromFile(file));
    return _file.ok();
}

template <class T, class Convert>
T ComAttribute::get(const std::string& key, T fallback, Convert convert) const {
    // With "hp" set to 5 and 3 in the file, the result is 5. The conversion is a generic lambda
    // because the two layers hold different value types.
    if (const auto set = _values.find(key); set != _values.end()) return convert(set->second);
    return _file.root().has(key) ? convert(_file.root()[key]) : fallback;
}

int ComAttribute::getInt(const std::string& key, int fallback) const {
    return get(key, fallback, [](const auto& value) { return value.asInt(); });
}

float ComAttribute::getFloat(const std::string& key, float fallback) const {
    return get(key, fallback, [](const auto& value) { return value.asFloat(); });
}

bool ComAttribute::getBool(const std::string& key, bool fallback) const {
    return get(key, fallback, [](const auto& value) { return value.asBool(); });
}

std::string ComAttribute::getString(const std::string& key, const std::string& fallback) const {
    return get(key, fallback, [](const auto& value) { return value.asString(); });
}

}  // namespace studio
