/*
 * Turns the names found in bundles into GL enums, attribute semantics and texture usages, and
 * compares the bundle's version with given ones. Semantics and usages are numbered by their place
 * in the name tables, so reordering a table changes what the readers return. GL names carry their
 * value beside them and may stand in any order.
 */
#include "engine/3d/formats/BundleFormat.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::pair<std::string_view, GLenum> kGLEnums[] = {
    {"GL_BYTE", GL_BYTE},        {"GL_UNSIGNED_BYTE", GL_UNSIGNED_BYTE},
    {"GL_SHORT", GL_SHORT},      {"GL_UNSIGNED_SHORT", GL_UNSIGNED_SHORT},
    {"GL_INT", GL_INT},          {"GL_UNSIGNED_INT", GL_UNSIGNED_INT},
    {"GL_FLOAT", GL_FLOAT},      {"REPEAT", GL_REPEAT},
    {"CLAMP", GL_CLAMP_TO_EDGE},
};

/// In the order of the semantics.
constexpr std::string_view kAttribNames[] = {
    "VERTEX_ATTRIB_POSITION",   "VERTEX_ATTRIB_COLOR",        "VERTEX_ATTRIB_TEX_COORD",
    "VERTEX_ATTRIB_TEX_COORD1", "VERTEX_ATTRIB_TEX_COORD2",   "VERTEX_ATTRIB_TEX_COORD3",
    "VERTEX_ATTRIB_NORMAL",     "VERTEX_ATTRIB_BLEND_WEIGHT", "VERTEX_ATTRIB_BLEND_INDEX",
};

/// In the order of `TextureUsage`, after `Unknown`.
constexpr std::string_view kUsageNames[] = {"NONE",      "DIFFUSE", "EMISSIVE", "AMBIENT",      "SPECULAR",
                                            "SHININESS", "NORMAL",  "BUMP",     "TRANSPARENCY", "REFLECTION"};

// Matches the whole name and its case; the first match counts, and -1 means none.
int positionOf(std::string_view name, std::span<const std::string_view> names) {
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace

// Versions are compared as text, so "0.10" is not "0.1".
bool BundleFormat::versionIs(std::initializer_list<std::string_view> versions) const {
    return positionOf(_version, versions) >= 0;
}

GLenum BundleFormat::glEnumNamed(std::string_view name) {
    for (const auto& [known, value] : kGLEnums) {
        if (known == name) return value;
    }
    return 0;
}

int BundleFormat::semanticNamed(std::string_view name) {
    return positionOf(name, kAttribNames);
}

TextureUsage BundleFormat::usageNamed(std::string_view name) {
    // The shift by one makes room for `Unknown`: a missing name gives -1 + 1 = 0, and "DIFFUSE",
    // at position 1, gives 2.
    return static_cast<TextureUsage>(positionOf(name, kUsageNames) + 1);
}

}  // namespace engine
