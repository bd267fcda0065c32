#pragma once

#include <functional>

#include "engine/3d/MeshVertexData.h"
#include "engine/renderer/commands/MeshCommand.h"

namespace engine {

class MeshSkin;
class Texture2D;

/// One drawable part of a 3D sprite: a sub-mesh, and the texture, skin and program that it is drawn with.
class Mesh : public Ref {
public:
    static Mesh* create(const std::string& name, MeshIndexData* indexData, MeshSkin* skin = nullptr);

    Mesh();
    ~Mesh() override;

    const std::string& getName() const { return _name; }
    MeshIndexData* getMeshIndexData() const { return _indexData; }
    void setMeshIndexData(MeshIndexData* indexData);
    MeshSkin* getSkin() const;
    void setSkin(MeshSkin* skin);
    /// In the space of the model. Animation does not move it.
    const AABB& getAABB() const { return _box; }

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    /// A file that cannot be loaded leaves the mesh without a texture.
    void setTexture(const std::string& path);
    GLProgramState* getGLProgramState() const;
    void setGLProgramState(GLProgramState* state);
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc);
    bool isTransparent() const { return _transparent; }
    void setTransparent(bool transparent) { _transparent = transparent; }

    bool isVisible() const { return _visible; }
    void setVisible(bool visible);
    void setVisibilityCallback(std::function<void()> callback) { _visibilityChanged = std::move(callback); }

    // What the sprite fills the command with. GL names and the count are 0 for what is missing.

    MeshCommand& getMeshCommand() { return _command; }
    GLuint getTextureName() const;
    GLuint getVertexBuffer() const;
    GLuint getIndexBuffer() const;
    int getIndexCount() const;
    GLenum getIndexFormat() const { return GL_UNSIGNED_SHORT; }
    GLenum getPrimitiveType() const { return _indexData ? _indexData->getPrimitiveType() : GL_TRIANGLES; }

private:
    void bindCommand();
    void calculateAABB();

    std::string _name;
    RefPtr<MeshIndexData> _indexData;
    RefPtr<MeshVertexData> _vertexData;
    RefPtr<MeshSkin> _skin;
    RefPtr<Texture2D> _texture;
    RefPtr<GLProgramState> _programState;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    AABB _box;
    bool _visible = true;
    bool _transparent = false;
    std::function<void()> _visibilityChanged;
    MeshCommand _command;
};

}  // namespace engine
