#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/3d/volumes/AABB.h"
#include "engine/platform/GL.h"

// What the model readers fill and the 3D classes are built from: plain values, the same for every file format.

namespace engine {

struct MeshVertexAttrib {
    int size = 0;  ///< Components. Each takes the room of a float, whatever its type.
    GLenum type = GL_FLOAT;
    int semantic = -1;  ///< One of `GLProgram::VERTEX_ATTRIB_...`; any other number is bound to nothing.

    int sizeInBytes() const { return size * static_cast<int>(sizeof(float)); }
    bool operator==(const MeshVertexAttrib&) const = default;
};

using IndexList = std::vector<std::uint16_t>;

/// One list of interleaved vertices, position first, and the triangle lists that share it.
struct MeshData {
    std::vector<MeshVertexAttrib> attribs;
    std::vector<float> vertices;
    std::vector<IndexList> subMeshIndices;
    std::vector<std::string> subMeshIds;  ///< A missing id counts as empty.
    std::vector<AABB> subMeshBoxes;

    /// Whether GL can take the layout, a vertex holds a position, and every index names a whole vertex.
    bool isSound() const;
    int vertexSizeInBytes() const;
    bool operator==(const MeshData&) const = default;
};

using MeshDatas = std::vector<MeshData>;

enum class TextureUsage {
    Unknown,
    None,
    Diffuse,
    Emissive,
    Ambient,
    Specular,
    Shininess,
    Normal,
    Bump,
    Transparency,
    Reflection,
};

struct MaterialTextureData {
    std::string id;
    std::string fileName;  ///< With the model's folder in front.
    TextureUsage usage = TextureUsage::Diffuse;
    GLenum wrapS = GL_CLAMP_TO_EDGE;
    GLenum wrapT = GL_CLAMP_TO_EDGE;

    bool operator==(const MaterialTextureData&) const = default;
};

struct MaterialData {
    std::string id;
    std::vector<MaterialTextureData> textures;

    /// The first of that usage, or null.
    const MaterialTextureData* getTextureData(TextureUsage usage) const;
    bool operator==(const MaterialData&) const = default;
};

struct MaterialDatas {
    std::vector<MaterialData> materials;

    /// The first of that id, or null.
    const MaterialData* getMaterialData(const std::string& id) const;
    bool operator==(const MaterialDatas&) const = default;
};

/// One drawable part of a node.
struct ModelData {
    std::string subMeshId;
    std::string materialId;
    std::vector<std::string> boneNames;
    std::vector<Mat4> inverseBindPoses;  ///< One for each bone name.

    bool operator==(const ModelData&) const = default;
};

struct NodeData {
    /// Deeper trees are refused, so that everything built from one may recurse.
    static constexpr int kMaxDepth = 256;

    std::string id;
    Mat4 transform;  ///< Relative to the parent.
    std::vector<ModelData> parts;
    std::vector<NodeData> children;

    bool operator==(const NodeData&) const = default;
};

struct NodeDatas {
    std::vector<NodeData> skeleton;  ///< The roots of the bone trees.
    std::vector<NodeData> nodes;
    std::size_t droppedNodes = 0;  ///< Entries of `nodes` that were left out for an incomplete part.

    /// Whether the file lists exactly one node beside its bones.
    bool hasSingleNode() const { return nodes.size() + droppedNodes == 1; }
    bool operator==(const NodeDatas&) const = default;
};

/// The skin as the older formats give it. Bone indices count the skin bones first, then the node bones, which deform
/// nothing.
struct SkinData {
    std::vector<std::string> skinBoneNames;
    std::vector<std::string> nodeBoneNames;
    std::vector<Mat4> inverseBindPoses;
    std::vector<Mat4> skinBoneOriginTransforms;
    std::vector<Mat4> nodeBoneOriginTransforms;
    std::map<int, std::vector<int>> boneChildren;
    int rootBoneIndex = -1;

    /// These answer -1 for an unknown name.
    int skinBoneIndex(const std::string& name) const;
    int boneIndex(const std::string& name) const;

    void addSkinBoneName(const std::string& name);
    void addNodeBoneName(const std::string& name);
    /// The index of the bone, which becomes a node bone when it is new. All skin bones must have been added.
    int findOrAddBone(const std::string& name);
    /// The same, and stores its local transform.
    int placeBone(const std::string& name, const Mat4& transform);

    /// Whether no bone has two parents, is its own ancestor, or lies too deep.
    bool linksFormTrees() const;
    bool operator==(const SkinData&) const = default;
};

template <class Value>
struct AnimationKey {
    float time = 0;  ///< A fraction of the total time.
    Value value;

    bool operator==(const AnimationKey&) const = default;
};

using Vec3Key = AnimationKey<Vec3>;
using QuatKey = AnimationKey<Quaternion>;

struct BoneKeys {
    std::vector<Vec3Key> translations;
    std::vector<QuatKey> rotations;
    std::vector<Vec3Key> scales;

    void reserve(std::size_t count);
    bool operator==(const BoneKeys&) const = default;
};

struct Animation3DData {
    std::map<std::string, BoneKeys> bones;
    float totalTime = 0;

    bool operator==(const Animation3DData&) const = default;
};

}  // namespace engine
