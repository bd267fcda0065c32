#pragma once

#include <unordered_map>

#include "engine/3d/AttachNode.h"
#include "engine/3d/Mesh.h"
#include "engine/scene/Protocols.h"

namespace engine {

class Animate3D;
struct Sprite3DData;

/// A node that shows a 3D model. Skinned parts, and all parts of a model with a single node, are its own meshes; every
/// other part is a 3D sprite of its own below it. Lookups answer null for what is not there.
class Sprite3D : public Node, public BlendProtocol {
public:
    /// Which actions animate the sprite, so that the next one knows what to fade out.
    struct Playback {
        WeakRef<Animate3D> running;  ///< Stays until its successor has faded in.
        WeakRef<Animate3D> fadingIn;
    };

    /// Takes a .c3b, .c3t or .obj file. Sprites of one path share their buffers and their first program states.
    static Sprite3D* create(const std::string& modelPath);
    static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);

    /// A failure leaves the sprite empty.
    bool initWithFile(const std::string& path);

    std::size_t getMeshCount() const { return _meshes.size(); }
    Mesh* getMesh() const { return _meshes.at(0); }
    Mesh* getMeshByIndex(int index) const { return _meshes.at(index); }
    Mesh* getMeshByName(const std::string& name) const;
    Skeleton3D* getSkeleton() const { return _skeleton; }
    Playback& getPlayback() { return _playback; }

    /// The child that follows the bone, made on first request.
    AttachNode* getAttachNode(const std::string& boneName);
    void removeAttachNode(const std::string& boneName);
    void removeAllAttachNode();

    // These reach every mesh of this sprite.

    void setTexture(const std::string& path);
    void setTexture(Texture2D* texture);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setCullFace(GLenum face);
    void setCullFaceEnabled(bool enabled);
    /// Holds until a light comes to or goes from the sprite, which brings the built-in programs back.
    void setGLProgramState(GLProgramState* state) override;
    void setGLProgram(GLProgram* program) override;

    unsigned getLightMask() const { return _lightMask; }
    void setLightMask(unsigned mask) { _lightMask = mask; }

    /// The box around the visible meshes, in world space.
    const AABB& getAABB() const;
    /// That box seen from the front, in world space too; zero when it is empty.
    Rect getBoundingBox() const override;

    using Node::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    // Building
    void clearModel();
    bool build(const Sprite3DData& model);
    bool buildNode(const NodeData& node, Node* parent, const Sprite3DData& model);
    bool addOwnMesh(const NodeData& node, const ModelData& part, const Sprite3DData& model);
    void buildAttachments(const NodeData& bone, const Sprite3DData& model);
    static Sprite3D* createPartSprite(const NodeData& node, const ModelData& part, const Sprite3DData& model);
    void addMesh(Mesh* mesh);

    // Drawing
    bool isReachedByLight() const;
    void chooseProgramStates(bool lit);
    void queueMesh(Mesh& mesh, Renderer& renderer, const Mat4& transform) const;

    RefPtr<Skeleton3D> _skeleton;
    Vector<Mesh*> _meshes;
    std::unordered_map<std::string, WeakRef<AttachNode>> _attachments;
    Playback _playback;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    unsigned _lightMask = ~0u;
    bool _usesLitPrograms = false;

    mutable AABB _box;
    mutable Mat4 _boxTransform;  ///< The node-to-world transform that the box was worked out with.
    mutable bool _boxDirty = true;
};

}  // namespace engine
