#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "engine/foundation/RefPtr.h"
#include "engine/math/BlendFunc.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/platform/GL.h"
#include "engine/renderer/commands/RenderCommand.h"

namespace engine {

class GLProgram;
class GLProgramState;
struct RectQuad;
struct TexturedQuad;

/// A command that draws with one texture, program state and blend function.
class MaterialCommand : public RenderCommand {
public:
    /// The material id of a command that is never merged with its neighbours.
    static constexpr std::uint32_t kUnbatched = 0;

    /// A colour that the command hands its program as a vec4 uniform, such as a label's text colour.
    struct ColorUniform {
        GLint location = -1;
        Color4B color;
    };
    static constexpr std::size_t kMaxColorUniforms = 2;
    /// The colours of one draw, compared as a whole: those in use come first, and the places after them keep no
    /// location.
    struct ColorUniforms {
        std::array<ColorUniform, kMaxColorUniforms> colors{};

        std::span<const ColorUniform> get() const {
            const auto unused = [](const ColorUniform& color) { return color.location < 0; };
            return std::span(colors.begin(), std::ranges::find_if(colors, unused));
        }
    };
    /// What the material of a world-space command is made of besides its texture, gathered once for all the commands
    /// of one drawing.
    struct WorldSpaceMaterial {
        GLProgramState* state;
        const GLProgram* program;  ///< The state's, with its revision: the uniforms it has then decide the batching.
        unsigned revision;
        BlendFunc blendFunc;
        ColorUniforms colors;
    };

    explicit MaterialCommand(Type type);
    MaterialCommand(const MaterialCommand&);
    MaterialCommand& operator=(const MaterialCommand&);
    ~MaterialCommand() override;

    /// Counts the changes to what a material is made of that a command learns of only when it is filled again: a
    /// texture's GL name, a program's link and a program state's program.
    static std::uint32_t getMaterialGeneration() { return _materialGeneration; }
    static void noteMaterialChange() { ++_materialGeneration; }

    /// Binds the texture, sets the blend function and applies the program state.
    void useMaterial() const;
    /// False without a working program; such a command draws nothing.
    bool isDrawable() const;

    std::uint32_t getMaterialID() const { return _materialID; }
    GLuint getTextureID() const { return _textureID; }
    GLProgramState* getGLProgramState() const;
    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    /// The command's own copy, or the matrix that `shareModelView` named.
    const Mat4& getModelView() const { return _sharedModelView ? *_sharedModelView : _modelView; }

protected:
    void setMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc);
    /// `setMaterial` for commands that merge: keeps the material id, hashing only when one of its inputs has changed.
    void setBatchedMaterial(GLuint textureID, GLProgramState* programState, const BlendFunc& blendFunc);
    /// The same for a program that multiplies by the whole model-view-projection and takes colours as uniforms, as
    /// those of labels do. Its vertices come in world space, so it gets the identity as model-view, and the colours
    /// are part of the material: commands merge only where they are equal. A program with other uniforms of its
    /// own, whose values may differ between draws, never merges.
    void setWorldSpaceMaterial(GLuint textureID, const WorldSpaceMaterial& material) {
        if (!hasWorldSpaceMaterial(textureID, material)) changeWorldSpaceMaterial(textureID, material);
    }
    void setMaterialID(std::uint32_t id) { _materialID = id; }
    void setModelView(const Mat4& modelView) {
        _modelView = modelView;
        _sharedModelView = nullptr;
    }
    /// Refers to a model-view instead of copying it, for a matrix that stays where and as it is until the pass has
    /// been rendered, as a node's own does.
    void shareModelView(const Mat4& modelView) { _sharedModelView = &modelView; }
    void bindTextureAndBlending() const;

private:
    bool sameMaterial(GLuint textureID, const GLProgramState* programState, const BlendFunc& blendFunc,
                      GLuint program) const {
        return textureID == _textureID && programState == _programState && blendFunc == _blendFunc &&
               program == _hashedProgram;
    }
    bool hasWorldSpaceMaterial(GLuint textureID, const WorldSpaceMaterial& material) const {
        static_assert(std::has_unique_object_representations_v<ColorUniforms> &&
                          std::has_unique_object_representations_v<BlendFunc>,
                      "colours and blend functions compare by their bytes");
        // Checking the program's uniforms walks their table, so that is done only when something else has changed.
        return _worldSpace && textureID == _textureID && material.state == _programState.get() &&
               material.program == _checkedProgram && material.revision == _checkedRevision &&
               std::memcmp(&material.blendFunc, &_blendFunc, sizeof _blendFunc) == 0 &&
               std::memcmp(&material.colors, &_colors, sizeof _colors) == 0;
    }
    void changeWorldSpaceMaterial(GLuint textureID, const WorldSpaceMaterial& material);
    void generateMaterialID();

    static inline std::uint32_t _materialGeneration = 0;

    // The first line holds what the renderer reads of a quad command, and all that a sprite whose material stays as
    // it was reads and writes of its command: the type and order, and between them the fields of a quad command, those
    // that the renderer reads where it draws the quads again from where it keeps them first. The material follows,
    // which only the first command of each draw is read for; the command's own copy of a model-view comes last.
    bool _worldSpace = false;  ///< The program gets the identity as model-view, and the colours below.
    /// A quad command's: what its geometry is, and how the renderer places it.
    mutable struct QuadForm {
        bool rects : 1 = false;      ///< Upright quads of the colour `_rectColor`, not whole ones.
        bool movesOnly : 1 = false;  ///< The model-view only moves the quads, by `_placing.offset`.
        bool following : 1 = false;  ///< Refers to a model-view that it follows: see `QuadCommand::follow`.
        bool moved : 1 = false;      ///< See `QuadCommand::hasMoved`.
    } _quadForm;
    std::uint32_t _materialID = kUnbatched;
    friend class QuadCommand;
    mutable std::uint64_t _placement = 0;  ///< A quad command's: see `QuadCommand::getPlacement`.
    std::uint32_t _quadCount = 0;          ///< A quad command's.
    Color4B _rectColor;                    ///< A quad command's, of upright quads.
    /// The model-view that moves a quad command's quads, where it does more than moving them, and the count of its
    /// changes that the command took it at; 12 bytes, as an offset.
    struct [[gnu::packed]] MatrixPlacing {
        const Mat4* matrix;  ///< Null for `_modelView`.
        std::uint32_t version;
    };
    union {  ///< A quad command's: as `_quadForm.movesOnly` says.
        Vec3 offset{};
        MatrixPlacing matrix;
    } _placing;
    /// A quad command's: the material generation, plus one, when the command took its material; 0 once its owner
    /// changed that.
    std::uint32_t _materialStamp = 0;
    union {  ///< A quad command's.
        const TexturedQuad* _quads = nullptr;
        const RectQuad* _rects;
    };
    /// Where the model-view is, when not in `_modelView`.
    const Mat4* _sharedModelView = nullptr;
    RefPtr<GLProgramState> _programState;
    GLuint _textureID = 0;
    GLuint _hashedProgram = 0;
    BlendFunc _blendFunc = BlendFunc::DISABLE;
    unsigned _checkedRevision = 0;  ///< Of `_checkedProgram`.
    /// The program whose uniforms a world-space material was last checked against, as it was then.
    const GLProgram* _checkedProgram = nullptr;
    ColorUniforms _colors;
    Mat4 _modelView;
};

}  // namespace engine
