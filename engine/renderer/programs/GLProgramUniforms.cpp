// How a GLProgram sends uniform values: the built-in ones, and the setters with their memory of what was sent.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/main-loop/Director.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/programs/GLProgram.h"

namespace engine {

// Takes the model-view matrix from the Director's stack, for callers that bring no matrix of their
// own.
void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MatrixStack::ModelView));
}

// Sends the built-in uniforms this program uses; the `uses` checks spare the others the cost of
// computing their values. The projection comes from the Director in both overloads, so it must be
// set there before this runs, even when the caller passes its own model-view matrix.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    const Mat4& projection = Director::getInstance()->getMatrix(MatrixStack::Projection);
    if (uses(kP)) setUniformLocationWithMatrix4fv(_builtinLocations[kP], projection.m, 1);
    if (uses(kMV)) setUniformLocationWithMatrix4fv(_builtinLocations[kMV], modelView.m, 1);
    // The shaders multiply the matrix by a column vector, so the right-hand factor acts first:
    // model-view, then projection. Swapping the factors would give a different transform.
    if (uses(kMVP)) setUniformLocationWithMatrix4fv(_builtinLocations[kMVP], (projection * modelView).m, 1);
    if (uses(kNormalMatrix)) setNormalMatrix(modelView);
    // The three time vectors derive from one `t`, so using one of them sends them together;
    // `prepareUniform` drops a negative location.
    if (uses(kTime) || uses(kSinTime) || uses(kCosTime)) setTimeUniforms();
    if (uses(kRandom)) {
        GLfloat numbers[4];
        // Draws four new numbers from 0 to 1, both ends included, at every call, so the memory of
        // sent values seldom saves an upload here.
        std::ranges::generate(numbers, [] { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); });
        setUniformLocationWith4fv(_builtinLocations[kRandom], numbers, 1);
    }
}

// Sends the inverse transpose of the model-view matrix's 3x3 part, which keeps normals
// perpendicular under uneven scaling. A scale of (2, 1, 1) becomes (0.5, 1, 1) for normals.
// Elements 12 to 14 are the translation, which has no meaning for a direction.
void GLProgram::setNormalMatrix(const Mat4& modelView) {
    Mat4 matrix = modelView;
    std::fill_n(matrix.m + 12, 3, 0.0f);
    matrix.inverse();
    matrix.transpose();
    const float* m = matrix.m;
    // Packs three columns of three floats, leaving out the fourth element of each column, because
    // a mat3 upload expects nine adjacent values.
    const GLfloat upperLeft[] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    setUniformLocationWithMatrix3fv(_builtinLocations[kNormalMatrix], upperLeft, 1);
}

void GLProgram::setTimeUniforms() {
    const Director& director = *Director::getInstance();
    // Time here is the frame count times the nominal interval, not a clock reading. With 120
    // frames at 1/60, `t` is 2 and the first vector receives 0.2, 2, 4, 8. The product is formed
    // in double and narrowed once.
    const auto t = static_cast<float>(static_cast<double>(director.getTotalFrames()) * director.getAnimationInterval());
    setUniformLocationWith4f(_builtinLocations[kTime], t / 10, t, t * 2, t * 4);
    // Only the last component is a sine or cosine; shipped shaders are written for this.
    setUniformLocationWith4f(_builtinLocations[kSinTime], t / 8, t / 4, t / 2, std::sin(t));
    setUniformLocationWith4f(_builtinLocations[kCosTime], t / 8, t / 4, t / 2, std::cos(t));
}

// Decides whether a setter must call GL: true means the value is new, is already recorded as sent
// and the program is in use, so the caller has to upload it at once. Bytes are compared, not
// numbers, so 0.0 and -0.0 count as different. A false result leaves the current program as it
// was.
bool GLProgram::prepareUniform(GLint location, const void* value, std::size_t size) {
    if (location < 0 || !_linked || !value || size == 0) return false;
    const auto* bytes = static_cast<const std::byte*>(value);
    std::vector<std::byte>& sent = _sentValues[location];
    if (sent.size() == size && std::memcmp(sent.data(), bytes, size) == 0) return false;
    sent.assign(bytes, bytes + size);
    // The glUniform calls act on whichever program is current, so this has to come before the
    // caller's upload.
    use();
    return true;
}

// Samplers are set this way too, as GL takes their texture unit as an integer.
void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (prepareUniform(location, &value, sizeof value)) glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat x) {
    setUniformLocationWith1fv(location, &x, 1);
}

// The temporary array lives until the end of the full statement, so the pointer stays valid
// throughout the call.
void GLProgram::setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y) {
    setUniformLocationWith2fv(location, std::array{x, y}.data(), 1);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    setUniformLocationWith3fv(location, std::array{x, y, z}.data(), 1);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    setUniformLocationWith4fv(location, std::array{x, y, z, w}.data(), 1);
}

// The size covers the whole array: three vectors make 24 bytes. A count of zero gives size zero,
// which `prepareUniform` refuses.
void GLProgram::setUniformLocationWith2iv(GLint location, const GLint* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLint[2]) * count)) glUniform2iv(location, count, values);
}

void GLProgram::setUniformLocationWith3iv(GLint location, const GLint* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLint[3]) * count)) glUniform3iv(location, count, values);
}

void GLProgram::setUniformLocationWith4iv(GLint location, const GLint* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLint[4]) * count)) glUniform4iv(location, count, values);
}

void GLProgram::setUniformLocationWith1fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat) * count)) glUniform1fv(location, count, values);
}

void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[2]) * count)) glUniform2fv(location, count, values);
}

void GLProgram::setUniformLocationWith3fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[3]) * count)) glUniform3fv(location, count, values);
}

void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[4]) * count)) glUniform4fv(location, count, values);
}

// Four floats are one 2x2 matrix. OpenGL ES 2.0 accepts only GL_FALSE for the transpose argument,
// so values must arrive column by column.
void GLProgram::setUniformLocationWithMatrix2fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[4]) * count)) {
        glUniformMatrix2fv(location, count, GL_FALSE, values);
    }
}

void GLProgram::setUniformLocationWithMatrix3fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[9]) * count)) {
        glUniformMatrix3fv(location, count, GL_FALSE, values);
    }
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* values, unsigned count) {
    if (prepareUniform(location, values, sizeof(GLfloat[16]) * count)) {
        glUniformMatrix4fv(location, count, GL_FALSE, values);
    }
}

}  // namespace engine
