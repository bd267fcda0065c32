/*
 * Opens a bundle by its extension and hands each request for meshes, materials, nodes, skin or
 * animation to the opened `BundleFormat`, then does the work common to both forms. `load` must
 * succeed first, since the readers answer false without a file. Fresh meshes are checked and given
 * boxes, texture names get the model's folder, and skins are checked for proper bone trees.
 * Bundles too old to list nodes have them built from their skin. The open file and its path are
 * the state that the calls share.
 */
#include "engine/3d/formats/Bundle3D.h"

#include <algorithm>
#include <cctype>

#include "engine/3d/formats/BundleFormat.h"
#include "engine/foundation/FileUtils.h"

namespace engine {
namespace {

/// Lets `read` fill the emptied record, and empties it again when that fails.
template <class Record, class Read>
bool refill(Record& record, Read read) {
    // Readers append to the record, so what an earlier call left in it must go first.
    record = {};
    if (read()) return true;
    record = {};
    return false;
}

// Bone indices run through the skin bones and then on through the node bones: with 3 skin bones,
// bone 4 is node bone 1. The recursion has no guard of its own and relies on `linksFormTrees`
// having refused cycles and overlong chains.
NodeData boneTree(const SkinData& skin, int bone) {
    const auto nodeBone = bone - std::ssize(skin.skinBoneNames);
    NodeData node;
    node.id = nodeBone < 0 ? skin.skinBoneNames[bone] : skin.nodeBoneNames[nodeBone];
    node.transform = nodeBone < 0 ? skin.skinBoneOriginTransforms[bone] : skin.nodeBoneOriginTransforms[nodeBone];
    if (const auto found = skin.boneChildren.find(bone); found != skin.boneChildren.end()) {
        for (const int child : found->second) {
            node.children.push_back(boneTree(skin, child));
        }
    }
    return node;
}

}  // namespace

Bundle3D* Bundle3D::getInstance() {
    static Bundle3D instance;
    return &instance;
}

Bundle3D::FileType Bundle3D::fileTypeOf(std::string_view path) {
    const auto endsIn = [&](std::string_view extension) {
        // Only the path is lowered, so the extensions passed in must be lower case. The unsigned
        // parameter matters, as `std::tolower` is undefined for negative values other than EOF.
        const auto lower = [](unsigned char letter) { return std::tolower(letter); };
        return path.size() >= extension.size() &&
               std::ranges::equal(path.substr(path.size() - extension.size()), extension, {}, lower);
    };
    if (endsIn(".c3b")) return FileType::Binary;
    if (endsIn(".c3t")) return FileType::Json;
    return endsIn(".obj") ? FileType::Obj : FileType::Unknown;
}

// Defaulted here and not in the header, where `BundleFormat` is incomplete and `unique_ptr` could
// not destroy it.
Bundle3D::Bundle3D() = default;
Bundle3D::~Bundle3D() = default;

bool Bundle3D::load(const std::string& fullPath) {
    if (_file && fullPath == _path) return true;
    clear();
    const FileType type = fileTypeOf(fullPath);
    if (type != FileType::Binary && type != FileType::Json) return false;

    Data bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    // `bytes` ends with this function. The binary form takes it over, but a JSON bundle must not
    // hold on to the text it is opened from.
    _file = type == FileType::Json ? BundleFormat::openJson(asText(bytes)) : BundleFormat::openBinary(std::move(bytes));
    if (_file) _path = fullPath;
    return _file != nullptr;
}

void Bundle3D::clear() {
    _file.reset();
    _path.clear();
}

bool Bundle3D::loadMeshDatas(MeshDatas& meshes) {
    return refill(meshes,
                  [&] { return _file && _file->readMeshes(meshes) && std::ranges::all_of(meshes, finishMesh); });
}

bool Bundle3D::loadMaterials(MaterialDatas& materials) {
    if (!refill(materials, [&] { return _file && _file->readMaterials(materials); })) return false;
    // For "models/hero.c3b" this is "models/". A path without a slash gives an empty folder,
    // because `npos + 1` wraps to 0.
    const std::string folder = folderOf(_path);
    for (MaterialData& material : materials.materials) {
        for (MaterialTextureData& texture : material.textures) {
            texture.fileName.insert(0, folder);
        }
    }
    return true;
}

bool Bundle3D::loadNodes(NodeDatas& nodes) {
    if (!_file) return false;
    // Works on a copy, so a read that fails halfway leaves the caller's nodes as they were.
    NodeDatas extended = nodes;
    if (!(_file->listsNodes() ? _file->readNodes(extended) : buildNodesFromSkin(extended))) return false;
    nodes = std::move(extended);
    return true;
}

bool Bundle3D::loadSkinData(SkinData& skin) {
    return refill(skin, [&] { return _file && _file->readSkin(skin) && skin.linksFormTrees(); });
}

bool Bundle3D::loadAnimationData(const std::string& id, Animation3DData& animation) {
    return refill(animation, [&] { return _file && _file->readAnimation(id, animation); });
}

bool Bundle3D::buildNodesFromSkin(NodeDatas& nodes) {
    // A skin that fails to load is left empty, and the model shows as one node that no bone moves.
    SkinData skin;
    if (_file->hasSkin() && loadSkinData(skin)) nodes.skeleton.push_back(boneTree(skin, skin.rootBoneIndex));
    // The single part has empty sub-mesh and material ids. Without a usable skin its bone lists
    // are empty too.
    nodes.nodes.emplace_back().parts.push_back({"", "", skin.skinBoneNames, skin.inverseBindPoses});
    return true;
}

bool Bundle3D::finishMesh(MeshData& mesh) {
    // Must come before the boxes: it guarantees at least three floats per vertex and indices
    // within the vertices.
    if (!mesh.isSound()) return false;
    for (const IndexList& indices : mesh.subMeshIndices) {
        mesh.subMeshBoxes.push_back(calculateAABB(mesh.vertices, mesh.vertexSizeInBytes(), indices));
    }
    return true;
}

AABB Bundle3D::calculateAABB(std::span<const float> vertices, int vertexSizeInBytes, const IndexList& indices) {
    // In floats: 32 bytes give a stride of 8, so index 2 starts at float 16. The position is taken
    // to be the first three floats of a vertex.
    const std::size_t stride = std::max(vertexSizeInBytes, 0) / sizeof(float);
    AABB box;
    for (const std::size_t index : indices) {
        const std::size_t first = index * stride;
        // Callers may pass unchecked indices; one whose position would run past the end adds
        // nothing to the box.
        if (first + 3 > vertices.size()) continue;
        const Vec3 position(vertices[first], vertices[first + 1], vertices[first + 2]);
        box.updateMinMax(&position, 1);
    }
    return box;
}

}  // namespace engine
