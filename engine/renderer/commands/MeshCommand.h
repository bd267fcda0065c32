#pragma once

#include <cstddef>

#include "engine/math/Vec4.h"
#include "engine/renderer/GLObjects.h"
#include "engine/renderer/commands/MaterialCommand.h"

namespace engine {

/// Draws a 3D mesh from GL buffers of its own, lit by the lights the renderer was given. Consecutive meshes of equal
/// material id share one set-up: `preBatchDraw` on the first, `batchDraw` on each, `postBatchDraw` on the first.
class MeshCommand : public MaterialCommand {
public:
    MeshCommand() : MaterialCommand(Type::Mesh) {}
    MeshCommand(const MeshCommand&) = default;
    MeshCommand& operator=(const MeshCommand&) = default;
    ~MeshCommand() override;

    /// Leaves the material id alone.
    void init(float globalOrder, GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc,
              GLuint vertexBuffer, GLuint indexBuffer, GLenum primitive, GLenum indexFormat, std::ptrdiff_t indexCount,
              const Mat4& modelView);
    /// For the owner to call whenever one of these changes.
    void generateMaterialID(GLuint textureID, const GLProgramState* programState, GLuint vertexBuffer,
                            GLuint indexBuffer, const BlendFunc& blendFunc);

    void setCullFaceEnabled(bool enabled) { _cullFaceEnabled = enabled; }
    void setCullFace(GLenum face) { _cullFace = face; }
    void setDepthTestEnabled(bool enabled) { _depthTestEnabled = enabled; }
    void setDisplayColor(const Vec4& color) { _displayColor = color; }
    /// Three rows for each joint; read when the mesh is drawn.
    void setMatrixPalette(const Vec4* rows) { _matrixPalette = rows; }
    void setMatrixPaletteSize(int rowCount) { _matrixPaletteSize = rowCount; }
    void setLightMask(unsigned mask) { _lightMask = mask; }

    void preBatchDraw();
    void batchDraw();
    void postBatchDraw();
    /// Draws the mesh by itself.
    void execute();

    void releaseVAO() { _vertexArray = {}; }

private:
    void applyRenderState() const;
    static void restoreRenderState();
    void buildVAO();
    void attachBuffers(bool setAttribMask) const;
    void setUniforms() const;

    Vec4 _displayColor{1, 1, 1, 1};
    const Vec4* _matrixPalette = nullptr;
    int _matrixPaletteSize = 0;
    /// Made for the command's buffers and program: a copy of the command makes its own.
    struct VertexArray {
        GLVertexArray name;
        GLuint program = 0;  ///< Whose attribute indices it records.

        VertexArray() = default;
        VertexArray(const VertexArray&) {}
        VertexArray& operator=(const VertexArray&) {
            name.reset();
            program = 0;
            return *this;
        }
    } _vertexArray;
    GLuint _vertexBuffer = 0;
    GLuint _indexBuffer = 0;
    GLenum _primitive = GL_TRIANGLES;
    GLenum _indexFormat = GL_UNSIGNED_SHORT;
    GLsizei _indexCount = 0;
    GLenum _cullFace = GL_BACK;
    unsigned _lightMask = ~0u;
    bool _cullFaceEnabled = false;
    bool _depthTestEnabled = false;
};

}  // namespace engine
