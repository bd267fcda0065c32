// How a 3D sprite is put together from the records of its model.

#include <bit>

#include "engine/3d/Sprite3D.h"
#include "engine/3d/Sprite3DCache.h"
#include "engine/3d/animation/MeshSkin.h"
#include "engine/foundation/FileUtils.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

/// OpenGL ES 2.0 repeats only textures whose sides are powers of two; others would sample as black.
GLenum usableWrapMode(GLenum wanted, const Texture2D& texture) {
    // A power of two has exactly one bit set: 256 passes, 300 does not. Both sides must pass, even
    // if only one direction is to repeat.
    const bool canRepeat = std::has_single_bit(static_cast<unsigned>(texture.getPixelsWide())) &&
                           std::has_single_bit(static_cast<unsigned>(texture.getPixelsHigh()));
    // Any other wanted mode, mirrored repeat included, also ends up clamped to the edge.
    return wanted == GL_REPEAT && canRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

void applyMaterial(Mesh& mesh, const ModelData& part, const MaterialDatas& library) {
    // The parts of the oldest formats name no material: they take the first one's image and nothing else.
    const bool unnamed = part.materialId.empty() && !library.materials.empty();
    // A part that names a material missing from the library gets null here, and its mesh stays
    // without a texture.
    const MaterialData* material = unnamed ? &library.materials[0] : library.getMaterialData(part.materialId);
    const MaterialTextureData* diffuse = material ? material->getTextureData(TextureUsage::Diffuse) : nullptr;
    // A texture that is not there was reported with the model.
    if (!diffuse || !FileUtils::getInstance()->isFileExist(diffuse->fileName)) return;

    mesh.setTexture(diffuse->fileName);
    Texture2D* texture = mesh.getTexture();
    // Parts without a material name stop here, so the texture's own filter and wrap settings stay
    // as they are.
    if (unnamed || !texture) return;
    // These settings belong to the texture object and not to the mesh, so they hold for whatever
    // else draws with that texture.
    texture->setTexParameters(
        {GL_LINEAR, GL_LINEAR, usableWrapMode(diffuse->wrapS, *texture), usableWrapMode(diffuse->wrapT, *texture)});
    // A transparency texture serves only as a sign that the mesh is transparent; its image is not
    // loaded here.
    mesh.setTransparent(material->getTextureData(TextureUsage::Transparency) != nullptr);
}

/// Null when the model has no such sub-mesh.
Mesh* createMesh(const NodeData& node, const ModelData& part, const Sprite3DData& model) {
    MeshIndexData* subMesh = model.findSubMesh(part.subMeshId);
    if (!subMesh) return nullptr;
    Mesh* mesh = Mesh::create(node.id, subMesh);
    applyMaterial(*mesh, part, model.materials);
    return mesh;
}

// The record's transform goes in as the additional transform, which leaves the node's own
// position, rotation and scale free for its user.
void placeAs(const NodeData& record, Node& node) {
    node.setName(record.id);
    node.setAdditionalTransform(&record.transform);
}

}  // namespace

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    Sprite3D* sprite = makeInitialized<Sprite3D>(&Sprite3D::initWithFile, modelPath);
    // The content size is taken once, from the front view of the freshly built model, and does not
    // follow later changes to the meshes.
    if (sprite) sprite->_contentSize = sprite->getBoundingBox().size;
    return sprite;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* sprite = create(modelPath);
    // Reaches only the meshes this sprite owns; part sprites below it keep the textures of their
    // materials.
    if (sprite) sprite->setTexture(texturePath);
    return sprite;
}

// Builds from the cached records if the path was loaded before, and otherwise loads them, builds
// and then caches them. Only a model that was built in full gets into the cache, which is why the
// cached branch need not check the result of build.
bool Sprite3D::initWithFile(const std::string& path) {
    clearModel();
    if (const Sprite3DData* cached = Sprite3DCache::getInstance()->find(path)) {
        build(*cached);
        for (std::ptrdiff_t i = 0; i < std::ssize(_meshes); ++i) {
            // Building from the same records adds the meshes in the same order, so the state at
            // index i belongs to mesh i.
            _meshes[i]->setGLProgramState(cached->programStates.at(i));
        }
        return true;
    }

    std::unique_ptr<Sprite3DData> model = Sprite3DData::load(path);
    if (!model || !build(*model)) {
        clearModel();
        return false;
    }
    // Has to come before the loop below, which records the states for later sprites of this path.
    // They are the unlit ones; draw changes over once a light reaches the sprite.
    chooseProgramStates(false);
    for (const Mesh* mesh : _meshes) {
        model->programStates.pushBack(mesh->getGLProgramState());
    }
    Sprite3DCache::getInstance()->add(path, std::move(model));
    return true;
}

void Sprite3D::clearModel() {
    _meshes.clear();
    _skeleton = nullptr;
    // Matches the unlit states that initWithFile hands out. Were it left true, a lit sprite would
    // see no change in draw and keep the unlit programs.
    _usesLitPrograms = false;
    _boxDirty = true;
    removeAllAttachNode();
}

bool Sprite3D::build(const Sprite3DData& model) {
    // The skeleton comes first, since skins are bound to its bones and attachment nodes are looked
    // up in it while the rest is built.
    _skeleton = Skeleton3D::create(model.nodes.skeleton);
    for (const NodeData& node : model.nodes.nodes) {
        if (!buildNode(node, this, model)) return false;
    }
    for (const NodeData& root : model.nodes.skeleton) {
        buildAttachments(root, model);
    }
    return true;
}

// Builds a node and then its descendants depth first. The result is false as soon as a skin cannot
// be bound, here or further down, and initWithFile then discards the model; a part whose sub-mesh
// is missing is merely left out.
bool Sprite3D::buildNode(const NodeData& node, Node* parent, const Sprite3DData& model) {
    Node* built = nullptr;
    // A node with nothing to draw still becomes a plain node, so that its transform carries over
    // to its children.
    if (node.parts.empty()) {
        built = Node::create();
        placeAs(node, *built);
        if (parent) parent->addChild(built);
    }
    for (const ModelData& part : node.parts) {
        if (!part.boneNames.empty() || model.nodes.hasSingleNode()) {
            // The node's transform does not apply to these.
            if (!addOwnMesh(node, part, model)) return false;
        } else {
            built = createPartSprite(node, part, model);
            if (built && parent) parent->addChild(built);
        }
    }
    return std::ranges::all_of(node.children, [&](const NodeData& child) { return buildNode(child, built, model); });
}

/// False when the part is bound to a bone that the skeleton lacks.
bool Sprite3D::addOwnMesh(const NodeData& node, const ModelData& part, const Sprite3DData& model) {
    Mesh* mesh = createMesh(node, part, model);
    // A missing sub-mesh does not count as a failure, so the rest of the model is still built.
    if (!mesh) return true;
    addMesh(mesh);
    if (part.boneNames.empty()) return true;
    mesh->setSkin(MeshSkin::create(_skeleton, part.boneNames, part.inverseBindPoses));
    return mesh->getSkin() != nullptr;
}

// Hangs the rigid parts of each bone below that bone's attachment node. Several parts of one bone
// share a node, as getAttachNode returns the existing one, and bones without parts get none.
void Sprite3D::buildAttachments(const NodeData& bone, const Sprite3DData& model) {
    for (const ModelData& part : bone.parts) {
        AttachNode* holder = getAttachNode(bone.id);
        Sprite3D* sprite = holder ? createPartSprite(bone, part, model) : nullptr;
        if (sprite) holder->addChild(sprite);
    }
    for (const NodeData& child : bone.children) {
        buildAttachments(child, model);
    }
}

Sprite3D* Sprite3D::createPartSprite(const NodeData& node, const ModelData& part, const Sprite3DData& model) {
    Mesh* mesh = createMesh(node, part, model);
    if (!mesh) return nullptr;
    auto* sprite = makeAutoreleased<Sprite3D>();
    placeAs(node, *sprite);
    sprite->addMesh(mesh);
    // Part sprites do not pass through initWithFile, so they get their first program state here.
    sprite->chooseProgramStates(false);
    return sprite;
}

void Sprite3D::addMesh(Mesh* mesh) {
    _meshes.pushBack(mesh);
    // Gives a mesh added later the blending that setBlendFunc has already applied to the others.
    mesh->setBlendFunc(_blendFunc);
    // A script may keep the mesh beyond its sprite.
    mesh->setVisibilityCallback([sprite = WeakRef<Sprite3D>(this)] {
        // Hiding or showing a mesh changes the merged box without moving the node, which the
        // transform comparison in getAABB would miss.
        if (sprite) sprite->_boxDirty = true;
    });
}

}  // namespace engine
