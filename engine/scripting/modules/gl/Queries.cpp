/*
 * Answers what scripts ask about GL state: texture parameters, logs and sources, active variables,
 * uniform values and kinds of object names. Queries of varying length share one pattern:
 * `parameter` asks GL for a count or length, a buffer is sized by it, and GL fills the buffer.
 * `uniformValues` builds on the others, walking `ActiveVariable::all` to learn the type at a
 * location before it reads there. `bindQueries` gives the functions their script names. A GL
 * context must be current on the calling thread.
 */
#include <stdexcept>

#include "engine/scripting/modules/gl/ActiveVariable.h"
#include "engine/scripting/modules/gl/Bindings.h"

namespace engine::lua {
namespace {

using Kind = ActiveVariable::Kind;
using IntegerQuery = void (*)(GLuint, GLenum, GLint*);

// The array starts as zeros, and GL writes nothing when it raises an error, so a failed query
// answers 0. Callers that size a buffer by the answer then get an empty one.
template <IntegerQuery query>
GLint parameter(GLuint object, GLenum name) {
    GLint values[4] = {};  // Later versions of GL answer some names with several.
    query(object, name, values);
    return values[0];
}

// Asks about the texture bound to `target` on the active unit. Integer parameters come back as
// floats too: GL_LINEAR, 9729, reads as 9729.0.
GLfloat textureParameter(GLenum target, GLenum name) {
    GLfloat values[4] = {};
    glGetTexParameterfv(target, name, values);
    return values[0];
}

// GLenum and GLuint are both unsigned int, which is why `glIsEnabled` fits this template beside
// the tests on object names.
template <GLboolean (*test)(GLuint)>
bool isTrue(GLuint name) {
    return test(name);
}

// `query`, `lengthName` and `read` must all concern the same kind of object. GL_INFO_LOG_LENGTH is
// valid for shaders and programs alike, so the enum alone does not reveal a mismatch.
template <IntegerQuery query, GLenum lengthName, void (*read)(GLuint, GLsizei, GLsizei*, GLchar*)>
std::string text(GLuint object) {
    std::string buffer(parameter<query>(object, lengthName), '\0');
    read(object, buffer.size(), nullptr, buffer.data());
    return buffer;
}

// Splits at single blanks or commas: "GL_a GL_b " gives "GL_a" and "GL_b", and the trailing blank
// adds no third name. The loop body runs once before its test, so a null list gives one empty
// name.
std::vector<std::string> supportedExtensions() {
    const GLubyte* list = glGetString(GL_EXTENSIONS);
    std::string_view rest = list ? reinterpret_cast<const char*>(list) : "";
    std::vector<std::string> names;
    do {
        // After the first name the search starts at 1, so a later name has at least one character
        // and each round moves forward.
        const std::size_t end = std::min(rest.find_first_of(" ,", names.empty() ? 0 : 1), rest.size());
        names.emplace_back(rest.substr(0, end));
        // `remove_prefix` past the end is undefined, hence the clamp for a last name without a
        // separator.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    } while (!rest.empty());
    return names;
}

std::vector<GLuint> attachedShaders(GLuint program) {
    std::vector<GLuint> shaders(parameter<glGetProgramiv>(program, GL_ATTACHED_SHADERS));
    glGetAttachedShaders(program, shaders.size(), nullptr, shaders.data());
    return shaders;
}

std::pair<GLuint, GLint> programAndNumber(const Arguments& args) {
    // Both values are read before the count is looked at, so a bad first or second argument is
    // reported ahead of a surplus third.
    const std::pair values{args.get<GLuint>(1), args.get<GLint>(2)};
    if (args.count() > 2) args.failArgument(3, "[no object]");
    return values;
}

template <Kind kind>
Results describeActive(Arguments& args) {
    const auto [program, index] = programAndNumber(args);
    const ActiveVariable variable = ActiveVariable::at(program, kind, index);
    return args.results(variable.size, variable.type, variable.name);
}

/// GL_NONE when no uniform, or element of one, has the location.
GLenum typeOfUniformAt(GLuint program, GLint location) {
    for (const ActiveVariable& uniform : ActiveVariable::all(program, Kind::Uniform)) {
        // Cuts at the last bracket, so "lights[1].w[0]" gives "lights[1].w". With a size of 3, the
        // names tried are "lights[1].w[0]", "lights[1].w[1]" and "lights[1].w[2]". A name without
        // a bracket stays whole.
        const std::string array = uniform.name.substr(0, uniform.name.rfind('['));
        for (GLint element = 0; element < uniform.size; ++element) {
            const std::string name = element ? array + "[" + std::to_string(element) + "]" : uniform.name;
            // GL answers -1 for a name without a location, so a negative `location` would
            // otherwise match such a uniform.
            if (location >= 0 && glGetUniformLocation(program, name.c_str()) == location) return uniform.type;
        }
    }
    return GL_NONE;
}

// `glGetUniform*` writes as many components as the uniform has, so the count in each case must
// cover its type: a GL_FLOAT_MAT3 fills 9 floats. Samplers and booleans are among the types that
// end in the default case.
Results uniformValues(Arguments& args) {
    const auto [program, location] = programAndNumber(args);
    // The element type T follows from the reader passed in, GLint or GLfloat. The init captures
    // copy the structured bindings, which not every compiler lets a lambda capture directly.
    const auto answer = [&, program = program, location = location]<class T>(void (*read)(GLuint, GLint, T*),
                                                                             int count) {
        std::vector<T> values(count);
        read(program, location, values.data());
        return args.results(values);
    };
    switch (typeOfUniformAt(program, location)) {
        case GL_INT: return answer(glGetUniformiv, 1);
        case GL_INT_VEC2: return answer(glGetUniformiv, 2);
        case GL_INT_VEC3: return answer(glGetUniformiv, 3);
        case GL_INT_VEC4: return answer(glGetUniformiv, 4);
        case GL_FLOAT: return answer(glGetUniformfv, 1);
        case GL_FLOAT_VEC2: return answer(glGetUniformfv, 2);
        case GL_FLOAT_VEC3: return answer(glGetUniformfv, 3);
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2: return answer(glGetUniformfv, 4);
        case GL_FLOAT_MAT3: return answer(glGetUniformfv, 9);
        case GL_FLOAT_MAT4: return answer(glGetUniformfv, 16);
        default: args.failArgument(2, "location of numbers");
    }
}

}  // namespace

ActiveVariable ActiveVariable::at(GLuint program, Kind kind, GLuint index) {
    const bool isUniform = kind == Kind::Uniform;
    // The longest name of this kind, counted by GL with its terminating zero, bounds the one at
    // `index`.
    std::string buffer(
        parameter<glGetProgramiv>(program, isUniform ? GL_ACTIVE_UNIFORM_MAX_LENGTH : GL_ACTIVE_ATTRIBUTE_MAX_LENGTH),
        '\0');
    ActiveVariable variable;
    (isUniform ? glGetActiveUniform : glGetActiveAttrib)(program, index, buffer.size(), nullptr, &variable.size,
                                                         &variable.type, buffer.data());
    // Going through `c_str()` ends the name at its first zero. In a buffer of 16, "color" becomes
    // a name of 5 characters rather than 16.
    variable.name = buffer.c_str();
    return variable;
}

std::vector<ActiveVariable> ActiveVariable::all(GLuint program, Kind kind) {
    std::vector<ActiveVariable> variables(
        parameter<glGetProgramiv>(program, kind == Kind::Uniform ? GL_ACTIVE_UNIFORMS : GL_ACTIVE_ATTRIBUTES));
    for (GLuint index = 0; index < variables.size(); ++index) {
        variables[index] = at(program, kind, index);
    }
    return variables;
}

// `reportedAs` is given where the name for reports differs from the one scripts call.
void bindQueries(GLTable& gl) {
    gl.add("getSupportedExtensions", &supportedExtensions)
        .add("getTexParameter", &textureParameter, reportedAs("glGetTexParameterfv"))
        .add("_getProgramParameter", &parameter<glGetProgramiv>, reportedAs("glGetProgramiv"))
        .add("_getShaderParameter", &parameter<glGetShaderiv>, reportedAs("glGetShaderiv"))
        .add("_getProgramInfoLog", &text<glGetProgramiv, GL_INFO_LOG_LENGTH, glGetProgramInfoLog>)
        .add("_getShaderInfoLog", &text<glGetShaderiv, GL_INFO_LOG_LENGTH, glGetShaderInfoLog>)
        .add("_getShaderSource", &text<glGetShaderiv, GL_SHADER_SOURCE_LENGTH, glGetShaderSource>)
        .add("_getAttachedShaders", &attachedShaders)
        .add("_getActiveAttrib", &describeActive<Kind::Attribute>)
        .add("_getActiveUniform", &describeActive<Kind::Uniform>)
        .add("_getUniform", &uniformValues, reportedAs("glGetUniformfv"))
        .add("isEnabled", &isTrue<glIsEnabled>)
        .add("isBuffer", &isTrue<glIsBuffer>)
        .add("isTexture", &isTrue<glIsTexture>)
        .add("isFramebuffer", &isTrue<glIsFramebuffer>)
        .add("isRenderbuffer", &isTrue<glIsRenderbuffer>)
        .add("isProgram", &isTrue<glIsProgram>)
        .add("isShader", &isTrue<glIsShader>);
}

}  // namespace engine::lua
