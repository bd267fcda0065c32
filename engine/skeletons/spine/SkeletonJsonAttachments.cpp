// Skins and the attachments they hold. Skins are an object of objects before 3.8 and an array after; the older mesh
// types have names of their own.

#include <algorithm>
#include <string>

#include "engine/foundation/Log.h"
#include "engine/skeletons/spine/SkeletonJsonReader.h"
#include "engine/skeletons/spine/SpineMath.h"

namespace spine::json {

using namespace engine;
using engine::skeletons::Region;

namespace {

/// How the image coordinates of an attachment lie over a trimmed region.
enum class ImageSpan {
    Untrimmed,  ///< Over the whole image, its trimmed margins included: they are where nothing is drawn.
    Packed,     ///< Over the packed pixels alone, which are stretched across the whole attachment.
};

/// The image's point (s, t), from its top left, on the page; `t` runs down, as on the page.
Vec2 pagePoint(const Region& region, float s, float t, ImageSpan span) {
    const Vec2& size = region.size;
    const Vec2& full = span == ImageSpan::Packed ? size : region.untrimmedSize;
    const Vec2 offset = span == ImageSpan::Packed ? Vec2() : region.offset;
    const float px = s * full.x - offset.x;
    const float py = t * full.y - (full.y - size.y - offset.y);
    switch (region.quarterTurns) {
        case 1: return region.origin + Vec2(py, size.x - px);
        case 2: return region.origin + Vec2(size.x - px, size.y - py);
        case 3: return region.origin + Vec2(size.y - py, px);
        default: return region.origin + Vec2(px, py);
    }
}

std::vector<float> pageUVs(const Region& region, std::span<const float> imageUVs, ImageSpan span) {
    const auto width = static_cast<float>(region.texture->getPixelsWide());
    const auto height = static_cast<float>(region.texture->getPixelsHigh());
    std::vector<float> uvs(imageUVs.size());
    for (std::size_t i = 0; i + 1 < imageUVs.size(); i += 2) {
        const Vec2 point = pagePoint(region, imageUVs[i], imageUVs[i + 1], span);
        uvs[i] = point.x / width;
        uvs[i + 1] = point.y / height;
    }
    return uvs;
}

}  // namespace

void Reader::readSkins(JsonValue json) {
    if (json.isArray()) {
        for (JsonValue skin : json.elements())
            readSkin(skin["name"].asString(), skin["attachments"], skin);
    } else {
        for (const auto& [name, skin] : json.members())
            readSkin(std::string(name), skin, {});
    }
}

void Reader::readSkin(const std::string& name, JsonValue attachments, JsonValue lists) {
    Skin& skin = _data->skins.emplace_back();
    skin.name = name;
    _skins.add(name, static_cast<int>(_data->skins.size() - 1));
    skin.bones = readBoneList(lists["bones"]);
    const auto readConstraints = [&](JsonValue names, const Names& records, std::vector<int>& into) {
        for (JsonValue constraint : names.elements())
            into.push_back(records.require(constraint.asString()));
    };
    readConstraints(lists["ik"], _ik, skin.ik);
    readConstraints(lists["transform"], _transforms, skin.transform);
    readConstraints(lists["path"], _paths, skin.path);
    for (const auto& [slotName, ofSlot] : attachments.members()) {
        const int slot = _slots.require(slotName);
        for (const auto& [key, attachment] : ofSlot.members())
            readAttachment(static_cast<int>(_data->skins.size() - 1), slot, std::string(key), attachment);
    }
}

void Reader::readAttachment(int skinIndex, int slot, const std::string& key, JsonValue json) {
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
        _links.push_back(
            {skinIndex, slot, key, json["skin"].asString("default"), json["parent"].asString(), path, followsDeform});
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
        attachment.endSlot = json.has("end") ? _slots.require(json["end"].asString()) : -1;
    } else {
        refuse("attachments of type '" + printable(type) + "'");
        return;
    }
    _data->skins[skinIndex].attachments[slot].insert_or_assign(key, std::move(attachment));
}

const Region& Reader::region(const std::string& path) const {
    const int place = _regions.find(path);
    if (place < 0) throw Damaged("the atlas has no region '" + printable(path) + "'");
    const Region* found = &_data->regions[place];
    if (found->untrimmedSize.x <= 0 || found->untrimmedSize.y <= 0 || !found->texture)
        throw Damaged("the region '" + printable(path) + "' has no size");
    return *found;
}

void Reader::readSequence(Attachment& attachment, JsonValue json) const {
    const JsonValue sequence = json["sequence"];
    if (!sequence.isObject()) return;
    attachment.sequence = Sequence{std::clamp(sequence["count"].asInt(), 0, kMaxFrames),
                                   std::clamp(sequence["start"].asInt(1), 0, 1 << 20),
                                   std::clamp(sequence["digits"].asInt(), 0, 9), sequence["setup"].asInt()};
}

/// The regions of each frame of a sequence, or the one region.
std::vector<const Region*> Reader::regionsFor(const Attachment& attachment, const std::string& path) const {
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

void Reader::readRegion(Attachment& attachment, const std::string& path, JsonValue json) const {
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
        image.uvs = pageUVs(*frame, corners, ImageSpan::Untrimmed);
    }
}

/// Weighted when there are more numbers than two for each vertex.
void Reader::readVertices(Vertices& vertices, JsonValue json, int count) const {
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

void Reader::readMesh(Attachment& attachment, const std::string& path, JsonValue json) const {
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

void Reader::setMeshImages(Attachment& attachment, const std::string& path) const {
    // Meshes of 3.5 to 3.7 lay their image over what the packer kept of a trimmed region, its margins forgotten, and
    // are drawn so wherever those exports play; from 3.8 on the image keeps its margins, as a region's does.
    const ImageSpan span = _version.atLeast(3, 5) && !_version.atLeast(3, 8) ? ImageSpan::Packed : ImageSpan::Untrimmed;
    attachment.images.clear();
    for (const Region* frame : regionsFor(attachment, path))
        attachment.images.push_back({frame, {}, pageUVs(*frame, attachment.imageUVs, span)});
}

void Reader::linkMeshes() {
    for (Link& link : _links) {
        const int skin = _skins.find(link.parentSkin);
        const Skin* parentSkin = skin < 0 ? nullptr : &_data->skins[skin];
        const Attachment* parent = parentSkin ? parentSkin->find(link.slot, link.parent) : nullptr;
        if (!parent || parent->type != AttachmentType::Mesh)
            throw Damaged("a linked mesh has no mesh '" + printable(link.parent) + "'");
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
}  // namespace spine::json
