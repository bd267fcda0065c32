/*
 * Turns a model file into the data its sprites share, and holds such data by path. Loading picks a
 * reader by file type, fills mesh, material and node records, logs the textures that cannot be
 * found, then creates one MeshVertexData for each mesh. It neither looks into the cache nor fills
 * it; finding and adding are separate steps for the caller.
 */
#include "engine/3d/Sprite3DCache.h"

#include "engine/3d/formats/Bundle3D.h"
#include "engine/foundation/FileUtils.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Refusal.h"
#include "engine/main-loop/Director.h"

namespace engine {
namespace {

// An OBJ file says itself why it is refused.
bool readRecords(const std::string& path, MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes) {
    const Bundle3D::FileType type = Bundle3D::fileTypeOf(path);
    if (type == Bundle3D::FileType::Unknown) {
        logRefusal("Model", path, "its kind is not read (only .c3b, .c3t and .obj files are)", {});
        return false;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (type == Bundle3D::FileType::Obj) return Bundle3D::loadObj(meshes, materials, nodes, fullPath);
    Bundle3D& bundle = *Bundle3D::getInstance();
    // The order matters: the records come from the file that load has just opened, and the first
    // failure skips the rest.
    if (bundle.load(fullPath) && bundle.loadMeshDatas(meshes) && bundle.loadMaterials(materials) &&
        bundle.loadNodes(nodes)) {
        return true;
    }
    logRefusal("Model", path, "it is not found, or its meshes, materials or nodes are damaged");
    return false;
}

/// A mesh whose texture is missing is drawn without one; the model is named here, once, with the path looked at.
void reportMissingTextures(const std::string& path, const MaterialDatas& materials) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the folder is empty.
    // "a/b/m.c3b" gives "a/b/".
    const std::string folder = fullPath.substr(0, fullPath.rfind('/') + 1);
    for (const MaterialData& material : materials.materials) {
        for (const MaterialTextureData& texture : material.textures) {
            // A name no longer than the folder has no file part to look for. The test also keeps
            // the substr below within range.
            if (texture.fileName.size() <= folder.size() || FileUtils::getInstance()->isFileExist(texture.fileName)) {
                continue;
            }
            logRefusal("Model", path,
                       "its texture \"" + printable(texture.fileName.substr(folder.size())) + "\" is not found",
                       std::vector{texture.fileName});
        }
    }
}

}  // namespace

std::unique_ptr<Sprite3DData> Sprite3DData::load(const std::string& path) {
    auto model = std::make_unique<Sprite3DData>();
    MeshDatas meshes;
    if (!readRecords(path, meshes, model->materials, model->nodes)) return nullptr;
    reportMissingTextures(path, model->materials);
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
    // The instance is a function static and would hold its models until after main returns; the
    // hook drops them at shutdown.
    Director::getInstance()->addHook(Director::Hook::Shutdown, this, [this] { _models.clear(); });
    // For a path already present the map is left alone and the new model dies with this call, so
    // pointers that find has given out stay valid.
    _models.try_emplace(path, std::move(model));
}

}  // namespace engine
