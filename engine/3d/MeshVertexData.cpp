/*
 * Turns a loaded mesh record into GPU buffers and picks the built-in program that fits its vertex
 * layout. MeshVertexData::create uploads the vertices once and then makes one MeshIndexData per
 * index list, all drawing on that one vertex buffer. createProgramState later walks the kept
 * attribute list to point a program's inputs into the buffer.
 */
#include "engine/3d/MeshVertexData.h"

#include "engine/3d/formats/Bundle3D.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/programs/GLProgramState.h"

namespace engine {
namespace {

/// GL refuses a pointer of any other type, and would then read the enabled array from wherever it pointed before.
bool canBeBound(const MeshVertexAttrib& attrib) {
    // The GL constants from GL_BYTE to GL_UNSIGNED_SHORT are consecutive and cover the signed and
    // unsigned 8 and 16 bit types. The semantic is used as an index into kAttribNames, hence the
    // range check.
    const bool typeIsKnown = attrib.type == GL_FLOAT || (attrib.type >= GL_BYTE && attrib.type <= GL_UNSIGNED_SHORT);
    return typeIsKnown && attrib.semantic >= 0 && attrib.semantic < std::ssize(GLProgram::kAttribNames);
}

}  // namespace

MeshIndexData* MeshIndexData::create(const std::string& id, MeshVertexData* vertexData, IndexBuffer* indexBuffer,
                                     const AABB& box) {
    auto* subMesh = makeAutoreleased<MeshIndexData>();
    subMesh->_id = id;
    subMesh->_vertexData = vertexData;
    subMesh->_indexBuffer = indexBuffer;
    subMesh->_box = box;
    return subMesh;
}

VertexBuffer* MeshIndexData::getVertexBuffer() const {
    return _vertexData ? _vertexData->getVertexBuffer() : nullptr;
}

MeshVertexData* MeshVertexData::create(const MeshData& mesh) {
    if (!mesh.isSound()) return nullptr;
    auto* data = makeAutoreleased<MeshVertexData>();
    data->_attribs = mesh.attribs;
    const int vertexSize = mesh.vertexSizeInBytes();
    // The vertices are a flat list of floats: 96 floats are 384 bytes, which at 32 bytes a vertex
    // make 12 vertices. A remainder too short for a vertex is cut off.
    const auto vertexCount = static_cast<int>(mesh.vertices.size() * sizeof(float) / vertexSize);
    if (vertexCount > 0) data->_vertexBuffer = VertexBuffer::create(vertexSize, vertexCount);
    if (data->_vertexBuffer) data->_vertexBuffer->updateVertices(mesh.vertices.data(), vertexCount, 0);
    for (std::size_t index = 0; index < mesh.subMeshIndices.size(); ++index) {
        data->addSubMesh(mesh, index);
    }
    return data;
}

// An empty index list still yields a sub-mesh, only without an index buffer, so it can be found by
// its id.
void MeshVertexData::addSubMesh(const MeshData& mesh, std::size_t index) {
    const IndexList& indices = mesh.subMeshIndices[index];
    const auto count = static_cast<int>(indices.size());
    IndexBuffer* buffer = count > 0 ? IndexBuffer::create(IndexBuffer::IndexType::UInt16, count) : nullptr;
    if (buffer) buffer->updateIndices(indices.data(), count, 0);

    // The record's boxes count only when there is one for each sub-mesh; with any other number,
    // all boxes are calculated from the vertices that the indices use.
    const AABB box = mesh.subMeshBoxes.size() == mesh.subMeshIndices.size()
                         ? mesh.subMeshBoxes[index]
                         : Bundle3D::calculateAABB(mesh.vertices, mesh.vertexSizeInBytes(), indices);
    const std::string id = index < mesh.subMeshIds.size() ? mesh.subMeshIds[index] : "";
    _subMeshes.pushBack(MeshIndexData::create(id, this, buffer, box));
}

MeshIndexData* MeshVertexData::getMeshIndexDataById(const std::string& id) const {
    const auto found = std::ranges::find(_subMeshes, id, &MeshIndexData::getId);
    return found == _subMeshes.end() ? nullptr : *found;
}

bool MeshVertexData::hasVertexAttrib(int semantic) const {
    return std::ranges::find(_attribs, semantic, &MeshVertexAttrib::semantic) != _attribs.end();
}

// Texture coordinates come first: without them the position program is used, whatever else the
// vertices hold. Lighting also needs normals, and skinning needs both blend indices and blend
// weights; vertices with just one of the two get an unskinned program.
const char* MeshVertexData::programKey(bool lit) const {
    if (!hasVertexAttrib(GLProgram::VERTEX_ATTRIB_TEX_COORD)) return GLProgram::k3DPosition;
    const bool shaded = lit && hasVertexAttrib(GLProgram::VERTEX_ATTRIB_NORMAL);
    if (hasVertexAttrib(GLProgram::VERTEX_ATTRIB_BLEND_INDEX) &&
        hasVertexAttrib(GLProgram::VERTEX_ATTRIB_BLEND_WEIGHT)) {
        return shaded ? GLProgram::k3DSkinPositionNormalTexture : GLProgram::k3DSkinPositionTexture;
    }
    return shaded ? GLProgram::k3DPositionNormalTexture : GLProgram::k3DPositionTexture;
}

GLProgramState* MeshVertexData::createProgramState(bool lit) const {
    GLProgramState* state = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(programKey(lit)));
    // Without a vertex buffer there is nothing to point at, so the state is returned with no
    // attributes set.
    if (!state || !_vertexBuffer) return state;
    unsigned offset = 0;
    for (const MeshVertexAttrib& attrib : _attribs) {
        if (canBeBound(attrib)) {
            state->setVertexAttribOffset(GLProgram::kAttribNames[attrib.semantic],
                                         {attrib.size, attrib.type, false, _vertexBuffer->getSizePerVertex()}, offset);
        }
        // Skipped attributes still take up room in each vertex, so the offset moves on for them
        // too. After a position of three floats, the next attribute starts at byte 12 whether or
        // not the position was bound.
        offset += attrib.sizeInBytes();
    }
    return state;
}

}  // namespace engine
