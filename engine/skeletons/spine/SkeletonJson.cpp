// Reads skeleton files of every editor version from 2.1 on. Names and forms changed between versions; the reader
// accepts each of them and decides by the version only where one spelling means two things. This file reads the
// file as a whole; each part of it is read in a file of its own (see SkeletonJsonReader.h).

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/Atlas.h"
#include "engine/skeletons/spine/SkeletonJsonReader.h"

namespace spine {

using namespace engine;
using engine::skeletons::Region;

namespace json {

namespace {

Color4F parseColor(const std::string& hex, const Color4F& fallback) {
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    const auto channel = [&](std::size_t i) {
        unsigned value = 255;
        if (i + 2 <= hex.size()) std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        return static_cast<float>(value) / 255;
    };
    return {channel(0), channel(2), channel(4), channel(6)};
}

Version parseVersion(const std::string& text) {
    Version version;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, version.major);
    if (error != std::errc() || next == end || *next != '.') return {};
    std::from_chars(next + 1, end, version.minor);
    return version;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Whether a string of a binary export, a byte of its length plus one and then its bytes, is an editor's version
/// such as "3.8.99".
bool isVersionAt(std::string_view file, std::size_t at) {
    const int length = at < file.size() ? static_cast<unsigned char>(file[at]) - 1 : 0;
    if (length < 3 || length > 32 || file.size() - at - 1 < static_cast<std::size_t>(length)) return false;
    const std::string_view text = file.substr(at + 1, static_cast<std::size_t>(length));
    const std::size_t dot = text.find('.');
    const bool numbered = dot != std::string_view::npos && dot > 0 && dot + 1 < text.size() &&
                          std::ranges::all_of(text.substr(0, dot), isDigit) && isDigit(text[dot + 1]);
    return numbered && std::ranges::all_of(text, [](char c) { return c > ' ' && c < 127; });
}

/// A binary export starts with the skeleton's hash and then the editor's version: the hash is eight bytes from 4.0
/// on, and before that a string, whose first byte is where the version starts (1 for no hash).
bool isBinaryExport(std::string_view file) {
    const std::size_t afterHashString =
        file.empty() ? 0 : std::max<std::size_t>(static_cast<unsigned char>(file[0]), 1);
    return isVersionAt(file, 8) || (afterHashString < 0x80 && isVersionAt(file, afterHashString));
}

bool hasAny(JsonValue json, std::initializer_list<std::string_view> keys) {
    return std::ranges::any_of(keys, [&](std::string_view key) { return json.has(key); });
}

/// What a file without a version tells of its age by its shape.
struct Shape {
    bool newer = false;  ///< Something that only 3.0 and later write.
    bool older = false;  ///< Something that 3.0 and later never write.

    void see(bool onlyNewer, bool onlyOlder) {
        newer = newer || onlyNewer;
        older = older || onlyOlder;
    }
};

/// Every editor from 3.0 on writes its version; before that, a file tells its age only by its shape. A file is
/// taken for 2.x (or 1.x, whose bones and keys 2.x kept) when it has a key or form that 3.0 and later never write,
/// and nothing that only they write: a single mark of a later editor outweighs any number of older ones, so that a
/// file of 3.x whose version was taken out is never read as 2.x once it shows its age. Anything else is read by the
/// rules of 3.x.
///
/// Marks of 2.x: bone flips and their timelines, `additive` slots, `skinnedmesh`, an IK key that writes a positive
/// bend, and inheritance by flags or `ffd` and `draworder` sections, which 3.x wrote only with its version. Marks of
/// 3.x: everything that came with it, from shear and transform constraints on.
Version versionByShape(JsonValue root) {
    Shape shape;
    const JsonValue skeleton = root["skeleton"];
    shape.see(hasAny(skeleton, {"fps", "audio", "x", "y"}), false);
    for (JsonValue bone : root["bones"].elements()) {
        shape.see(hasAny(bone, {"shearX", "shearY", "transform", "inherit", "skin"}),
                  hasAny(bone, {"flipX", "flipY", "inheritRotation", "inheritScale"}));
    }
    for (JsonValue slot : root["slots"].elements())
        shape.see(slot.has("dark"), slot.has("additive"));
    shape.see(hasAny(root, {"transform", "path", "physics"}) || root["skins"].isArray(), false);
    for (JsonValue ik : root["ik"].elements())
        shape.see(hasAny(ik, {"order", "stretch", "compress", "uniform", "softness", "skin"}), false);
    for (const auto& [name, event] : root["events"].members())
        shape.see(hasAny(event, {"audio", "volume", "balance"}), false);
    static constexpr std::string_view kNewerTypes[] = {
        "weightedmesh", "weightedlinkedmesh", "linkedmesh", "path", "point", "clipping"};
    for (const auto& [skinName, slots] : root["skins"].members()) {
        for (const auto& [slotName, attachments] : slots.members()) {
            for (const auto& [key, attachment] : attachments.members()) {
                const std::string type = attachment["type"].asString();
                // Before 3.3 a mesh of that name had one vertex for each pair of uvs; weights went by other names.
                const bool weightedMesh = type == "mesh" && attachment["vertices"].size() > attachment["uvs"].size();
                shape.see(std::ranges::find(kNewerTypes, type) != std::end(kNewerTypes) || weightedMesh ||
                              attachment.has("vertexCount"),
                          type == "skinnedmesh");
            }
        }
    }
    for (const auto& [name, animation] : root["animations"].members()) {
        shape.see(hasAny(animation, {"deform", "drawOrder", "transform", "path", "paths", "attachments"}),
                  hasAny(animation, {"ffd", "draworder"}));
        for (const auto& [bone, timelines] : animation["bones"].members()) {
            shape.see(hasAny(timelines, {"shear", "shearx", "sheary", "translatex", "translatey", "scalex", "scaley"}),
                      hasAny(timelines, {"flipX", "flipY"}));
        }
        // A key writes its bend only when it differs from the default, which 3.0 turned round.
        for (const auto& [constraint, keys] : animation["ik"].members()) {
            for (JsonValue key : keys.elements()) {
                const JsonValue bend = key["bendPositive"];
                shape.see(hasAny(key, {"softness", "compress", "stretch"}) || (bend.exists() && !bend.asBool()),
                          bend.exists() && bend.asBool());
            }
        }
    }
    return shape.older && !shape.newer ? Version{2, 1} : Version{};
}

}  // namespace

Color4F readColor(JsonValue owner, std::string_view key, const Color4F& fallback) {
    return parseColor(owner[key].asString(), fallback);
}

Inherit inheritNamed(const std::string& name) {
    static constexpr std::pair<std::string_view, Inherit> kModes[] = {
        {"normal", Inherit::Normal},
        {"onlyTranslation", Inherit::OnlyTranslation},
        {"noRotationOrReflection", Inherit::NoRotationOrReflection},
        {"noScale", Inherit::NoScale},
        {"noScaleOrReflection", Inherit::NoScaleOrReflection}};
    for (const auto& [text, mode] : kModes) {
        if (text == name) return mode;
    }
    return Inherit::Normal;
}

Reader::Reader(JsonValue root, std::vector<Region> regions, float scale, std::string file)
    : _root(root), _scale(scale), _file(std::move(file)) {
    _data->regions = std::move(regions);
    for (std::size_t i = 0; i < _data->regions.size(); ++i)
        _regions.add(_data->regions[i].name, static_cast<int>(i));
    const JsonValue version = root["skeleton"]["spine"];
    _version = version.exists() ? parseVersion(version.asString()) : versionByShape(root);
    _data->legacyBones = _version.atLeast(1, 0) && !_version.atLeast(3, 0);
    _data->keepConstrained = _version.atLeast(4, 1);
}

std::unique_ptr<SkeletonData> Reader::read() {
    for (JsonValue bone : _root["bones"].elements())
        readBone(bone);
    if (_data->bones.empty()) throw Damaged("it has no bones");
    for (JsonValue slot : _root["slots"].elements())
        readSlot(slot);
    for (JsonValue ik : _root["ik"].elements())
        readIk(ik);
    for (JsonValue transform : _root["transform"].elements())
        readTransform(transform);
    for (JsonValue path : _root["path"].elements())
        readPath(path);
    // A file without a version that orders none of its constraints comes from before orders were written.
    const auto ordered = [&](std::string_view kind) {
        return std::ranges::any_of(_root[kind].elements(),
                                   [](JsonValue constraint) { return constraint.has("order"); });
    };
    const bool unordered = !ordered("ik") && !ordered("transform") && !ordered("path");
    if (_version.atLeast(1, 0) ? !_version.atLeast(3, 5) : unordered) orderByKind();
    if (_root["physics"].size() > 0) refuse("physics constraints");
    readSkins(_root["skins"]);
    linkMeshes();
    for (const auto& [name, event] : _root["events"].members()) {
        _events.add(std::string(name), static_cast<int>(_data->events.size()));
        _data->events.push_back(
            {std::string(name), event["int"].asInt(), event["float"].asFloat(), event["string"].asString()});
    }
    for (const auto& [name, animation] : _root["animations"].members())
        readAnimation(name, animation);
    return std::move(_data);
}

/// One line for each kind of thing that is left out, naming the file.
void Reader::refuse(const std::string& what) {
    if (_refused.insert(what).second)
        log("Skeleton %s: %s are not supported and were left out", printable(_file).c_str(), what.c_str());
}

}  // namespace json

const Attachment* Skin::find(int slot, std::string_view name) const {
    const auto ofSlot = attachments.find(slot);
    if (ofSlot == attachments.end()) return nullptr;
    const auto found = ofSlot->second.find(name);
    return found == ofSlot->second.end() ? nullptr : &found->second;
}

const AttachmentImage* Attachment::image(int frame) const {
    if (images.empty()) return nullptr;
    if (frame < 0) frame = sequence ? sequence->setup : 0;
    return &images[std::clamp(frame, 0, static_cast<int>(images.size()) - 1)];
}

std::unique_ptr<SkeletonData> SkeletonData::read(const std::string& skeletonFile, const std::string& atlasFile,
                                                 float scale) {
    const Data file = FileUtils::getInstance()->getDataFromFile(skeletonFile);
    const JsonDocument document(asText(file));
    try {
        if (!document.ok()) {
            throw json::Damaged(json::isBinaryExport(asText(file)) ? "it is a binary skeleton export, which is not read"
                                                                   : document.error());
        }
        std::vector<Region> regions = readAtlas(atlasFile);
        if (regions.empty()) {
            throw json::Damaged(
                "its atlas " + printable(atlasFile) +
                (FileUtils::getInstance()->isFileExist(atlasFile) ? " has no region it can show" : " cannot be found"));
        }
        return json::Reader(document.root(), std::move(regions), scale, skeletonFile).read();
    } catch (const json::Damaged& damage) {
        log("Skeleton: cannot read %s: %s", printable(skeletonFile).c_str(), damage.what());
        return nullptr;
    }
}

}  // namespace spine
