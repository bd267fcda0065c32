/*
 * Keeps what one part of a model is drawn with, and keeps the material ID of its render command in
 * step with it. A change of sub-mesh, texture, program state or blending goes through bindCommand,
 * while setting the same value again does nothing. The bounding box is worked out anew when the
 * sub-mesh or the skin changes.
 */
#include "engine/3d/Mesh.h"

#include "engine/3d/animation/MeshSkin.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/Texture2D.h"
#include "engine/renderer/textures/TextureCache.h"

namespace engine {

Mesh* Mesh::create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin) {
    auto* mesh = makeAutoreleased<Mesh>();
    mesh->_name = name;
    mesh->setMeshIndexData(indexData);
    mesh->setSkin(skin);
    return mesh;
}

Mesh::Mesh() = default;
Mesh::~Mesh() = default;

void Mesh::setMeshIndexData(MeshIndexData* indexData) {
    if (indexData == _indexData.get()) return;
    _indexData = indexData;
    // The sub-mesh only watches its vertex data, so this reference is what keeps the vertex buffer
    // alive while the mesh uses it.
    _vertexData = indexData ? indexData->getMeshVertexData() : nullptr;
    calculateAABB();
    bindCommand();
}

MeshSkin* Mesh::getSkin() const {
    return _skin;
}

void Mesh::setSkin(MeshSkin* skin) {
    if (skin == _skin.get()) return;
    // The command's palette came from the old skin, so it is dropped before that skin can be
    // released.
    _command.setMatrixPalette(nullptr);
    _skin = skin;
    calculateAABB();
}

Texture2D* Mesh::getTexture() const {
    return _texture;
}

void Mesh::setTexture(Texture2D* texture) {
    if (texture == _texture.get()) return;
    _texture = texture;
    bindCommand();
}

void Mesh::setTexture(const std::string& path) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(path));
}

GLProgramState* Mesh::getGLProgramState() const {
    return _programState;
}

void Mesh::setGLProgramState(GLProgramState* state) {
    if (state == _programState.get()) return;
    _programState = state;
    bindCommand();
}

void Mesh::setBlendFunc(const BlendFunc& blendFunc) {
    if (std::exchange(_blendFunc, blendFunc) != blendFunc) bindCommand();
}

void Mesh::setVisible(bool visible) {
    if (std::exchange(_visible, visible) != visible && _visibilityChanged) _visibilityChanged();
}

GLuint Mesh::getTextureName() const {
    return _texture ? _texture->getName() : 0;
}

GLuint Mesh::getVertexBuffer() const {
    const VertexBuffer* buffer = _indexData ? _indexData->getVertexBuffer() : nullptr;
    return buffer ? buffer->getVBO() : 0;
}

GLuint Mesh::getIndexBuffer() const {
    const IndexBuffer* buffer = _indexData ? _indexData->getIndexBuffer() : nullptr;
    return buffer ? buffer->getVBO() : 0;
}

// A non-zero buffer name implies that both the sub-mesh and its index buffer exist, so the chained
// call cannot meet a null.
int Mesh::getIndexCount() const {
    return getIndexBuffer() ? _indexData->getIndexBuffer()->getIndexNumber() : 0;
}

// Does nothing until both the program state and the sub-mesh are set; whichever setter comes last
// does the binding, so their order is free.
void Mesh::bindCommand() {
    if (!_programState || !_indexData) return;
    // Also without a texture, or the mesh would go on sharing a batch with those that still have it.
    _command.generateMaterialID(getTextureName(), _programState, getVertexBuffer(), getIndexBuffer(), _blendFunc);
    if (!_texture) return;
    _command.setCullFaceEnabled(true);
    _command.setDepthTestEnabled(true);
}

// Starts from the sub-mesh's own box each time, so that repeated calls do not pile up transforms.
// For a skin, the inverse bind pose takes the box into the root bone's space, and the bone's world
// matrix at this moment brings it out again.
void Mesh::calculateAABB() {
    if (!_indexData) return;
    _box = _indexData->getAABB();
    Bone3D* root = _skin ? _skin->getRootBone() : nullptr;
    if (root) _box.transform(root->worldMatrix() * _skin->inverseBindPoseOf(root));
}

}  // namespace engine
