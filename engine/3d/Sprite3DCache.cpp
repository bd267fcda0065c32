#include "engine/3d/Sprite3DCache.h"

#include "engine/3d/formats/Bundle3D.h"
#include "engine/foundation/FileUtils.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

bool readRecords(const std::string& path, MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes) {
    const Bundle3D::FileType type = Bundle3D::fileTypeOf(path);
    if (type == Bundle3D::FileType::Unknown) return false;
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (type == Bundle3D::FileType::Obj) return Bundle3D::loadObj(meshes, materials, nodes, fullPath);
    Bundle3D& bundle = *Bundle3D::getInstance();
    return bundle.load(fullPath) && bundle.loadMeshDatas(meshes) && bundle.loadMaterials(materials) &&
           bundle.loadNodes(nodes);
}

}  // namespace

std::unique_ptr<Sprite3DData> Sprite3DData::load(const std::string& path) {
    auto model = std::make_unique<Sprite3DData>();
    MeshDatas meshes;
    if (!readRecords(path, meshes, model->materials, model->nodes)) return nullptr;
    for (const MeshData& mesh : meshes) {
        model->vertexData.pushBack(MeshVertexData::create(mesh));
    }
    return model;
}

MeshIndexData* Sprite3DData::findSubMesh(const std::string& id) const {
    for (const MeshVertexData* data : vertexData) {
        if (MeshIndexData* subMesh = data->getMeshIndexDataById(id)) return subMesh;
    }
    return nullptr;
}

Sprite3DCache* Sprite3DCache::getInstance() {
    static Sprite3DCache instance;
    return &instance;
}

const Sprite3DData* Sprite3DCache::find(const std::string& path) const {
    const auto found = _models.find(path);
    return found == _models.end() ? nullptr : found->second.get();
}

void Sprite3DCache::add(const std::string& path, std::unique_ptr<Sprite3DData> model) {
    Director::getInstance()->addHook(Director::Hook::Shutdown, this, [this] { _models.clear(); });
    _models.try_emplace(path, std::move(model));
}

}  // namespace engine
