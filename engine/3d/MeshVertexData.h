#pragma once

#include "engine/3d/formats/ModelRecords.h"
#include "engine/foundation/RefPtr.h"
#include "engine/foundation/Vector.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/buffers/Buffers.h"

namespace engine {

class GLProgramState;
class MeshVertexData;

/// One sub-mesh on the GPU: triangles over the vertices of the `MeshVertexData` that owns it.
class MeshIndexData : public Ref {
public:
    static MeshIndexData* create(const std::string& id, MeshVertexData* vertexData, IndexBuffer* indexBuffer,
                                 const AABB& box);

    const std::string& getId() const { return _id; }
    /// Only watched, as it retains this; whoever draws the sub-mesh holds both.
    MeshVertexData* getMeshVertexData() const { return _vertexData; }
    VertexBuffer* getVertexBuffer() const;
    IndexBuffer* getIndexBuffer() const { return _indexBuffer; }
    /// In the space of the model.
    const AABB& getAABB() const { return _box; }
    GLenum getPrimitiveType() const { return GL_TRIANGLES; }

private:
    std::string _id;
    WeakRef<MeshVertexData> _vertexData;
    RefPtr<IndexBuffer> _indexBuffer;
    AABB _box;
};

/// A mesh record on the GPU: its vertices, their layout and its sub-meshes.
class MeshVertexData : public Ref {
public:
    /// Null for a record that is not sound.
    static MeshVertexData* create(const MeshData& mesh);

    /// Null when there is no vertex.
    VertexBuffer* getVertexBuffer() const { return _vertexBuffer; }
    /// The first of that id, or null.
    MeshIndexData* getMeshIndexDataById(const std::string& id) const;
    bool hasVertexAttrib(int semantic) const;

    /// A new state of the built-in program that suits the vertices, with its attributes pointed at them.
    GLProgramState* createProgramState(bool lit) const;

private:
    void addSubMesh(const MeshData& mesh, std::size_t index);
    const char* programKey(bool lit) const;

    RefPtr<VertexBuffer> _vertexBuffer;
    Vector<MeshIndexData*> _subMeshes;
    std::vector<MeshVertexAttrib> _attribs;
};

}  // namespace engine
