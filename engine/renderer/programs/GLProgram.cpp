/*
 * Compiles a vertex and a fragment shader, links them and records what the linked program exposes.
 * The order is fixed: compile, bind attribute indices, link, then look up the built-in uniforms;
 * the two create functions run it whole. Linking fills the tables of attributes and uniforms, from
 * which records are looked up by name. Compiling, linking and resetting all go through one
 * function that clears the tables and the sent values and takes a new revision, by which holders
 * of copied records notice the change.
 */
#include "engine/renderer/programs/GLProgram.h"

#include <algorithm>
#include <span>

#include "engine/foundation/FileUtils.h"
#include "engine/foundation/StringUtils.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/commands/MaterialCommand.h"
#include "engine/renderer/programs/ShaderCompiler.h"

namespace engine {
namespace {

constexpr std::string_view kBuiltinPrefix = "CC_";

GLint queryProgram(GLuint program, GLenum property) {
    GLint value = 0;
    glGetProgramiv(program, property, &value);
    return value;
}

/// The program's active attributes or uniforms, without their locations.
template <class Record>
std::vector<Record> readActive(GLuint program, GLenum countProperty, GLenum nameLengthProperty,
                               PFNGLGETACTIVEUNIFORMPROC describe) {
    // GL counts the terminating zero in the longest length but not in the length it returns. If
    // "u_color" is the longest name, the buffer gets 8 characters and the name is then cut to 7.
    const GLint longestName = queryProgram(program, nameLengthProperty);
    std::vector<Record> records(queryProgram(program, countProperty));
    for (GLuint index = 0; index < records.size(); ++index) {
        Record& record = records[index];
        GLsizei length = 0;
        record.name.resize(longestName);
        describe(program, index, longestName, &length, &record.size, &record.type, record.name.data());
        record.name.resize(length);
    }
    return records;
}

// The tables compare with `std::less<>`, so a view is looked up without building a string.
template <class Table>
const typename Table::mapped_type* findRecord(const Table& table, std::string_view name) {
    const auto found = table.find(name);
    return found != table.end() ? &found->second : nullptr;
}

bool finish(GLProgram& program) {
    if (!program.link()) return false;
    program.updateUniforms();
    return true;
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    return makeInitialized<GLProgram>([&](GLProgram& program) {
        return program.initWithByteArrays(vertexSource, fragmentSource) && finish(program);
    });
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    return makeInitialized<GLProgram>(
        [&](GLProgram& program) { return program.initWithFilenames(vertexFile, fragmentFile) && finish(program); });
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    forgetLink();
    _builtinLocations.fill(-1);
    _vertexShader.reset();
    _fragmentShader.reset();
    _program = GLProgramObject::generate();

    // A missing source counts as success. The shader is stored before the check, so the log
    // functions read the shader of this attempt.
    const auto attach = [this](GLShader& shader, GLenum stage, const char* source) {
        if (!source) return true;
        shader = compileShader(stage, source);
        if (!isCompiled(shader)) return false;
        glAttachShader(_program.get(), shader.get());
        return true;
    };
    return attach(_vertexShader, GL_VERTEX_SHADER, vertexSource) &&
           attach(_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource);
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    const FileUtils& files = *FileUtils::getInstance();
    // Both temporary strings live until the call returns, which keeps the two pointers valid.
    return initWithByteArrays(files.getStringFromFile(vertexFile).c_str(),
                              files.getStringFromFile(fragmentFile).c_str());
}

void GLProgram::bindAttribLocation(const std::string& name, GLuint index) const {
    if (_program) glBindAttribLocation(_program.get(), index, name.c_str());
}

bool GLProgram::link() {
    if (!_program) return false;
    forgetLink();
    // Binding counts only for a later link, so it comes first. Indices 0 to 6 are fixed here; the
    // blend weight and blend index get what GL assigns unless a caller binds them.
    for (GLuint index = VERTEX_ATTRIB_POSITION; index <= VERTEX_ATTRIB_NORMAL; ++index) {
        bindAttribLocation(kAttribNames[index], index);
    }
    glLinkProgram(_program.get());
    // Must be set before the tables are read: the location functions answer -1 while it is false.
    _linked = queryProgram(_program.get(), GL_LINK_STATUS) == GL_TRUE;
    if (_linked) {
        readAttribs();
        readUniforms();
    }
    // GL keeps a deleted shader alive while it is attached, so the program can be linked again.
    _vertexShader.reset();
    _fragmentShader.reset();
    return _linked;
}

unsigned GLProgram::newRevision() {
    static unsigned last = 0;
    return ++last;
}

void GLProgram::forgetLink() {
    MaterialCommand::noteMaterialChange();
    _linked = false;
    _revision = newRevision();
    _attribs.clear();
    _uniforms.clear();
    // Sent values are kept by location, and a new link may give an old location to another
    // uniform; a stale entry would then suppress a needed call.
    _sentValues.clear();
}

void GLProgram::readAttribs() {
    for (VertexAttrib& attrib : readActive<VertexAttrib>(_program.get(), GL_ACTIVE_ATTRIBUTES,
                                                         GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, glGetActiveAttrib)) {
        attrib.index = getAttribLocation(attrib.name);
        _attribs[attrib.name] = attrib;
    }
}

void GLProgram::readUniforms() {
    for (Uniform& uniform :
         readActive<Uniform>(_program.get(), GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, glGetActiveUniform)) {
        if (uniform.name.starts_with(kBuiltinPrefix)) continue;
        // The location is asked with the full name GL reported. The table then holds an array
        // under its bare name, "u_offsets[0]" as "u_offsets".
        uniform.location = getUniformLocation(uniform.name);
        // Only a closing subscript goes: "lights[1].color" must stay apart from "lights[0].color".
        if (uniform.name.ends_with(']')) uniform.name.resize(uniform.name.rfind('['));
        _uniforms[uniform.name] = uniform;
    }
}

void GLProgram::updateUniforms() {
    std::ranges::transform(kBuiltinUniformNames, _builtinLocations.begin(),
                           [this](const char* name) { return getUniformLocation(name); });
    use();
    // The samplers start at index 9 of the 13 names, so CC_Texture0 to CC_Texture3 get units 0 to
    // 3. The unit advances even past a sampler the shaders lack, whose location is -1.
    for (GLint unit = 0; const GLint location : std::span(_builtinLocations).subspan(kFirstSampler)) {
        setUniformLocationWith1i(location, unit++);
    }
}

void GLProgram::reset() {
    // The names may by now belong to objects of a new context, which deleting them would destroy.
    _program.abandon();
    _vertexShader.abandon();
    _fragmentShader.abandon();
    _builtinLocations.fill(-1);
    forgetLink();
}

void GLProgram::use() const {
    GLStateCache::useProgram(_linked ? _program.get() : 0);
}

GLint GLProgram::getAttribLocation(const std::string& name) const {
    return _linked ? glGetAttribLocation(_program.get(), name.c_str()) : -1;
}

GLint GLProgram::getUniformLocation(const char* name) const {
    return _linked && name ? glGetUniformLocation(_program.get(), name) : -1;
}

const Uniform* GLProgram::getUniform(std::string_view name) const {
    return findRecord(_uniforms, name);
}

const VertexAttrib* GLProgram::getVertexAttrib(std::string_view name) const {
    return findRecord(_attribs, name);
}

std::string GLProgram::getVertexShaderLog() const {
    return readShaderLog(_vertexShader);
}

std::string GLProgram::getFragmentShaderLog() const {
    return readShaderLog(_fragmentShader);
}

std::string GLProgram::getDescription() const {
    return StringUtils::format("<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                               reinterpret_cast<std::size_t>(this), static_cast<int>(_program.get()),
                               static_cast<int>(_vertexShader.get()), static_cast<int>(_fragmentShader.get()));
}

}  // namespace engine
