#pragma once

#include <memory>
#include <span>

#include "engine/3d/formats/ModelRecords.h"

namespace engine {

class BundleFormat;

/// Reads model files into records. It keeps the last bundle, binary (.c3b) or JSON (.c3t), so that the model and each
/// of its animations come from one reading of the file. Failures are not logged, and leave the record empty.
class Bundle3D {
public:
    enum class FileType { Unknown, Binary, Json, Obj };

    static Bundle3D* getInstance();
    /// By the extension, in either case.
    static FileType fileTypeOf(std::string_view path);

    Bundle3D();
    ~Bundle3D();

    /// Reads nothing when that path is the loaded one. A failure leaves no file loaded.
    bool load(const std::string& fullPath);
    void clear();

    bool loadMeshDatas(MeshDatas& meshes);
    bool loadMaterials(MaterialDatas& materials);
    /// Appends. A bundle without nodes, or an old one without a skin, is no failure; a damaged one is.
    bool loadNodes(NodeDatas& nodes);
    bool loadSkinData(SkinData& skin);
    /// The empty id takes the first animation.
    bool loadAnimationData(const std::string& id, Animation3DData& animation);

    /// Gives one mesh, and for each shape a sub-mesh, a material and a node. Material files are sought in the model's
    /// folder unless another is given.
    static bool loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, const std::string& fullPath,
                        const char* materialFolder = nullptr);

    /// The box around the vertices that the indices name.
    static AABB calculateAABB(std::span<const float> vertices, int vertexSizeInBytes, const IndexList& indices);

private:
    /// Up to and including the last slash.
    static std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
    /// Checks the mesh and gives it its boxes.
    static bool finishMesh(MeshData& mesh);

    bool buildNodesFromSkin(NodeDatas& nodes);

    std::string _path;
    std::unique_ptr<BundleFormat> _file;
};

}  // namespace engine
