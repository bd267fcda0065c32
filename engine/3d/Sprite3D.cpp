/*
 * Draws a 3D model and passes settings made on the sprite on to its meshes. Each draw updates the
 * bones, switches between lit and unlit programs if the lights now call for it, and queues one
 * command per visible mesh. The world-space box is cached and rebuilt on demand, and attachment
 * nodes are children found again by bone name through weak references.
 */
#include "engine/3d/Sprite3D.h"

#include "engine/3d/animation/MeshSkin.h"
#include "engine/main-loop/Director.h"
#include "engine/renderer/LightData.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/programs/GLProgramState.h"
#include "engine/renderer/textures/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

/// How far in front of the camera the origin of a node lies.
float depthInView(const Camera& camera, const Mat4& transform) {
    // Elements 12 to 14 hold the translation. The camera looks down the negative z axis of its
    // view space, so an origin at z = -5 lies 5 in front.
    Vec3 origin(transform.m[12], transform.m[13], transform.m[14]);
    camera.getViewMatrix().transformPoint(&origin);
    return -origin.z;
}

}  // namespace

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    const auto found = std::ranges::find(_meshes, name, &Mesh::getName);
    return found == _meshes.end() ? nullptr : *found;
}

AttachNode* Sprite3D::getAttachNode(const std::string& boneName) {
    // A script may have taken the node away as it would any child.
    const auto found = _attachments.find(boneName);
    if (found != _attachments.end() && found->second && found->second->getParent() == this) return found->second;

    AttachNode* node = AttachNode::create(_skeleton ? _skeleton->getBoneByName(boneName) : nullptr);
    if (!node) return nullptr;
    _attachments[boneName] = node;
    addChild(node);
    return node;
}

void Sprite3D::removeAttachNode(const std::string& boneName) {
    // The entry leaves the map whether or not its node is still alive; the child is removed only
    // if it is.
    const auto entry = _attachments.extract(boneName);
    if (entry && entry.mapped()) removeChild(entry.mapped(), true);
}

void Sprite3D::removeAllAttachNode() {
    // The map is emptied before the loop, so anything that removing a child sets off cannot
    // disturb the iteration.
    for (const auto& [boneName, node] : std::exchange(_attachments, {})) {
        if (node) removeChild(node, true);
    }
}

void Sprite3D::setTexture(const std::string& path) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(path));
}

void Sprite3D::setTexture(Texture2D* texture) {
    for (Mesh* mesh : _meshes) {
        mesh->setTexture(texture);
    }
}

void Sprite3D::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    for (Mesh* mesh : _meshes) {
        mesh->setBlendFunc(blendFunc);
    }
}

void Sprite3D::setCullFace(GLenum face) {
    for (Mesh* mesh : _meshes) {
        mesh->getMeshCommand().setCullFace(face);
    }
}

void Sprite3D::setCullFaceEnabled(bool enabled) {
    for (Mesh* mesh : _meshes) {
        mesh->getMeshCommand().setCullFaceEnabled(enabled);
    }
}

void Sprite3D::setGLProgramState(GLProgramState* state) {
    Node::setGLProgramState(state);
    for (Mesh* mesh : _meshes) {
        mesh->setGLProgramState(state);
    }
}

void Sprite3D::setGLProgram(GLProgram* program) {
    Node::setGLProgram(program);
    // Passes the state that the node now holds on to the meshes, which would otherwise keep their
    // old program.
    setGLProgramState(getGLProgramState());
}

// Reuses the last box while the node's world transform is the same and no mesh has changed its
// visibility. The visible boxes are merged in model space first and transformed once, so the
// result encloses the transformed merged box and can be looser than the meshes.
const AABB& Sprite3D::getAABB() const {
    const Mat4 toWorld = getNodeToWorldTransform();
    if (!_boxDirty && toWorld == _boxTransform) return _box;
    _box.reset();
    for (const Mesh* mesh : _meshes) {
        if (mesh->isVisible()) _box.merge(mesh->getAABB());
    }
    _box.transform(toWorld);
    _boxTransform = toWorld;
    _boxDirty = false;
    return _box;
}

Rect Sprite3D::getBoundingBox() const {
    const AABB& box = getAABB();
    // A box from (-1, 0) to (1, 3) gives a rectangle at (-1, 0), 2 wide and 3 high; depth is
    // dropped.
    return box.isEmpty() ? Rect() : Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!renderer) return;
    // The bones have to be up to date before queueMesh asks the skins for their matrix palettes.
    if (_skeleton) _skeleton->updateBoneMatrix();
    // Programs are chosen only when the answer flips, because choosing creates new program states
    // and replaces those on the meshes.
    if (const bool lit = isReachedByLight(); lit != _usesLitPrograms) chooseProgramStates(lit);
    for (Mesh* mesh : _meshes) {
        if (mesh->isVisible()) queueMesh(*mesh, *renderer, transform);
    }
}

bool Sprite3D::isReachedByLight() const {
    // A light that is switched off counts too, and leaves the sprite in the dark.
    const Scene* scene = Director::getInstance()->getRunningScene();
    return scene && std::ranges::any_of(scene->getLights(), [&](const SceneLight* light) {
               // One shared bit is enough: a flag of 2 reaches a mask of 3 but not a mask of 1.
               return (light->getLightData().flag & _lightMask) != 0;
           });
}

// Meshes over the same vertex data share one state, as the map entry is taken by reference and
// filled by the first of them. A mesh without vertex data gets a null state.
void Sprite3D::chooseProgramStates(bool lit) {
    _usesLitPrograms = lit;
    std::unordered_map<const MeshVertexData*, GLProgramState*> states;
    for (Mesh* mesh : _meshes) {
        const MeshIndexData* subMesh = mesh->getMeshIndexData();
        const MeshVertexData* vertices = subMesh ? subMesh->getMeshVertexData() : nullptr;
        GLProgramState*& state = states[vertices];
        if (!state && vertices) state = vertices->createProgramState(lit);
        mesh->setGLProgramState(state);
    }
}

void Sprite3D::queueMesh(Mesh& mesh, Renderer& renderer, const Mat4& transform) const {
    // Any displayed opacity below 255 makes even a mesh with an opaque material transparent.
    const bool transparent = mesh.isTransparent() || _displayedOpacity < 255;
    const Camera* camera = Camera::getVisitingCamera();
    // Transparent meshes are ordered by their distance in front of the camera, measured at the
    // node's origin, so all transparent meshes of one sprite get the same value. Opaque ones, and
    // those drawn without a visiting camera, go by global z order.
    const float order = transparent && camera ? depthInView(*camera, transform) : _globalZOrder;

    MeshCommand& command = renderer.commandFor(mesh.getMeshCommand());
    command.init(order, mesh.getTextureName(), mesh.getGLProgramState(), _blendFunc, mesh.getVertexBuffer(),
                 mesh.getIndexBuffer(), mesh.getPrimitiveType(), mesh.getIndexFormat(), mesh.getIndexCount(),
                 transform);
    command.setLightMask(_lightMask);
    if (MeshSkin* skin = mesh.getSkin()) {
        command.setMatrixPaletteSize(skin->matrixPaletteSize());
        command.setMatrixPalette(skin->matrixPalette());
    }
    // Brings the 0 to 255 channels into the 0 to 1 range, so 51 becomes 0.2.
    command.setDisplayColor(Vec4(_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                                 _displayedOpacity / 255.0f));
    command.setTransparent(transparent);
    renderer.addCommand(&command);
}

}  // namespace engine
