#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/renderer/GLObjects.h"

namespace engine {

struct Mat4;

/// An active uniform of a program's own, that is, one whose name does not begin with "CC_".
struct Uniform {
    GLint location = -1;
    GLint size = 0;  ///< The array length; 1 for a plain uniform.
    GLenum type = 0;
    std::string name;
};

/// An active attribute of a program.
struct VertexAttrib {
    GLuint index = 0;
    GLint size = 0;
    GLenum type = 0;
    std::string name;
};

/// A vertex and a fragment shader, compiled behind the declarations of the built-in uniforms and linked.
/// The uniform setters make the program current, and skip the GL call for a value it already has.
class GLProgram : public Ref {
public:
    // The keys of the built-in programs in the `GLProgramCache`. Those without a model-view suit merged quads.
    static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
    static constexpr const char* kPositionTextureColorNoMVP = "ShaderPositionTextureColor_noMVP";
    /// Adds `u_colorOffset` to the texel times the vertex colour, both straight; the result is premultiplied. Set
    /// `u_premultipliedTexture` to 1 for a texture whose texels are premultiplied.
    static constexpr const char* kPositionTextureColorOffsetNoMVP = "ShaderPositionTextureColorOffset_noMVP";
    /// Tints a texel in two colours: its bright parts with the vertex colour, its dark parts with `u_darkColor`, and
    /// its alpha with the vertex alpha. Set `u_premultipliedTexture` to 1 for a texture whose texels are
    /// premultiplied; the two colours come scaled alike, by the vertex alpha where they are premultiplied.
    static constexpr const char* kPositionTextureTwoColorNoMVP = "ShaderPositionTextureTwoColor_noMVP";
    static constexpr const char* kPositionTextureAlphaTest = "ShaderPositionTextureColorAlphaTest";
    static constexpr const char* kPositionTextureAlphaTestNoMV = "ShaderPositionTextureColorAlphaTest_NoMV";
    static constexpr const char* kPositionColor = "ShaderPositionColor";
    static constexpr const char* kPositionColorNoMVP = "ShaderPositionColor_noMVP";
    static constexpr const char* kPositionTexture = "ShaderPositionTexture";
    static constexpr const char* kPositionTextureUColor = "ShaderPositionTexture_uColor";
    static constexpr const char* kPositionTextureA8Color = "ShaderPositionTextureA8Color";
    static constexpr const char* kPositionUColor = "ShaderPosition_uColor";
    static constexpr const char* kPositionLengthTextureColor = "ShaderPositionLengthTextureColor";
    static constexpr const char* kLabelDistanceFieldNormal = "ShaderLabelDFNormal";
    static constexpr const char* kLabelDistanceFieldGlow = "ShaderLabelDFGlow";
    static constexpr const char* kLabelNormal = "ShaderLabelNormal";
    static constexpr const char* kLabelOutline = "ShaderLabelOutline";
    static constexpr const char* k3DPosition = "Shader3DPosition";
    static constexpr const char* k3DPositionTexture = "Shader3DPositionTexture";
    static constexpr const char* k3DSkinPositionTexture = "Shader3DSkinPositionTexture";
    static constexpr const char* k3DPositionNormal = "Shader3DPositionNormal";
    static constexpr const char* k3DPositionNormalTexture = "Shader3DPositionNormalTexture";
    static constexpr const char* k3DSkinPositionNormalTexture = "Shader3DSkinPositionNormalTexture";

    /// The kinds of vertex attribute. Up to the normal, each is also the index the attribute is bound to.
    enum : GLuint {
        VERTEX_ATTRIB_POSITION,
        VERTEX_ATTRIB_COLOR,
        VERTEX_ATTRIB_TEX_COORD,
        VERTEX_ATTRIB_TEX_COORD1,
        VERTEX_ATTRIB_TEX_COORD2,
        VERTEX_ATTRIB_TEX_COORD3,
        VERTEX_ATTRIB_NORMAL,
        VERTEX_ATTRIB_BLEND_WEIGHT,
        VERTEX_ATTRIB_BLEND_INDEX,
    };
    static constexpr std::array kAttribNames = {"a_position",  "a_color",       "a_texCoord",
                                                "a_texCoord1", "a_texCoord2",   "a_texCoord3",
                                                "a_normal",    "a_blendWeight", "a_blendIndex"};

    static constexpr std::array kBuiltinUniformNames = {
        "CC_AmbientColor", "CC_PMatrix",  "CC_MVMatrix", "CC_MVPMatrix", "CC_NormalMatrix", "CC_Time",    "CC_SinTime",
        "CC_CosTime",      "CC_Random01", "CC_Texture0", "CC_Texture1",  "CC_Texture2",     "CC_Texture3"};
    /// The threshold of the alpha-test programs, which their users set themselves.
    static constexpr const char* kAlphaValueUniform = "CC_alpha_value";

    using UniformTable = std::map<std::string, Uniform, std::less<>>;
    using AttribTable = std::map<std::string, VertexAttrib, std::less<>>;

    /// Ready for use, or null when a text does not compile or the two do not link.
    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    /// Compiles; `link` and `updateUniforms` must follow. Either text may be null.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);
    /// Takes effect at the next link.
    void bindAttribLocation(const std::string& name, GLuint index) const;
    bool link();
    /// Finds the built-in uniforms and assigns the built-in samplers their units.
    void updateUniforms();
    /// Forgets the GL objects without deleting them, as is right after the context was lost.
    void reset();

    void use() const;
    GLuint getProgram() const { return _program.get(); }
    bool isLinked() const { return _linked; }
    /// Changes whenever the tables change, and is never that of another program: with the program's address it names
    /// the tables, even once another program has taken the place of one that is gone.
    unsigned getRevision() const { return _revision; }

    GLint getAttribLocation(const std::string& name) const;
    GLint getUniformLocation(const std::string& name) const { return getUniformLocation(name.c_str()); }
    GLint getUniformLocation(const char* name) const;
    const Uniform* getUniform(std::string_view name) const;
    const VertexAttrib* getVertexAttrib(std::string_view name) const;
    const UniformTable& getUniforms() const { return _uniforms; }
    const AttribTable& getVertexAttribs() const { return _attribs; }

    /// Sets the built-in uniforms that the shaders use; the model-view defaults to the Director's.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith2iv(GLint location, const GLint* values, unsigned count);
    void setUniformLocationWith3iv(GLint location, const GLint* values, unsigned count);
    void setUniformLocationWith4iv(GLint location, const GLint* values, unsigned count);
    void setUniformLocationWith1f(GLint location, GLfloat x);
    void setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y);
    void setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
    void setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniformLocationWith1fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWith2fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWith3fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWithMatrix2fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWithMatrix3fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* values, unsigned count);

    /// Empty after linking, which deletes the shaders.
    std::string getVertexShaderLog() const;
    std::string getFragmentShaderLog() const;
    virtual std::string getDescription() const;

private:
    /// In the order of `kBuiltinUniformNames`.
    enum Builtin { kAmbientColor, kP, kMV, kMVP, kNormalMatrix, kTime, kSinTime, kCosTime, kRandom, kFirstSampler };

    void forgetLink();
    void readAttribs();
    void readUniforms();
    bool uses(Builtin builtin) const { return _builtinLocations[builtin] >= 0; }
    void setNormalMatrix(const Mat4& modelView);
    void setTimeUniforms();
    /// Remembers a value, and answers whether it must be sent; the program is then current.
    bool prepareUniform(GLint location, const void* value, std::size_t size);
    static unsigned newRevision();

    GLProgramObject _program;
    GLShader _vertexShader;
    GLShader _fragmentShader;
    bool _linked = false;
    unsigned _revision = newRevision();
    std::array<GLint, kBuiltinUniformNames.size()> _builtinLocations{-1, -1, -1, -1, -1, -1, -1,
                                                                     -1, -1, -1, -1, -1, -1};
    UniformTable _uniforms;
    AttribTable _attribs;
    std::unordered_map<GLint, std::vector<std::byte>> _sentValues;
};

}  // namespace engine
