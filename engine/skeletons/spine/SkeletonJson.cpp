// Reads skeleton files of every editor version from 2.1 on. Names and forms changed between versions; the reader
// accepts each of them and decides by the version only where one spelling means two things.

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Json.h"
#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/Atlas.h"
#include "engine/skeletons/spine/SkeletonData.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine {
namespace {

using namespace engine;
using engine::skeletons::findNamed;
using engine::skeletons::indexOf;
using engine::skeletons::Region;

struct Damaged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A number of keys or vertices beyond which a file is taken as damaged rather than large.
constexpr std::size_t kMaxVertices = 65535;
/// Frames of an image sequence.
constexpr int kMaxFrames = 999;

template <class Record>
int require(const std::vector<Record>& records, std::string_view name) {
    const int index = indexOf(records, name);
    if (index < 0) throw Damaged("nothing is named '" + std::string(name) + "'");
    return index;
}

Color4F parseColor(const std::string& hex, const Color4F& fallback) {
    if (hex.size() != 6 && hex.size() != 8) return fallback;
    const auto channel = [&](std::size_t i) {
        unsigned value = 255;
        if (i + 2 <= hex.size()) std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        return static_cast<float>(value) / 255;
    };
    return {channel(0), channel(2), channel(4), channel(6)};
}

Color4F readColor(JsonValue owner, std::string_view key, const Color4F& fallback = Color4F::WHITE) {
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

BlendMode blendNamed(const std::string& name) {
    if (name == "additive") return BlendMode::Additive;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

int sequenceModeNamed(const std::string& name) {
    static constexpr std::string_view kModes[] = {"hold",        "once",        "loop",           "pingpong",
                                                  "onceReverse", "loopReverse", "pingpongReverse"};
    const auto found = std::ranges::find(kModes, name);
    return found == std::end(kModes) ? 0 : static_cast<int>(found - std::begin(kModes));
}

/// The untrimmed image's point (s, t), from its top left, on the page; `t` runs down, as on the page.
Vec2 pagePoint(const Region& region, float s, float t) {
    const Vec2& full = region.untrimmedSize;
    const float px = s * full.x - region.offset.x;
    const float py = t * full.y - (full.y - region.size.y - region.offset.y);
    const Vec2& size = region.size;
    switch (region.quarterTurns) {
        case 1: return region.origin + Vec2(py, size.x - px);
        case 2: return region.origin + Vec2(size.x - px, size.y - py);
        case 3: return region.origin + Vec2(size.y - py, px);
        default: return region.origin + Vec2(px, py);
    }
}

std::vector<float> pageUVs(const Region& region, std::span<const float> imageUVs) {
    const auto width = static_cast<float>(region.texture->getPixelsWide());
    const auto height = static_cast<float>(region.texture->getPixelsHigh());
    std::vector<float> uvs(imageUVs.size());
    for (std::size_t i = 0; i + 1 < imageUVs.size(); i += 2) {
        const Vec2 point = pagePoint(region, imageUVs[i], imageUVs[i + 1]);
        uvs[i] = point.x / width;
        uvs[i + 1] = point.y / height;
    }
    return uvs;
}

/// Where a version of the format changed the meaning of a spelling.
struct Version {
    int major = 0;
    int minor = 0;

    bool atLeast(int otherMajor, int otherMinor) const {
        return major > otherMajor || (major == otherMajor && minor >= otherMinor);
    }
};

Version parseVersion(const std::string& text) {
    Version version;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, version.major);
    if (error != std::errc() || next == end || *next != '.') return {};
    std::from_chars(next + 1, end, version.minor);
    return version;
}

/// What a key of each kind holds: the names of its values, their defaults and the scale they take.
struct ValueField {
    std::string_view name;
    float fallback = 0;
    bool scaled = false;
};

class Reader {
public:
    Reader(JsonValue root, std::vector<Region> regions, float scale, std::string file)
        : _root(root), _scale(scale), _file(std::move(file)) {
        _data->regions = std::move(regions);
        _version = parseVersion(root["skeleton"]["spine"].asString());
        _data->legacyBones = _version.atLeast(1, 0) && !_version.atLeast(3, 0);
    }

    std::unique_ptr<SkeletonData> read() {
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
        if (_root["physics"].size() > 0) refuse("physics constraints");
        readSkins(_root["skins"]);
        linkMeshes();
        for (const auto& [name, event] : _root["events"].members()) {
            _data->events.push_back(
                {std::string(name), event["int"].asInt(), event["float"].asFloat(), event["string"].asString()});
        }
        for (const auto& [name, animation] : _root["animations"].members())
            readAnimation(name, animation);
        return std::move(_data);
    }

private:
    /// One line for each kind of thing that is left out, naming the file.
    void refuse(const std::string& what) {
        if (_refused.insert(what).second)
            log("Skeleton %s: %s are not supported and were left out", _file.c_str(), what.c_str());
    }

    // Setup pose.

    void readBone(JsonValue json) {
        const int parent = json.has("parent") ? require(_data->bones, json["parent"].asString()) : -1;
        BoneData& bone = _data->bones.emplace_back();
        bone.name = json["name"].asString();
        bone.parent = parent;
        bone.length = json["length"].asFloat() * _scale;
        bone.setup = {json["x"].asFloat() * _scale, json["y"].asFloat() * _scale, json["rotation"].asFloat(),
                      json["scaleX"].asFloat(1),    json["scaleY"].asFloat(1),    json["shearX"].asFloat(),
                      json["shearY"].asFloat()};
        bone.skinRequired = json["skin"].asBool();
        if (json.has("inherit")) {
            bone.setup.inherit = inheritNamed(json["inherit"].asString());
        } else if (json.has("transform")) {
            bone.setup.inherit = inheritNamed(json["transform"].asString());
        } else {
            const bool rotation = json["inheritRotation"].asBool(true);
            const bool scale = json["inheritScale"].asBool(true);
            bone.setup.inherit = rotation ? (scale ? Inherit::Normal : Inherit::NoScale)
                                          : (scale ? Inherit::NoRotationOrReflection : Inherit::OnlyTranslation);
        }
        bone.setup.flipX = json["flipX"].asBool();
        bone.setup.flipY = json["flipY"].asBool();
    }

    void readSlot(JsonValue json) {
        SlotData& slot = _data->slots.emplace_back();
        slot.name = json["name"].asString();
        slot.bone = require(_data->bones, json["bone"].asString());
        slot.attachment = json["attachment"].asString();
        slot.color = readColor(json, "color");
        if (json.has("dark")) slot.dark = readColor(json, "dark", Color4F::BLACK);
        slot.blend = json["additive"].asBool() ? BlendMode::Additive : blendNamed(json["blend"].asString());
    }

    std::vector<int> readBoneList(JsonValue json) const {
        std::vector<int> bones;
        if (json.isString()) bones.push_back(require(_data->bones, json.asString()));
        for (JsonValue bone : json.elements())
            bones.push_back(require(_data->bones, bone.asString()));
        return bones;
    }

    void readIk(JsonValue json) {
        IkConstraintData& ik = _data->ik.emplace_back();
        ik.name = json["name"].asString();
        ik.order = json["order"].asInt();
        ik.skinRequired = json["skin"].asBool();
        ik.bones = readBoneList(json["bones"]);
        ik.target = require(_data->bones, json["target"].asString());
        if (ik.bones.empty() || ik.bones.size() > 2) throw Damaged("an IK constraint needs one or two bones");
        if (ik.bones.size() == 2 && _data->bones[ik.bones[1]].parent != ik.bones[0])
            throw Damaged("the second bone of an IK constraint must be a child of the first");
        ik.mix = json["mix"].asFloat(1);
        ik.softness = json["softness"].asFloat() * _scale;
        ik.bendPositive = json["bendPositive"].asBool(true);
        ik.compress = json["compress"].asBool();
        ik.stretch = json["stretch"].asBool();
        ik.uniform = json["uniform"].asBool();
    }

    /// The six mixes of a transform constraint, or of one of its keys.
    TransformMixes readTransformMixes(JsonValue json) const {
        if (_version.atLeast(4, 0)) {
            const float x = json["mixX"].asFloat(1);
            const float scaleX = json["mixScaleX"].asFloat(1);
            return {json["mixRotate"].asFloat(1), x, json["mixY"].asFloat(x), scaleX, json["mixScaleY"].asFloat(scaleX),
                    json["mixShearY"].asFloat(1)};
        }
        const float translate = json["translateMix"].asFloat(1);
        const float scale = json["scaleMix"].asFloat(1);
        return {json["rotateMix"].asFloat(1), translate, translate, scale, scale, json["shearMix"].asFloat(1)};
    }

    void readTransform(JsonValue json) {
        TransformConstraintData& transform = _data->transforms.emplace_back();
        transform.name = json["name"].asString();
        transform.order = json["order"].asInt();
        transform.skinRequired = json["skin"].asBool();
        transform.bones = readBoneList(json.has("bones") ? json["bones"] : json["bone"]);
        transform.target = require(_data->bones, json["target"].asString());
        transform.mixes = readTransformMixes(json);
        transform.offsetRotation = json["rotation"].asFloat();
        transform.offsetX = json["x"].asFloat() * _scale;
        transform.offsetY = json["y"].asFloat() * _scale;
        transform.offsetScaleX = json["scaleX"].asFloat();
        transform.offsetScaleY = json["scaleY"].asFloat();
        transform.offsetShearY = json["shearY"].asFloat();
        transform.local = json["local"].asBool();
        transform.relative = json["relative"].asBool();
    }

    void readPath(JsonValue json) {
        PathConstraintData& path = _data->paths.emplace_back();
        path.name = json["name"].asString();
        path.order = json["order"].asInt();
        path.skinRequired = json["skin"].asBool();
        path.bones = readBoneList(json["bones"]);
        path.target = require(_data->slots, json["target"].asString());
        const std::string position = json["positionMode"].asString("percent");
        const std::string spacing = json["spacingMode"].asString("length");
        const std::string rotate = json["rotateMode"].asString("tangent");
        path.positionMode = position == "fixed" ? PositionMode::Fixed : PositionMode::Percent;
        path.spacingMode = spacing == "fixed"          ? SpacingMode::Fixed
                           : spacing == "percent"      ? SpacingMode::Percent
                           : spacing == "proportional" ? SpacingMode::Proportional
                                                       : SpacingMode::Length;
        path.rotateMode = rotate == "chain"        ? RotateMode::Chain
                          : rotate == "chainScale" ? RotateMode::ChainScale
                                                   : RotateMode::Tangent;
        path.offsetRotation = json["rotation"].asFloat();
        path.position = json["position"].asFloat() * positionScale(path);
        path.spacing = json["spacing"].asFloat() * spacingScale(path);
        const auto mixes = readPathMixes(json);
        path.mixRotate = mixes[0];
        path.mixX = mixes[1];
        path.mixY = mixes[2];
    }

    float positionScale(const PathConstraintData& path) const {
        return path.positionMode == PositionMode::Fixed ? _scale : 1;
    }

    float spacingScale(const PathConstraintData& path) const {
        return path.spacingMode == SpacingMode::Length || path.spacingMode == SpacingMode::Fixed ? _scale : 1;
    }

    std::array<float, 3> readPathMixes(JsonValue json) const {
        if (_version.atLeast(4, 0)) {
            const float x = json["mixX"].asFloat(1);
            return {json["mixRotate"].asFloat(1), x, json["mixY"].asFloat(x)};
        }
        const float translate = json["translateMix"].asFloat(1);
        return {json["rotateMix"].asFloat(1), translate, translate};
    }

    // Skins and attachments.

    void readSkins(JsonValue json) {
        if (json.isArray()) {
            for (JsonValue skin : json.elements())
                readSkin(skin["name"].asString(), skin["attachments"], skin);
        } else {
            for (const auto& [name, skin] : json.members())
                readSkin(std::string(name), skin, {});
        }
    }

    void readSkin(const std::string& name, JsonValue attachments, JsonValue lists) {
        Skin& skin = _data->skins.emplace_back();
        skin.name = name;
        skin.bones = readBoneList(lists["bones"]);
        const auto readConstraints = [&](JsonValue names, const auto& records, std::vector<int>& into) {
            for (JsonValue constraint : names.elements())
                into.push_back(require(records, constraint.asString()));
        };
        readConstraints(lists["ik"], _data->ik, skin.ik);
        readConstraints(lists["transform"], _data->transforms, skin.transform);
        readConstraints(lists["path"], _data->paths, skin.path);
        for (const auto& [slotName, ofSlot] : attachments.members()) {
            const int slot = require(_data->slots, slotName);
            for (const auto& [key, attachment] : ofSlot.members())
                readAttachment(static_cast<int>(_data->skins.size() - 1), slot, std::string(key), attachment);
        }
    }

    void readAttachment(int skinIndex, int slot, const std::string& key, JsonValue json) {
        const std::string type = json["type"].asString("region");
        Attachment attachment;
        attachment.name = json["name"].asString(key);
        const std::string path = json["path"].asString(attachment.name);
        if (type == "region") {
            attachment.color = readColor(json, "color");
            readRegion(attachment, path, json);
        } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
            attachment.type = AttachmentType::Mesh;
            attachment.color = readColor(json, "color");
            readMesh(attachment, path, json);
        } else if (type == "linkedmesh" || type == "weightedlinkedmesh") {
            attachment.type = AttachmentType::Mesh;
            attachment.color = readColor(json, "color");
            readSequence(attachment, json);
            const bool followsDeform = json["deform"].asBool(json["ffd"].asBool(json["timelines"].asBool(true)));
            _links.push_back({skinIndex, slot, key, json["skin"].asString("default"), json["parent"].asString(), path,
                              followsDeform});
        } else if (type == "boundingbox") {
            attachment.type = AttachmentType::BoundingBox;
            readVertices(attachment.vertices, json, json["vertexCount"].asInt(-1));
        } else if (type == "path") {
            attachment.type = AttachmentType::Path;
            readVertices(attachment.vertices, json, json["vertexCount"].asInt());
            attachment.closed = json["closed"].asBool();
            attachment.constantSpeed = json["constantSpeed"].asBool(true);
            for (JsonValue length : json["lengths"].elements())
                attachment.lengths.push_back(length.asFloat() * _scale);
            if (attachment.vertices.count < 6) throw Damaged("a path needs two knots");
        } else if (type == "point") {
            attachment.type = AttachmentType::Point;
            attachment.position = Vec2(json["x"].asFloat(), json["y"].asFloat()) * _scale;
            attachment.rotation = json["rotation"].asFloat();
        } else if (type == "clipping") {
            attachment.type = AttachmentType::Clipping;
            readVertices(attachment.vertices, json, json["vertexCount"].asInt());
            attachment.endSlot = json.has("end") ? require(_data->slots, json["end"].asString()) : -1;
        } else {
            refuse("attachments of type '" + type + "'");
            return;
        }
        _data->skins[skinIndex].attachments[slot].insert_or_assign(key, std::move(attachment));
    }

    const Region& region(const std::string& path) const {
        const Region* found = findNamed(_data->regions, path);
        if (!found) throw Damaged("the atlas has no region '" + path + "'");
        if (found->untrimmedSize.x <= 0 || found->untrimmedSize.y <= 0 || !found->texture)
            throw Damaged("the region '" + path + "' has no size");
        return *found;
    }

    void readSequence(Attachment& attachment, JsonValue json) const {
        const JsonValue sequence = json["sequence"];
        if (!sequence.isObject()) return;
        attachment.sequence = Sequence{std::clamp(sequence["count"].asInt(), 0, kMaxFrames),
                                       std::clamp(sequence["start"].asInt(1), 0, 1 << 20),
                                       std::clamp(sequence["digits"].asInt(), 0, 9), sequence["setup"].asInt()};
    }

    /// The regions of each frame of a sequence, or the one region.
    std::vector<const Region*> regionsFor(const Attachment& attachment, const std::string& path) const {
        if (!attachment.sequence || attachment.sequence->count <= 0) return {&region(path)};
        std::vector<const Region*> frames;
        for (int i = 0; i < attachment.sequence->count; ++i) {
            std::string number = std::to_string(attachment.sequence->start + i);
            if (std::ssize(number) < attachment.sequence->digits)
                number.insert(0, attachment.sequence->digits - number.size(), '0');
            frames.push_back(&region(path + number));
        }
        return frames;
    }

    void readRegion(Attachment& attachment, const std::string& path, JsonValue json) const {
        readSequence(attachment, json);
        const Vec2 position = Vec2(json["x"].asFloat(), json["y"].asFloat()) * _scale;
        const float rotation = json["rotation"].asFloat();
        const Vec2 scale(json["scaleX"].asFloat(1), json["scaleY"].asFloat(1));
        for (const Region* frame : regionsFor(attachment, path)) {
            const Vec2& full = frame->untrimmedSize;
            const float width = json["width"].asFloat(full.x) * _scale;
            const float height = json["height"].asFloat(full.y) * _scale;
            const float left = -width / 2 + width * frame->offset.x / full.x;
            const float right = -width / 2 + width * (frame->offset.x + frame->size.x) / full.x;
            const float bottom = -height / 2 + height * frame->offset.y / full.y;
            const float top = -height / 2 + height * (frame->offset.y + frame->size.y) / full.y;
            AttachmentImage& image = attachment.images.emplace_back();
            image.region = frame;
            const auto place = [&](float u, float v) {
                const float x = u * scale.x;
                const float y = v * scale.y;
                return position +
                       Vec2(cosDeg(rotation) * x - sinDeg(rotation) * y, sinDeg(rotation) * x + cosDeg(rotation) * y);
            };
            image.corners = {place(left, bottom), place(right, bottom), place(right, top), place(left, top)};
            // The corners of the packed part, in image coordinates from the top left.
            const float s0 = frame->offset.x / full.x;
            const float s1 = (frame->offset.x + frame->size.x) / full.x;
            const float t0 = 1 - (frame->offset.y + frame->size.y) / full.y;
            const float t1 = 1 - frame->offset.y / full.y;
            const float corners[] = {s0, t1, s1, t1, s1, t0, s0, t0};
            image.uvs = pageUVs(*frame, corners);
        }
    }

    /// Weighted when there are more numbers than two for each vertex.
    void readVertices(Vertices& vertices, JsonValue json, int count) const {
        const std::vector<JsonValue> values = json["vertices"].elements();
        if (count < 0) count = static_cast<int>(values.size() / 2);  // Older bounding boxes have no count.
        if (static_cast<std::size_t>(count) > kMaxVertices) throw Damaged("too many vertices");
        vertices.count = count;
        if (values.size() == static_cast<std::size_t>(count) * 2) {
            for (JsonValue value : values)
                vertices.values.push_back(value.asFloat() * _scale);
            return;
        }
        std::size_t at = 0;
        const auto next = [&] {
            if (at >= values.size()) throw Damaged("weighted vertices end early");
            return values[at++].asFloat();
        };
        // Counts and indices are checked as numbers before they become integers.
        for (int i = 0; i < count; ++i) {
            const float bones = next();
            if (!(bones >= 1 && bones * 4 <= static_cast<float>(values.size() - at)))
                throw Damaged("a weighted vertex is damaged");
            vertices.bones.push_back(static_cast<int>(bones));
            for (int j = 0; j < static_cast<int>(bones); ++j) {
                const float bone = next();
                if (!(bone >= 0 && bone < static_cast<float>(_data->bones.size())))
                    throw Damaged("a vertex names a missing bone");
                vertices.bones.push_back(static_cast<int>(bone));
                vertices.values.push_back(next() * _scale);
                vertices.values.push_back(next() * _scale);
                vertices.values.push_back(next());
            }
        }
    }

    void readMesh(Attachment& attachment, const std::string& path, JsonValue json) const {
        readSequence(attachment, json);
        for (JsonValue uv : json["uvs"].elements())
            attachment.imageUVs.push_back(uv.asFloat());
        const int count = static_cast<int>(attachment.imageUVs.size() / 2);
        readVertices(attachment.vertices, json, count);
        for (JsonValue index : json["triangles"].elements()) {
            const int vertex = index.asInt(-1);
            if (vertex < 0 || vertex >= count) throw Damaged("a mesh triangle names a missing vertex");
            attachment.triangles.push_back(static_cast<std::uint16_t>(vertex));
        }
        if (attachment.triangles.size() % 3 != 0) throw Damaged("a mesh has a broken triangle");
        setMeshImages(attachment, path);
    }

    void setMeshImages(Attachment& attachment, const std::string& path) const {
        attachment.images.clear();
        for (const Region* frame : regionsFor(attachment, path))
            attachment.images.push_back({frame, {}, pageUVs(*frame, attachment.imageUVs)});
    }

    struct Link {
        int skin;
        int slot;
        std::string key;
        std::string parentSkin;
        std::string parent;
        std::string path;
        bool followsDeform;
    };

    void linkMeshes() {
        for (Link& link : _links) {
            const Skin* parentSkin = findNamed(_data->skins, link.parentSkin);
            const Attachment* parent = parentSkin ? parentSkin->find(link.slot, link.parent) : nullptr;
            if (!parent || parent->type != AttachmentType::Mesh)
                throw Damaged("a linked mesh has no mesh '" + link.parent + "'");
            if (!parent->deformSource && !parent->images.empty()) {
                Attachment mesh;
                mesh.type = AttachmentType::Mesh;
                mesh.name = link.key;
                mesh.vertices = parent->vertices;
                mesh.imageUVs = parent->imageUVs;
                mesh.triangles = parent->triangles;
                mesh.color = parent->color;
                mesh.deformSource = link.followsDeform ? parent : nullptr;
                setMeshImages(mesh, link.path);
                _data->skins[link.skin].attachments[link.slot].insert_or_assign(link.key, std::move(mesh));
            } else {
                throw Damaged("a linked mesh follows another linked mesh");
            }
        }
    }

    // Animations.

    void readAnimation(std::string_view name, JsonValue json) {
        Animation& animation = _data->animations.emplace_back();
        animation.name = name;
        _animation = &animation;
        for (const auto& [bone, timelines] : json["bones"].members())
            readBoneTimelines(require(_data->bones, bone), timelines);
        for (const auto& [slot, timelines] : json["slots"].members())
            readSlotTimelines(require(_data->slots, slot), timelines);
        for (const auto& [constraint, keys] : json["ik"].members())
            readIkTimeline(require(_data->ik, constraint), keys);
        for (const auto& [constraint, keys] : json["transform"].members()) {
            Timeline& timeline = addTimeline(TimelineKind::Transform, require(_data->transforms, constraint), 6, 6);
            readKeys(timeline, keys, [&](JsonValue key, float* values) {
                const TransformMixes mixes = readTransformMixes(key);
                std::ranges::copy(mixes, values);
            });
        }
        for (const auto& [constraint, timelines] : json[json.has("path") ? "path" : "paths"].members())
            readPathTimelines(require(_data->paths, constraint), timelines);
        readDeforms(json[json.has("deform") ? "deform" : "ffd"], false);
        readDeforms(json["attachments"], true);
        readDrawOrder(json[json.has("drawOrder") ? "drawOrder" : "draworder"]);
        readEvents(json["events"]);
        if (json["physics"].size() > 0) refuse("physics timelines");
        static constexpr std::string_view kGroups[] = {"bones",     "slots",  "ik",     "transform",   "path",
                                                       "paths",     "deform", "ffd",    "attachments", "drawOrder",
                                                       "draworder", "events", "physics"};
        for (const auto& [group, timelines] : json.members()) {
            if (std::ranges::find(kGroups, group) == std::end(kGroups))
                refuse("timelines '" + std::string(group) + "'");
        }
        std::erase_if(animation.timelines, [](const Timeline& timeline) { return timeline.times.empty(); });
    }

    Timeline& addTimeline(TimelineKind kind, int target, int stride, int curved) {
        Timeline& timeline = _animation->timelines.emplace_back();
        timeline.kind = kind;
        timeline.target = target;
        timeline.stride = stride;
        timeline.curved = curved;
        return timeline;
    }

    float keyTime(JsonValue key) {
        const float time = key["time"].asFloat();
        const float usable = time > 0 && std::isfinite(time) ? time : 0;
        _animation->duration = std::max(_animation->duration, usable);
        return usable;
    }

    /// Reads the times, the values `readValues` gives for each key, and the curves between them.
    template <class ReadValues>
    void readKeys(Timeline& timeline, JsonValue json, ReadValues readValues, std::span<const float> curveScales = {}) {
        const std::vector<JsonValue> keys = json.elements();
        if (keys.size() > kMaxVertices) throw Damaged("a timeline has too many keys");
        for (JsonValue key : keys) {
            timeline.times.push_back(keyTime(key));
            timeline.values.resize(timeline.values.size() + timeline.stride);
            readValues(key, &timeline.values[timeline.values.size() - timeline.stride]);
        }
        if (!std::ranges::is_sorted(timeline.times)) throw Damaged("the keys of a timeline are out of order");
        readCurves(timeline, keys, timeline.curved, curveScales);
    }

    void readCurves(Timeline& timeline, const std::vector<JsonValue>& keys, int curved,
                    std::span<const float> curveScales) {
        const std::size_t count = keys.size();
        timeline.curves.assign(count > 0 ? (count - 1) * curved : 0, {});
        if (curved == 0) return;
        for (std::size_t k = 0; k + 1 < count; ++k) {
            const JsonValue curve = keys[k]["curve"];
            Curve* out = &timeline.curves[k * curved];
            const float t0 = timeline.times[k];
            const float t1 = timeline.times[k + 1];
            if (curve.isString()) {
                for (int i = 0; i < curved; ++i)
                    out[i].kind = Curve::Kind::Stepped;
                continue;
            }
            const auto value = [&](std::size_t key, int i) {
                return timeline.deforms.empty() ? timeline.values[key * timeline.stride + i]
                                                : static_cast<float>(key - k);
            };
            if (_version.atLeast(4, 0) && curve.isArray()) {
                // Absolute handles for each value in turn.
                if (curve.size() < static_cast<std::size_t>(curved) * 4) continue;
                for (int i = 0; i < curved; ++i) {
                    const float scale = i < std::ssize(curveScales) ? curveScales[i] : 1;
                    out[i] = {Curve::Kind::Bezier, curve[4 * i].asFloat(), curve[4 * i + 1].asFloat() * scale,
                              curve[4 * i + 2].asFloat(), curve[4 * i + 3].asFloat() * scale};
                }
                continue;
            }
            std::array<float, 4> handles{};
            if (curve.isNumber()) {
                handles = {curve.asFloat(), keys[k]["c2"].asFloat(), keys[k]["c3"].asFloat(1),
                           keys[k]["c4"].asFloat(1)};
            } else if (curve.isArray() && curve.size() == 4) {
                for (std::size_t i = 0; i < 4; ++i)
                    handles[i] = curve[i].asFloat();
            } else {
                continue;
            }
            for (int i = 0; i < curved; ++i) {
                const float v0 = value(k, i);
                const float v1 = value(k + 1, i);
                out[i] = {Curve::Kind::Bezier, t0 + handles[0] * (t1 - t0), v0 + handles[1] * (v1 - v0),
                          t0 + handles[2] * (t1 - t0), v0 + handles[3] * (v1 - v0)};
            }
        }
    }

    /// Reads one key field of each value, or "value" for the single ones of later versions.
    void readFields(Timeline& timeline, JsonValue keys, std::initializer_list<ValueField> fields) {
        std::array<float, 8> scales{};
        std::size_t i = 0;
        for (const ValueField& field : fields)
            scales[i++] = field.scaled ? _scale : 1;
        readKeys(
            timeline, keys,
            [&](JsonValue key, float* values) {
                for (const ValueField& field : fields) {
                    const JsonValue value = key[field.name].exists() ? key[field.name] : key["value"];
                    *values++ = value.asFloat(field.fallback) * (field.scaled ? _scale : 1);
                }
            },
            std::span(scales.data(), fields.size()));
    }

    void readBoneTimelines(int bone, JsonValue json) {
        for (const auto& [name, keys] : json.members()) {
            if (name == "rotate") {
                Timeline& timeline = addTimeline(TimelineKind::Rotate, bone, 1, 1);
                readKeys(timeline, keys, [](JsonValue key, float* values) {
                    *values = (key.has("angle") ? key["angle"] : key["value"]).asFloat();
                });
                // Before 4.0, rotation between keys goes the shorter way; unwinding the angles says so once.
                if (!_version.atLeast(4, 0)) unwindRotation(timeline, keys.elements());
            } else if (name == "translate") {
                readFields(addTimeline(TimelineKind::Translate, bone, 2, 2), keys, {{"x", 0, true}, {"y", 0, true}});
            } else if (name == "translatex") {
                readFields(addTimeline(TimelineKind::TranslateX, bone, 1, 1), keys, {{"value", 0, true}});
            } else if (name == "translatey") {
                readFields(addTimeline(TimelineKind::TranslateY, bone, 1, 1), keys, {{"value", 0, true}});
            } else if (name == "scale") {
                readFields(addTimeline(TimelineKind::Scale, bone, 2, 2), keys, {{"x", 1}, {"y", 1}});
            } else if (name == "scalex") {
                readFields(addTimeline(TimelineKind::ScaleX, bone, 1, 1), keys, {{"value", 1}});
            } else if (name == "scaley") {
                readFields(addTimeline(TimelineKind::ScaleY, bone, 1, 1), keys, {{"value", 1}});
            } else if (name == "shear") {
                readFields(addTimeline(TimelineKind::Shear, bone, 2, 2), keys, {{"x", 0}, {"y", 0}});
            } else if (name == "shearx") {
                readFields(addTimeline(TimelineKind::ShearX, bone, 1, 1), keys, {{"value", 0}});
            } else if (name == "sheary") {
                readFields(addTimeline(TimelineKind::ShearY, bone, 1, 1), keys, {{"value", 0}});
            } else if (name == "flipX" || name == "flipY") {
                const bool x = name == "flipX";
                Timeline& timeline = addTimeline(x ? TimelineKind::FlipX : TimelineKind::FlipY, bone, 1, 0);
                readKeys(timeline, keys,
                         [x](JsonValue key, float* values) { *values = key[x ? "x" : "y"].asBool() ? 1 : 0; });
            } else if (name == "inherit") {
                Timeline& timeline = addTimeline(TimelineKind::Inherit, bone, 1, 0);
                readKeys(timeline, keys, [](JsonValue key, float* values) {
                    *values = static_cast<float>(inheritNamed(key["inherit"].asString("normal")));
                });
            } else {
                refuse("bone timelines '" + std::string(name) + "'");
            }
        }
    }

    void unwindRotation(Timeline& timeline, const std::vector<JsonValue>& keys) {
        for (std::size_t k = 1; k < timeline.values.size(); ++k)
            timeline.values[k] = timeline.values[k - 1] + wrapDegrees(timeline.values[k] - timeline.values[k - 1]);
        readCurves(timeline, keys, 1, {});
    }

    void readSlotTimelines(int slot, JsonValue json) {
        const auto colour = [](JsonValue key, std::string_view name, float* values, int channels) {
            const Color4F color = readColor(key, name);
            const float all[] = {color.r, color.g, color.b, color.a};
            std::copy_n(all, channels, values);
        };
        for (const auto& [name, keys] : json.members()) {
            if (name == "attachment") {
                Timeline& timeline = addTimeline(TimelineKind::Attachment, slot, 0, 0);
                for (JsonValue key : keys.elements()) {
                    timeline.times.push_back(keyTime(key));
                    timeline.names.push_back(key["name"].asString());
                }
                if (!std::ranges::is_sorted(timeline.times)) throw Damaged("attachment keys are out of order");
            } else if (name == "color" || name == "rgba") {
                readKeys(addTimeline(TimelineKind::Color, slot, 4, 4), keys,
                         [&](JsonValue key, float* values) { colour(key, "color", values, 4); });
            } else if (name == "rgb") {
                readKeys(addTimeline(TimelineKind::Rgb, slot, 3, 3), keys,
                         [&](JsonValue key, float* values) { colour(key, "color", values, 3); });
            } else if (name == "alpha") {
                readFields(addTimeline(TimelineKind::Alpha, slot, 1, 1), keys, {{"value", 1}});
            } else if (name == "twoColor" || name == "rgba2") {
                readKeys(addTimeline(TimelineKind::TwoColor, slot, 7, 7), keys, [&](JsonValue key, float* values) {
                    colour(key, "light", values, 4);
                    colour(key, "dark", values + 4, 3);
                });
            } else if (name == "rgb2") {
                readKeys(addTimeline(TimelineKind::Rgb2, slot, 6, 6), keys, [&](JsonValue key, float* values) {
                    colour(key, "light", values, 3);
                    colour(key, "dark", values + 3, 3);
                });
            } else {
                refuse("slot timelines '" + std::string(name) + "'");
            }
        }
    }

    void readIkTimeline(int constraint, JsonValue keys) {
        // Until 3.0 a key wrote its bend only when positive; later ones only when negative.
        const bool bendDefault = _version.atLeast(3, 0) || !_version.atLeast(1, 0);
        Timeline& timeline = addTimeline(TimelineKind::Ik, constraint, 5, 2);
        readKeys(
            timeline, keys,
            [&](JsonValue key, float* values) {
                values[0] = key["mix"].asFloat(1);
                values[1] = key["softness"].asFloat() * _scale;
                values[2] = key["bendPositive"].asBool(bendDefault) ? 1 : 0;
                values[3] = key["compress"].asBool() ? 1 : 0;
                values[4] = key["stretch"].asBool() ? 1 : 0;
            },
            std::array<float, 2>{1, _scale});
    }

    void readPathTimelines(int constraint, JsonValue json) {
        const PathConstraintData& path = _data->paths[constraint];
        for (const auto& [name, keys] : json.members()) {
            if (name == "position") {
                readFields(addTimeline(TimelineKind::PathPosition, constraint, 1, 1), keys, {{"position", 0}});
                scaleValues(_animation->timelines.back(), positionScale(path));
            } else if (name == "spacing") {
                readFields(addTimeline(TimelineKind::PathSpacing, constraint, 1, 1), keys, {{"spacing", 0}});
                scaleValues(_animation->timelines.back(), spacingScale(path));
            } else if (name == "mix") {
                readKeys(addTimeline(TimelineKind::PathMix, constraint, 3, 3), keys, [&](JsonValue key, float* values) {
                    const auto mixes = readPathMixes(key);
                    std::ranges::copy(mixes, values);
                });
            } else {
                refuse("path constraint timelines '" + std::string(name) + "'");
            }
        }
    }

    static void scaleValues(Timeline& timeline, float scale) {
        for (float& value : timeline.values)
            value *= scale;
        for (Curve& curve : timeline.curves) {
            curve.y1 *= scale;
            curve.y2 *= scale;
        }
    }

    /// Skin, slot, attachment; from 4.1 on a level more, which also holds sequences.
    void readDeforms(JsonValue json, bool byAttachment) {
        for (const auto& [skinName, slots] : json.members()) {
            const Skin* skin = findNamed(_data->skins, skinName);
            if (!skin) throw Damaged("no skin is named '" + std::string(skinName) + "'");
            for (const auto& [slotName, attachments] : slots.members()) {
                const int slot = require(_data->slots, slotName);
                for (const auto& [attachmentName, timelines] : attachments.members()) {
                    const Attachment* attachment = skin->find(slot, attachmentName);
                    if (!attachment) throw Damaged("a deformation names a missing attachment");
                    if (!byAttachment) {
                        readDeform(slot, *attachment, timelines);
                        continue;
                    }
                    for (const auto& [kind, keys] : timelines.members()) {
                        if (kind == "deform") {
                            readDeform(slot, *attachment, keys);
                        } else if (kind == "sequence") {
                            readSequenceTimeline(slot, *attachment, keys);
                        } else {
                            refuse("attachment timelines '" + std::string(kind) + "'");
                        }
                    }
                }
            }
        }
    }

    void readDeform(int slot, const Attachment& attachment, JsonValue keys) {
        if (attachment.type == AttachmentType::Region || attachment.type == AttachmentType::Point) return;
        Timeline& timeline = addTimeline(TimelineKind::Deform, slot, 0, 1);
        timeline.attachment = &attachment;
        const std::size_t size = attachment.vertices.deformSize();
        const std::vector<JsonValue> elements = keys.elements();
        for (JsonValue key : elements) {
            timeline.times.push_back(keyTime(key));
            std::vector<float>& offsets = timeline.deforms.emplace_back(size, 0.0f);
            const std::size_t start = static_cast<std::size_t>(std::max(key["offset"].asInt(), 0));
            const std::vector<JsonValue> values = key["vertices"].elements();
            if (start + values.size() > size) throw Damaged("a deformation has too many vertices");
            for (std::size_t i = 0; i < values.size(); ++i)
                offsets[start + i] = values[i].asFloat() * _scale;
        }
        if (!std::ranges::is_sorted(timeline.times)) throw Damaged("deformation keys are out of order");
        readCurves(timeline, elements, 1, {});
    }

    void readSequenceTimeline(int slot, const Attachment& attachment, JsonValue keys) {
        Timeline& timeline = addTimeline(TimelineKind::Sequence, slot, 3, 0);
        timeline.attachment = &attachment;
        readKeys(timeline, keys, [](JsonValue key, float* values) {
            values[0] = static_cast<float>(sequenceModeNamed(key["mode"].asString("hold")));
            values[1] = static_cast<float>(std::clamp(key["index"].asInt(), 0, kMaxFrames));
            values[2] = key["delay"].asFloat();
        });
    }

    /// The named slots move by their offsets; the others fill the gaps in their usual order.
    void readDrawOrder(JsonValue json) {
        for (JsonValue key : json.elements()) {
            DrawOrderKey& drawOrder = _animation->drawOrder.emplace_back();
            drawOrder.time = keyTime(key);
            if (!key.has("offsets")) continue;
            std::vector<int>& order = drawOrder.order;
            order.assign(_data->slots.size(), -1);
            std::vector<bool> moved(order.size());
            for (JsonValue move : key["offsets"].elements()) {
                const int slot = require(_data->slots, move["slot"].asString());
                const std::int64_t place = std::int64_t{slot} + move["offset"].asInt();
                if (place < 0 || place >= std::ssize(order) || order[place] >= 0 || moved[slot])
                    throw Damaged("a drawing order is impossible");
                order[place] = slot;
                moved[slot] = true;
            }
            int next = 0;
            for (int& slot : order) {
                if (slot >= 0) continue;
                while (moved[next])
                    ++next;
                slot = next++;
            }
        }
        if (!std::ranges::is_sorted(_animation->drawOrder, {}, &DrawOrderKey::time))
            throw Damaged("drawing order keys are out of order");
    }

    void readEvents(JsonValue json) {
        for (JsonValue key : json.elements()) {
            const std::string name = key["name"].asString();
            const EventData* usual = findNamed(_data->events, name);
            if (!usual) throw Damaged("no event is named '" + name + "'");
            _animation->events.push_back(
                {keyTime(key),
                 {name, key["int"].asInt(usual->intValue), key["float"].asFloat(usual->floatValue),
                  key["string"].asString(usual->stringValue)}});
        }
        std::ranges::stable_sort(_animation->events, {}, &EventKey::time);
    }

    JsonValue _root;
    float _scale;
    std::string _file;
    Version _version;
    std::unique_ptr<SkeletonData> _data = std::make_unique<SkeletonData>();
    std::vector<Link> _links;
    Animation* _animation = nullptr;
    std::set<std::string> _refused;
};

}  // namespace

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
        if (!document.ok()) throw Damaged(document.error());
        std::vector<Region> regions = readAtlas(atlasFile);
        if (regions.empty()) {
            throw Damaged(
                "its atlas " + atlasFile +
                (FileUtils::getInstance()->isFileExist(atlasFile) ? " has no region it can show" : " cannot be found"));
        }
        return Reader(document.root(), std::move(regions), scale, skeletonFile).read();
    } catch (const Damaged& damage) {
        log("Skeleton: cannot read %s: %s", skeletonFile.c_str(), damage.what());
        return nullptr;
    }
}

}  // namespace spine
