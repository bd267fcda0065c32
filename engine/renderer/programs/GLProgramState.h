#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/GLObjects.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {

struct Mat4;
class Texture2D;
struct Vec2;
struct Vec3;
struct Vec4;

/// A program together with values for its own uniforms and its attributes, so that nodes can draw with one program and
/// different values. Names and locations that the program lacks are ignored. Values survive a relink by name.
class GLProgramState : public Ref {
public:
    using UniformCallback = std::function<void(GLProgram*, const Uniform*)>;

    /// A state of the caller's own; null without a program.
    static GLProgramState* create(GLProgram* program);
    /// The state that all users of the program share; null without such a program.
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& key);

    GLProgramState();
    ~GLProgramState() override;

    bool init(GLProgram* program);
    GLProgram* getGLProgram() const { return _program; }
    /// Another program starts with no values. Null is ignored.
    void setGLProgram(GLProgram* program);

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    /// Does nothing, not even to the enabled arrays, when no attribute was given a pointer.
    void applyAttributes(bool setAttribMask = true);
    void applyUniforms();

    void setUniformInt(const std::string& name, int value) { setUniformInt(locationOf(name), value); }
    void setUniformInt(GLint location, int value);
    void setUniformFloat(const std::string& name, float value) { setUniformFloat(locationOf(name), value); }
    void setUniformFloat(GLint location, float value);
    void setUniformVec2(const std::string& name, const Vec2& value) { setUniformVec2(locationOf(name), value); }
    void setUniformVec2(GLint location, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value) { setUniformVec3(locationOf(name), value); }
    void setUniformVec3(GLint location, const Vec3& value);
    void setUniformVec4(const std::string& name, const Vec4& value) { setUniformVec4(locationOf(name), value); }
    void setUniformVec4(GLint location, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value) { setUniformMat4(locationOf(name), value); }
    void setUniformMat4(GLint location, const Mat4& value);

    /// Each sampler gets a unit of its own, from 1 up, when it is first set. Only the texture's name is kept.
    void setUniformTexture(const std::string& name, Texture2D* texture) {
        setUniformTexture(locationOf(name), texture);
    }
    void setUniformTexture(GLint location, Texture2D* texture);
    void setUniformTexture(const std::string& name, GLuint textureID) {
        setUniformTexture(locationOf(name), textureID);
    }
    void setUniformTexture(GLint location, GLuint textureID);

    /// The callback sets the uniform itself, at every apply, until a plain value is stored.
    void setUniformCallback(const std::string& name, UniformCallback callback);

    /// The pointer is an address in client memory or an offset into the buffer that is bound when the state is applied.
    void setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer);

    struct AttribLayout {
        GLint size = 0;
        GLenum type = 0;
        bool normalized = false;
        GLsizei stride = 0;
    };

    // For numbers from outside, which must never become an address.

    /// The offset counts only when a buffer is bound as the state is applied.
    void setVertexAttribOffset(const std::string& name, const AttribLayout& layout, unsigned offset);
    /// Keeps a copy of the values, in a buffer of its own.
    void setVertexAttribData(const std::string& name, const AttribLayout& layout, std::span<const float> values);

    std::size_t getUniformCount() const { return _program ? _program->getUniforms().size() : 0; }
    std::size_t getVertexAttribCount() const { return _program ? _program->getVertexAttribs().size() : 0; }
    /// A bit for the index of each attribute that was given a pointer.
    std::uint32_t getVertexAttribsFlags();

private:
    struct UniformValue {
        Uniform uniform;
        std::array<float, 16> floats{};  ///< Read by the uniform's type, whichever setter stored them.
        GLint integer = 0;
        GLuint textureID = 0;
        GLuint textureUnit = 0;
        UniformCallback callback;
    };

    struct VertexAttribValue {
        VertexAttrib attrib;
        AttribLayout layout;
        const void* pointer = nullptr;
        bool needsBoundBuffer = false;
        GLBuffer ownBuffer;
    };

    /// Null for a name that the program does not have.
    VertexAttribValue* replaceAttribValue(const std::string& name, const AttribLayout& layout);
    static void applyAttribute(const VertexAttribValue& value);

    void followRelink();
    void adoptTables();
    GLint locationOf(const std::string& name) const;
    /// The value that a setter is about to store into, its callback dropped; null for an unknown location.
    UniformValue* resetValue(GLint location);
    void storeFloats(GLint location, std::span<const float> floats);
    void applyValue(const UniformValue& value) const;

    RefPtr<GLProgram> _program;
    unsigned _programRevision = 0;
    std::vector<UniformValue> _uniformValues;
    std::vector<VertexAttribValue> _attribValues;  ///< Only those given a pointer.
    GLuint _nextTextureUnit = 1;
};

/// Keeps the shared state of each program.
class GLProgramStateCache {
public:
    static GLProgramStateCache* getInstance();
    static void destroyInstance();

    GLProgramState* getGLProgramState(GLProgram* program);

private:
    struct Entry {
        RefPtr<GLProgram> program;  ///< Keeps the key valid should the state be given another program.
        RefPtr<GLProgramState> state;
    };

    std::unordered_map<const GLProgram*, Entry> _states;
};

}  // namespace engine
