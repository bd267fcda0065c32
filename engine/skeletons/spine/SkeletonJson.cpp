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

bool hasAny(JsonValue json, std::initializer_list<std::string_view> keys) {
    return std::ranges::any_of(keys, [&](std::string_view key) { return json.has(key); });
}

/// Every editor from 3.0 on writes its version; before that, a file tells its age only by its shape. Keys that
/// only the older editors wrote, with none that only the newer ones write, mark a file of 2.x (or 1.x, whose bones
/// and keys 2.x kept). Anything else is read by the rules of 3.x.
Version versionByShape(JsonValue root) {
    bool older = false;
    for (JsonValue bone : root["bones"].elements()) {
        if (hasAny(bone, {"shearX", "shearY", "transform", "inherit", "skin"})) return {};
        older = older || hasAny(bone, {"flipX", "flipY", "inheritRotation", "inheritScale"});
    }
    for (JsonValue slot : root["slots"].elements()) {
        if (slot.has("dark")) return {};
        older = older || slot.has("additive");
    }
    if (hasAny(root, {"transform", "path", "physics"}) || root["skins"].isArray()) return {};
    for (JsonValue ik : root["ik"].elements()) {
        if (hasAny(ik, {"order", "stretch", "compress", "uniform", "softness"})) return {};
    }
    static constexpr std::string_view kNewerTypes[] = {
        "weightedmesh", "weightedlinkedmesh", "linkedmesh", "path", "point", "clipping"};
    for (const auto& [skinName, slots] : root["skins"].members()) {
        for (const auto& [slotName, attachments] : slots.members()) {
            for (const auto& [key, attachment] : attachments.members()) {
                const std::string type = attachment["type"].asString();
                if (std::ranges::find(kNewerTypes, type) != std::end(kNewerTypes)) return {};
                older = older || type == "skinnedmesh";
            }
        }
    }
    for (const auto& [name, animation] : root["animations"].members()) {
        if (hasAny(animation, {"deform", "drawOrder", "transform", "path", "paths", "attachments"})) return {};
        older = older || hasAny(animation, {"ffd", "draworder"});
        for (const auto& [bone, timelines] : animation["bones"].members()) {
            if (hasAny(timelines, {"shear", "shearx", "sheary", "translatex", "translatey", "scalex", "scaley"}))
                return {};
            older = older || hasAny(timelines, {"flipX", "flipY"});
        }
    }
    return older ? Version{2, 1} : Version{};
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
    if (_version.atLeast(1, 0) && !_version.atLeast(3, 5)) orderByKind();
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
        log("Skeleton %s: %s are not supported and were left out", _file.c_str(), what.c_str());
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
    const JsonDocument document(FileUtils::getInstance()->getStringFromFile(skeletonFile));
    try {
        if (!document.ok()) throw json::Damaged(document.error());
        std::vector<Region> regions = readAtlas(atlasFile);
        if (regions.empty()) {
            throw json::Damaged(
                "its atlas " + atlasFile +
                (FileUtils::getInstance()->isFileExist(atlasFile) ? " has no region it can show" : " cannot be found"));
        }
        return json::Reader(document.root(), std::move(regions), scale, skeletonFile).read();
    } catch (const json::Damaged& damage) {
        log("Skeleton: cannot read %s: %s", skeletonFile.c_str(), damage.what());
        return nullptr;
    }
}

}  // namespace spine
