#pragma once

#include <memory>
#include <unordered_map>

#include "engine/3d/MeshVertexData.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {

/// What all sprites of one model share.
struct Sprite3DData {
    Vector<MeshVertexData*> vertexData;
    Vector<GLProgramState*> programStates;  ///< Those that the first sprite's meshes began with, in their order.
    NodeDatas nodes;
    MaterialDatas materials;

    /// Reads a model of any format and uploads its meshes. Null when it cannot be read.
    static std::unique_ptr<Sprite3DData> load(const std::string& path);

    /// The first sub-mesh of that id, or null.
    MeshIndexData* findSubMesh(const std::string& id) const;
};

/// Keeps each model, under the path exactly as it was asked for, until the engine shuts down.
class Sprite3DCache {
public:
    static Sprite3DCache* getInstance();

    const Sprite3DData* find(const std::string& path) const;
    /// An existing entry stays.
    void add(const std::string& path, std::unique_ptr<Sprite3DData> model);

private:
    std::unordered_map<std::string, std::unique_ptr<Sprite3DData>> _models;
};

}  // namespace engine
