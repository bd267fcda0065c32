#pragma once

#include <cstdint>

#include "engine/foundation/RefPtr.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Mat4.h"
#include "engine/platform/GL.h"
#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

class GLProgramState;

/// A command that draws with one texture, program state and blend function.
class MaterialCommand : public RenderCommand {
public:
    /// The material id of a command that is never merged with its neighbours.
    static constexpr std::uint32_t kUnbatched = 0;

    explicit MaterialCommand(Type type);
    MaterialCommand(const MaterialCommand&);
    MaterialCommand& operator=(const MaterialCommand&);
    ~MaterialCommand() override;

    /// Binds the texture, sets the blend function and applies the program state.
    void useMaterial() const;
    /// False without a working program; such a command draws nothing.
    bool isDrawable() const;

    std::uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const;
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    void setMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc);
    /// `setMaterial` for commands that merge: keeps the material id, hashing only when one of its inputs has changed.
    void setBatchedMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc);
    void setMaterialID(std::uint32_t id) { _materialID = id; }
    void setModelView(const Mat4& modelView) { _modelView = modelView; }
    void bindTextureAndBlending() const;

private:
    void generateMaterialID();

    std::uint32_t _materialID = kUnbatched;
    GLuint _textureID = 0;
    GLuint _hashedProgram = 0;
    BlendFunc _blendFunc = BlendFunc::DISABLE;
    RefPtr<GLProgramState> _programState;
    Mat4 _modelView;
};

}  // namespace engine
