/*
 * Checks and searches the records that the bundle readers fill. A mesh can tell whether its layout
 * and indices fit its vertices, and materials and textures are found by id or usage. The skin
 * keeps two name lists, which together form one numbering of bones: skin bones first, then node
 * bones. Readers name all skin bones, place the tree with `placeBone`, and then have the links
 * checked by `linksFormTrees`.
 */
#include "engine/3d/formats/ModelRecords.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

/// With four components each, these make the widest stride that every GL takes.
constexpr std::size_t kMaxAttribs = 128;

int indexOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::ranges::find(names, name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace

bool MeshData::isSound() const {
    const auto fitsGL = [](const MeshVertexAttrib& attrib) { return attrib.size >= 1 && attrib.size <= 4; };
    // Comes before the stride is summed, so that only a limited number of attributes of one to
    // four components go into it.
    if (attribs.size() > kMaxAttribs || !std::ranges::all_of(attribs, fitsGL)) return false;
    const std::size_t floatsPerVertex = vertexSizeInBytes() / sizeof(float);
    // A vertex needs room for a position. This also keeps the division below from dividing by
    // zero.
    if (floatsPerVertex < 3) return false;

    // Whole vertices only: 50 floats at 8 per vertex make 6, so the highest valid index is 5.
    const std::size_t vertexCount = vertices.size() / floatsPerVertex;
    return std::ranges::all_of(subMeshIndices, [&](const IndexList& indices) {
        // `std::ranges::max` is undefined for an empty range, so an empty sub-mesh passes before
        // it is called.
        return indices.empty() || std::ranges::max(indices) < vertexCount;
    });
}

// The sum is the stride, as attributes are taken to lie next to each other without padding.
int MeshData::vertexSizeInBytes() const {
    int size = 0;
    for (const MeshVertexAttrib& attrib : attribs) {
        size += attrib.sizeInBytes();
    }
    return size;
}

// The first texture with that usage wins. The pointer leads into `textures` and is lost when that
// vector reallocates.
const MaterialTextureData* MaterialData::getTextureData(TextureUsage usage) const {
    const auto found = std::ranges::find(textures, usage, &MaterialTextureData::usage);
    return found == textures.end() ? nullptr : &*found;
}

const MaterialData* MaterialDatas::getMaterialData(const std::string& id) const {
    const auto found = std::ranges::find(materials, id, &MaterialData::id);
    return found == materials.end() ? nullptr : &*found;
}

int SkinData::skinBoneIndex(const std::string& name) const {
    return indexOf(skinBoneNames, name);
}

// A name in both lists resolves to the skin bone. With 3 skin bones, the second node bone has
// index 4.
int SkinData::boneIndex(const std::string& name) const {
    if (const int index = skinBoneIndex(name); index >= 0) return index;
    const int index = indexOf(nodeBoneNames, name);
    return index < 0 ? -1 : static_cast<int>(skinBoneNames.size()) + index;
}

void SkinData::addSkinBoneName(const std::string& name) {
    if (indexOf(skinBoneNames, name) < 0) skinBoneNames.push_back(name);
}

void SkinData::addNodeBoneName(const std::string& name) {
    if (indexOf(nodeBoneNames, name) < 0) nodeBoneNames.push_back(name);
}

int SkinData::findOrAddBone(const std::string& name) {
    if (skinBoneIndex(name) < 0) addNodeBoneName(name);
    // Adding a name does not touch the transforms, so both lists are brought level here. Bones not
    // placed yet hold a default matrix.
    skinBoneOriginTransforms.resize(skinBoneNames.size());
    nodeBoneOriginTransforms.resize(nodeBoneNames.size());
    return boneIndex(name);
}

int SkinData::placeBone(const std::string& name, const Mat4& transform) {
    // Must come first, as it makes the transform lists long enough for the write below.
    const int index = findOrAddBone(name);
    const auto skinBones = std::ssize(skinBoneNames);
    (index < skinBones ? skinBoneOriginTransforms[index] : nodeBoneOriginTransforms[index - skinBones]) = transform;
    return index;
}

bool SkinData::linksFormTrees() const {
    // Holds the parent of each bone, -1 for none. Child indices are used here unchecked, so they
    // must already lie within the two name lists.
    std::vector<int> parents(skinBoneNames.size() + nodeBoneNames.size(), -1);
    for (const auto& [parent, children] : boneChildren) {
        for (const int child : children) {
            // A second link to the same bone is refused, even from the same parent.
            if (std::exchange(parents[child], parent) >= 0) return false;
        }
    }
    // A cycle looks like a chain without end.
    for (int ancestor : parents) {
        // The bone itself counts as depth 1 and each ancestor adds one, so a grandchild of the
        // root reaches 3. The limit also bounds the recursion of whoever walks the tree.
        for (int depth = 1; ancestor >= 0; ancestor = parents[ancestor]) {
            if (++depth > NodeData::kMaxDepth) return false;
        }
    }
    return true;
}

void BoneKeys::reserve(std::size_t count) {
    translations.reserve(count);
    rotations.reserve(count);
    scales.reserve(count);
}

}  // namespace engine
