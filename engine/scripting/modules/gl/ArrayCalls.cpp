// The entries through which GL reads or writes memory. The script says how long an array is, while other arguments
// decide how much of it GL touches, so each entry works out the need and refuses a shorter length.

#include <stdexcept>

#include "engine/renderer/GLObjects.h"
#include "engine/scripting/modules/gl/ActiveVariable.h"
#include "engine/scripting/modules/gl/Bindings.h"

namespace engine::lua {
namespace {

// Counts entries, not bytes: 67,108,864 of them, which is 256 MiB of floats. It bounds what a
// script can make the engine allocate.
constexpr int kMaxLength = 1 << 26;

// The need comes as a double, so callers can multiply the script's numbers without overflowing an
// int. A negative need, as from a count of -1, lets every length in range pass and leaves the
// complaint to GL.
std::size_t checkedLength(int length, double needed) {
    // Comes first, so that no negative length reaches the conversion to std::size_t below.
    if (length < 0 || length > kMaxLength) throw std::length_error("the length is out of range");
    if (length < needed) throw std::length_error("the length is shorter than what the other arguments need");
    return length;
}

// Callers pass the result's data to GL on the strength of the checked length, so `padded` has to
// give that many elements however few the table holds. The default need of 0 suits calls where the
// length alone decides how much GL reads.
template <class T>
std::vector<T> readArray(const AnyTable& numbers, int length, double needed = 0) {
    return numbers.table->padded<T>(checkedLength(length, needed));
}

// Pixels

/// The row alignments that scripts have chosen. They hold only during a script's own call: the engine's transfers count
/// on theirs.
struct {
    // Pack applies when GL writes pixels to memory, unpack when it reads them. 4 is GL's own
    // initial value for both.
    GLint pack = 4;
    GLint unpack = 4;
} alignments;

// Records a valid alignment without telling GL. The pixel calls below apply it for their own
// duration, through AlignmentScope.
void pixelStore(GLenum name, GLint value) {
    // Later GL versions know more names, such as a row length, which would make imageBytes
    // miscount. GL_NONE is not a valid name, so the script gets GL's error and nothing changes.
    if (name != GL_PACK_ALIGNMENT && name != GL_UNPACK_ALIGNMENT) return glPixelStorei(GL_NONE, value);
    // Only these four reach `alignments`, so imageBytes never divides by zero. A 3 goes to GL,
    // which refuses it and keeps its setting.
    if (value != 1 && value != 2 && value != 4 && value != 8) return glPixelStorei(name, value);  // For the error.
    (name == GL_PACK_ALIGNMENT ? alignments.pack : alignments.unpack) = value;
}

// Sets one alignment and puts the former value back at the end of the block, on every way out.
class AlignmentScope {
public:
    // The old value is read in the initializer list, before the body overwrites it.
    AlignmentScope(GLenum name, GLint value) : _name(name), _before(integerState(name)) { glPixelStorei(name, value); }
    ~AlignmentScope() { glPixelStorei(_name, _before); }

private:
    GLenum _name;
    GLint _before;
};

// Throws for a combination it doesn't know, because a guessed size could let GL run past the
// array.
int bytesPerPixel(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1)
        return 2;
    // The packed types above fix the size whatever the format. Of the rest only unsigned bytes are
    // known, so any other type is turned into GL_NONE and ends in the default case.
    switch (type == GL_UNSIGNED_BYTE ? format : GL_NONE) {
        case GL_ALPHA:
        case GL_LUMINANCE: return 1;
        case GL_LUMINANCE_ALPHA: return 2;
        case GL_RGB: return 3;
        case GL_RGBA:
        case GL_BGRA_EXT: return 4;
        default: throw std::invalid_argument("unknown pixel format or type");
    }
}

/// In floating point, which no size overflows. The last row is not padded.
double imageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment) {
    // For RGB at 5 by 2 with an alignment of 4, a row is 15 bytes, padded to 16, and the image
    // needs 16 * 1 + 15 = 31. An unknown format throws here even when the image is empty.
    const double row = static_cast<double>(width) * bytesPerPixel(format, type);
    return width > 0 && height > 0 ? std::ceil(row / alignment) * alignment * (height - 1) + row : 0;
}

// A length of 0 returns an empty array without calling GL or checking the other arguments.
std::vector<GLubyte> readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                int length) {
    if (length == 0) return {};
    // The vector starts as zeros, so row padding and any length beyond the need come back as 0.
    std::vector<GLubyte> pixels(checkedLength(length, imageBytes(width, height, format, type, alignments.pack)));
    // GL has to pack with the alignment that the length was checked against.
    const AlignmentScope scope(GL_PACK_ALIGNMENT, alignments.pack);
    glReadPixels(x, y, width, height, format, type, pixels.data());
    return pixels;
}

void texImage(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
              GLenum format, GLenum type, int length, AnyTable values) {
    // A null pointer makes GL allocate the texture without defined contents.
    if (length == 0) return glTexImage2D(target, level, internalFormat, width, height, border, format, type, nullptr);
    // One copy serves both the size check and the upload, so the two cannot disagree.
    const GLint alignment = alignments.unpack;
    const auto pixels = readArray<GLubyte>(values, length, imageBytes(width, height, format, type, alignment));
    // Set only after the table has been read, so a refused length leaves GL untouched.
    const AlignmentScope scope(GL_UNPACK_ALIGNMENT, alignment);
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels.data());
}

/// Takes no pixels: it uploads zeros, and answers them.
std::vector<GLubyte> texSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                 GLenum format, GLenum type, int length) {
    // A length of 0 has no special meaning here: a 2 by 2 RGBA area needs 16 bytes, and anything
    // shorter throws.
    std::vector<GLubyte> zeros(checkedLength(length, imageBytes(width, height, format, type, alignments.unpack)));
    const AlignmentScope scope(GL_UNPACK_ALIGNMENT, alignments.unpack);
    glTexSubImage2D(target, level, x, y, width, height, format, type, zeros.data());
    return zeros;
}

// These four count in floats, the offset too.

void compressedTexImage(GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height, GLint border,
                        GLsizei imageSize, int length, AnyTable values) {
    // imageSize is in bytes, the length in floats. Dividing by 4.0 keeps the fraction: 10 bytes
    // need 2.5 floats, so a length of 3 passes and 2 does not.
    const auto data = readArray<GLfloat>(values, length, imageSize / 4.0);
    glCompressedTexImage2D(target, level, format, width, height, border, imageSize, data.data());
}

void compressedTexSubImage(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                           GLsizei imageSize, int length, AnyTable values) {
    const auto data = readArray<GLfloat>(values, length, imageSize / 4.0);
    glCompressedTexSubImage2D(target, level, x, y, width, height, format, imageSize, data.data());
}

// The store's size follows from the script's length, not from the table: a length of 6 makes 24
// bytes.
void bufferData(GLenum target, int length, AnyTable values, GLenum usage) {
    const auto data = readArray<GLfloat>(values, length);
    glBufferData(target, data.size() * sizeof(GLfloat), data.data(), usage);
}

void bufferSubData(GLenum target, int offset, int length, AnyTable values) {
    const auto data = readArray<GLfloat>(values, length);
    // An offset of 3 floats is byte 12. Widening to GLintptr before multiplying keeps a large
    // offset from overflowing int where pointers have 64 bits.
    glBufferSubData(target, GLintptr{offset} * 4, data.size() * sizeof(GLfloat), data.data());
}

// Uniforms and attributes

template <class T, int Components, void (*set)(GLint, GLsizei, const T*)>
void uniformVectors(GLint location, GLsizei count, int length, AnyTable values) {
    set(location, count, readArray<T>(values, length, static_cast<double>(count) * Components).data());
}

// Uploads one matrix, so order 4 needs 16 floats and a longer array's surplus is ignored. Flag is
// the type in which the transpose argument is taken from the script, and it differs between the
// orders bound below.
template <class Flag, int Order, void (*set)(GLint, GLsizei, GLboolean, const GLfloat*)>
void uniformMatrix(GLint location, Flag transpose, int length, AnyTable values) {
    set(location, 1, transpose, readArray<GLfloat>(values, length, Order * Order).data());
}

// GL copies the components during the call, so a temporary array is enough.
template <int Components, void (*set)(GLuint, const GLfloat*)>
void attribVector(GLuint index, int length, AnyTable values) {
    set(index, readArray<GLfloat>(values, length, Components).data());
}

// Unlike in bufferSubData, the offset here is in bytes.
void attribPointer(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride, int offset) {
    // Without a bound buffer GL would take the offset for an address in memory and read from there
    // at the next draw.
    if (!integerState(GL_ARRAY_BUFFER_BINDING)) throw std::logic_error("no array buffer is bound");
    if (offset < 0) throw std::out_of_range("the offset is negative");
    glVertexAttribPointer(index, size, type, normalized, stride, bufferOffset(offset));
}

// Drawing

/// The engine leaves addresses of its own, long stale, in the attributes that have no buffer.
void requireAttributeBuffers() {
    // Checks what the current program reads; arrays that it doesn't use may stay without a buffer.
    // Both draw paths call this before they draw, so a refused call draws nothing.
    const GLuint program = integerState(GL_CURRENT_PROGRAM);
    if (!program) throw std::logic_error("no program is in use");
    for (const ActiveVariable& attribute : ActiveVariable::all(program, ActiveVariable::Kind::Attribute)) {
        // Built-in attributes have no location and give -1, which skips the loop below.
        const GLint first = glGetAttribLocation(program, attribute.name.c_str());
        // A matrix attribute takes one location per column, and the three type constants are
        // consecutive: GL_FLOAT_MAT3 gives 1 + 2 = 3 columns, so the locations first to first + 2
        // are checked.
        const int columns =
            attribute.type >= GL_FLOAT_MAT2 && attribute.type <= GL_FLOAT_MAT4 ? attribute.type - GL_FLOAT_MAT2 + 2 : 1;
        for (GLint index = first; first >= 0 && index < first + columns; ++index) {
            GLint enabled = 0, buffer = 0;
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
            // A disabled array supplies a constant value and reads no memory, so only an enabled
            // one needs a buffer.
            if (enabled && !buffer) throw std::logic_error("the attribute " + attribute.name + " has no buffer");
        }
    }
}

void drawArrays(GLenum mode, GLint first, GLsizei count) {
    requireAttributeBuffers();
    glDrawArrays(mode, first, count);
}

/// With a length of 0 the indices are those of the bound element buffer.
template <class Index>
void drawIndexed(GLenum mode, GLsizei count, GLenum type, int length, const AnyTable& values) {
    // Index has to match `type`, since GL reads `count` indices of that width from the array.
    const auto indices = length ? readArray<Index>(values, length, count) : std::vector<Index>();
    requireAttributeBuffers();
    const GLuint bound = integerState(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    if (length) {
        // While an element buffer is bound, GL takes the pointer for an offset into it. The
        // binding is therefore cleared for this draw and restored afterwards.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDrawElements(mode, count, type, indices.data());
        return glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bound);
    }

    if (!bound) throw std::logic_error("no element buffer is bound");
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    // Dividing the size avoids an overflow in count * sizeof(Index): 100 bytes hold 50 GLushort
    // indices. The cast keeps the comparison signed, so a negative count passes on to GL, which
    // reports it.
    if (count > bytes / static_cast<GLint>(sizeof(Index))) throw std::length_error("the element buffer is too short");
    glDrawElements(mode, count, type, nullptr);
}

// Reads its arguments by hand because the fifth, the table of indices, may be left out when the
// element buffer supplies them.
void drawElements(Arguments& args) {
    const auto mode = args.get<GLenum>(1);
    const auto count = args.get<GLsizei>(2);
    const auto type = args.get<GLenum>(3);
    const auto length = args.get<int>(4);
    const AnyTable indices = args.count() > 4 ? args.get<AnyTable>(5) : AnyTable{args.table(5)};
    if (args.count() > 5) args.failArgument(6, "[no object]");
    // Turns the type known at run time into the C++ type that sizes and stores the indices.
    switch (type) {
        case GL_UNSIGNED_BYTE: return drawIndexed<GLubyte>(mode, count, type, length, indices);
        case GL_UNSIGNED_SHORT: return drawIndexed<GLushort>(mode, count, type, length, indices);
        case GL_UNSIGNED_INT: return drawIndexed<GLuint>(mode, count, type, length, indices);
    }
}

}  // namespace

void bindArrayCalls(GLTable& gl) {
    // The alignments are global and outlive a Lua state, so each new binding starts again from 4.
    alignments = {};
    // The template arguments fix how much each entry demands: uniform3fv with a count of 2 needs 2
    // * 3 = 6 floats.
    gl.add("pixelStorei", &pixelStore)
        .add("readPixels", &readPixels)
        .add("_texImage2D", &texImage)
        .add("_texSubImage2D", &texSubImage)
        .add("compressedTexImage2D", &compressedTexImage)
        .add("compressedTexSubImage2D", &compressedTexSubImage)
        .add("bufferData", &bufferData)
        .add("bufferSubData", &bufferSubData)
        .add("uniform1fv", &uniformVectors<GLfloat, 1, glUniform1fv>)
        .add("uniform2fv", &uniformVectors<GLfloat, 2, glUniform2fv>)
        .add("uniform3fv", &uniformVectors<GLfloat, 3, glUniform3fv>)
        .add("uniform4fv", &uniformVectors<GLfloat, 4, glUniform4fv>)
        .add("uniform1iv", &uniformVectors<GLint, 1, glUniform1iv>)
        .add("uniform2iv", &uniformVectors<GLint, 2, glUniform2iv>)
        .add("uniform3iv", &uniformVectors<GLint, 3, glUniform3iv>)
        .add("uniform4iv", &uniformVectors<GLint, 4, glUniform4iv>)
        .add("vertexAttrib1fv", &attribVector<1, glVertexAttrib1fv>)
        .add("vertexAttrib2fv", &attribVector<2, glVertexAttrib2fv>)
        .add("vertexAttrib3fv", &attribVector<3, glVertexAttrib3fv>)
        .add("vertexAttrib4fv", &attribVector<4, glVertexAttrib4fv>)
        .add("uniformMatrix2fv", &uniformMatrix<GLboolean, 2, glUniformMatrix2fv>)
        .add("uniformMatrix3fv", &uniformMatrix<GLboolean, 3, glUniformMatrix3fv>)
        .add("uniformMatrix4fv", &uniformMatrix<bool, 4, glUniformMatrix4fv>)
        .add("vertexAttribPointer", &attribPointer)
        .add("drawArrays", &drawArrays)
        .add("drawElements", &drawElements);
}

}  // namespace engine::lua
