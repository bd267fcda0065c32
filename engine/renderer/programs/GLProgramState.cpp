/*
 * Stores uniform and attribute values for one program and sends them to GL when something is drawn
 * with it. Setters record the values; `apply` makes the program current, sets the built-in
 * uniforms, then points the attributes and sends the other uniforms. The records copied from the
 * program go stale when it is linked again, so the uniform setters and the apply steps compare
 * revisions and carry the values over by name. A cache hands out one shared state per program, so
 * a value set through it is seen by all its users, while `create` makes a separate state.
 */
#include "engine/renderer/programs/GLProgramState.h"

#include <algorithm>

#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/commands/MaterialCommand.h"
#include "engine/renderer/programs/GLProgramCache.h"
#include "engine/renderer/textures/Texture2D.h"

namespace engine {
namespace {

// Not destroyed at exit, when the GL context is gone.
GLProgramStateCache* sharedStateCache = nullptr;

}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
    return makeInitialized<GLProgramState>(&GLProgramState::init, program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& key) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(key));
}

GLProgramState::GLProgramState() = default;
GLProgramState::~GLProgramState() = default;

bool GLProgramState::init(GLProgram* program) {
    if (!program) return false;
    if (program != _program) MaterialCommand::noteMaterialChange();
    _program = program;
    // Old values go before the tables are adopted, or uniforms of the same name would inherit
    // them. Texture units are handed out from 1, as unit 0 is the node's.
    _uniformValues.clear();
    _attribValues.clear();
    _nextTextureUnit = 1;
    adoptTables();
    return true;
}

void GLProgramState::setGLProgram(GLProgram* program) {
    if (program != _program) init(program);
}

void GLProgramState::followRelink() {
    // Between a reset and the next link the tables are empty; the values wait for the new ones.
    if (_program && _program->getRevision() != _programRevision && _program->isLinked()) adoptTables();
}

void GLProgramState::adoptTables() {
    _programRevision = _program->getRevision();

    // Values move over by name, because a link may renumber locations: a colour set at location 3
    // keeps its floats when the uniform comes back at 5. Uniforms new to the program start from a
    // default value, and those that are gone are dropped.
    std::vector<UniformValue> previous = std::exchange(_uniformValues, {});
    for (const auto& [name, uniform] : _program->getUniforms()) {
        const auto kept = std::ranges::find(previous, name, [](const UniformValue& old) { return old.uniform.name; });
        UniformValue& value = _uniformValues.emplace_back(kept != previous.end() ? *kept : UniformValue{});
        value.uniform = uniform;
    }

    // Attributes the program no longer has must go first, as the loop dereferences each lookup.
    std::erase_if(_attribValues, [this](const auto& value) { return !_program->getVertexAttrib(value.attrib.name); });
    for (VertexAttribValue& value : _attribValues) {
        value.attrib = *_program->getVertexAttrib(value.attrib.name);
    }
}

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyAttributes();
    applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes(bool setAttribMask) {
    const std::uint32_t mask = getVertexAttribsFlags();
    if (mask == 0) return;
    if (setAttribMask) GLStateCache::enableVertexAttribs(mask);
    for (const VertexAttribValue& value : _attribValues) {
        applyAttribute(value);
    }
}

void GLProgramState::applyAttribute(const VertexAttribValue& value) {
    GLint bound = 0;
    if (value.needsBoundBuffer || value.ownBuffer) glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    // Without a bound buffer GL would take the offset for a memory address.
    if (value.needsBoundBuffer && !bound) return;

    const auto [size, type, normalized, stride] = value.layout;
    if (value.ownBuffer) glBindBuffer(GL_ARRAY_BUFFER, value.ownBuffer.get());
    glVertexAttribPointer(value.attrib.index, size, type, normalized, stride, value.pointer);
    // The attribute has captured its own buffer, so the caller's can be bound again at once.
    if (value.ownBuffer) glBindBuffer(GL_ARRAY_BUFFER, bound);
}

void GLProgramState::applyUniforms() {
    followRelink();
    for (const UniformValue& value : _uniformValues) {
        applyValue(value);
    }
}

// The uniform's type, not the setter used, picks which stored member is sent. A callback replaces
// the stored value altogether. One element is sent, so an array gets only its first, and types
// outside the switch are reached through a callback alone.
void GLProgramState::applyValue(const UniformValue& value) const {
    if (value.callback) {
        value.callback(_program, &value.uniform);
        return;
    }
    const GLint location = value.uniform.location;
    const float* floats = value.floats.data();
    switch (value.uniform.type) {
        case GL_INT: _program->setUniformLocationWith1i(location, value.integer); break;
        case GL_FLOAT: _program->setUniformLocationWith1fv(location, floats, 1); break;
        case GL_FLOAT_VEC2: _program->setUniformLocationWith2fv(location, floats, 1); break;
        case GL_FLOAT_VEC3: _program->setUniformLocationWith3fv(location, floats, 1); break;
        case GL_FLOAT_VEC4: _program->setUniformLocationWith4fv(location, floats, 1); break;
        case GL_FLOAT_MAT4: _program->setUniformLocationWithMatrix4fv(location, floats, 1); break;
        case GL_SAMPLER_2D:
            _program->setUniformLocationWith1i(location, static_cast<GLint>(value.textureUnit));
            // A sampler that was never set reads unit 0, whose texture is the node's and must stay.
            if (value.textureUnit != 0) GLStateCache::bindTexture2DN(value.textureUnit, value.textureID);
            break;
        default: break;
    }
}

GLint GLProgramState::locationOf(const std::string& name) const {
    const Uniform* uniform = _program ? _program->getUniform(name) : nullptr;
    return uniform ? uniform->location : -1;
}

// Finds the value and removes its callback, so the setter called last wins. The pointer holds
// until the tables are next adopted. Null means no uniform has this location, and the setters then
// do nothing.
GLProgramState::UniformValue* GLProgramState::resetValue(GLint location) {
    followRelink();
    for (UniformValue& value : _uniformValues) {
        if (value.uniform.location != location) continue;
        value.callback = nullptr;
        return &value;
    }
    return nullptr;
}

// Writes from the front and leaves the rest: a two-component vector set on a vec4 uniform changes
// x and y and keeps z and w.
void GLProgramState::storeFloats(GLint location, std::span<const float> floats) {
    if (UniformValue* value = resetValue(location)) std::ranges::copy(floats, value->floats.begin());
}

void GLProgramState::setUniformInt(GLint location, int value) {
    if (UniformValue* stored = resetValue(location)) stored->integer = value;
}

void GLProgramState::setUniformFloat(GLint location, float value) {
    storeFloats(location, std::array{value});
}

void GLProgramState::setUniformVec2(GLint location, const Vec2& value) {
    storeFloats(location, std::array{value.x, value.y});
}

void GLProgramState::setUniformVec3(GLint location, const Vec3& value) {
    storeFloats(location, std::array{value.x, value.y, value.z});
}

void GLProgramState::setUniformVec4(GLint location, const Vec4& value) {
    storeFloats(location, std::array{value.x, value.y, value.z, value.w});
}

void GLProgramState::setUniformMat4(GLint location, const Mat4& value) {
    storeFloats(location, value.m);
}

void GLProgramState::setUniformTexture(GLint location, Texture2D* texture) {
    setUniformTexture(location, texture ? texture->getName() : 0u);
}

void GLProgramState::setUniformTexture(GLint location, GLuint textureID) {
    UniformValue* value = resetValue(location);
    if (!value) return;
    // A sampler gets its unit the first time and keeps it: the first one set takes 1, the next 2.
    // Once the units run out it stays at 0 and reads the node's texture.
    if (value->textureUnit == 0 && _nextTextureUnit < GLStateCache::kTextureUnitCount) {
        value->textureUnit = _nextTextureUnit++;
    }
    // Only the GL name is kept, so the caller must keep the texture alive.
    value->textureID = textureID;
}

void GLProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
    if (UniformValue* value = resetValue(locationOf(name))) value->callback = std::move(callback);
}

void GLProgramState::setVertexAttribPointer(const std::string& name, GLint size, GLenum type, GLboolean normalized,
                                            GLsizei stride, const void* pointer) {
    // The pointer is stored, not the data, so memory it refers to must last until the draw.
    if (auto* value = replaceAttribValue(name, {size, type, normalized != GL_FALSE, stride})) value->pointer = pointer;
}

void GLProgramState::setVertexAttribOffset(const std::string& name, const AttribLayout& layout, unsigned offset) {
    VertexAttribValue* value = replaceAttribValue(name, layout);
    if (!value) return;
    value->pointer = bufferOffset(offset);
    value->needsBoundBuffer = true;
}

void GLProgramState::setVertexAttribData(const std::string& name, const AttribLayout& layout,
                                         std::span<const float> values) {
    // Empty input leaves an earlier value in place.
    VertexAttribValue* value = values.empty() ? nullptr : replaceAttribValue(name, layout);
    if (!value) return;
    value->ownBuffer = GLBuffer::generate();
    glBindBuffer(GL_ARRAY_BUFFER, value->ownBuffer.get());
    // GL copies the data, so the span may go afterwards. The array buffer binding is 0 when this
    // returns, whatever it was before.
    glBufferData(GL_ARRAY_BUFFER, values.size_bytes(), values.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GLProgramState::VertexAttribValue* GLProgramState::replaceAttribValue(const std::string& name,
                                                                      const AttribLayout& layout) {
    const VertexAttrib* attrib = _program ? _program->getVertexAttrib(name) : nullptr;
    if (!attrib) return nullptr;
    // Keeps one value per attribute, so setting a name again replaces its layout, pointer and
    // buffer together.
    std::erase_if(_attribValues, [&](const VertexAttribValue& value) { return value.attrib.name == attrib->name; });
    return &_attribValues.emplace_back(VertexAttribValue{*attrib, layout});
}

std::uint32_t GLProgramState::getVertexAttribsFlags() {
    followRelink();
    std::uint32_t mask = 0;
    for (const VertexAttribValue& value : _attribValues) {
        // Bit n stands for index n: attributes 0 and 2 give 5. The test keeps the shift in range,
        // also for a location of -1 stored unsigned, which GL gives for its own built-in
        // attributes.
        if (value.attrib.index < GLStateCache::kAttribCount) mask |= 1u << value.attrib.index;
    }
    return mask;
}

GLProgramStateCache* GLProgramStateCache::getInstance() {
    if (!sharedStateCache) sharedStateCache = new GLProgramStateCache();
    return sharedStateCache;
}

void GLProgramStateCache::destroyInstance() {
    delete std::exchange(sharedStateCache, nullptr);
}

GLProgramState* GLProgramStateCache::getGLProgramState(GLProgram* program) {
    if (!program) return nullptr;
    Entry& entry = _states[program];
    if (!entry.state) {
        // The lookup has just inserted an empty entry for a new program; later calls find it
        // filled.
        entry = {program, makeRef<GLProgramState>()};
        entry.state->init(program);
    }
    return entry.state;
}

}  // namespace engine
