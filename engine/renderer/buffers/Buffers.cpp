/*
 * Allocates and rewrites GL buffers of equally sized elements, with the vertex and index buffers
 * as thin wrappers that fix the target. Each write binds the buffer, passes the data to GL and
 * unbinds it again.
 */
#include "engine/renderer/buffers/Buffers.h"

#include <algorithm>

#include "engine/renderer/GLStateCache.h"

namespace engine {

bool ElementStore::allocate(int elementSize, int count) {
    if (elementSize <= 0 || count <= 0) return false;
    GLBuffer buffer = GLBuffer::generate();
    // Clears older errors, so that the check below reports on this allocation alone. The members
    // change only after it passes, so a failure keeps the previous buffer.
    drainGLErrors();
    bind(buffer.get());
    glBufferData(_target, GLsizeiptr{elementSize} * count, nullptr, GL_STATIC_DRAW);
    bind(0);
    if (glGetError() != GL_NO_ERROR) return false;

    _buffer = std::move(buffer);
    _elementSize = elementSize;
    _count = count;
    return true;
}

bool ElementStore::update(const void* elements, int count, int begin) {
    begin = std::max(begin, 0);
    // With 10 elements, a begin of 8 and a count of 5, 2 are written; a begin past the end gives a
    // count below 1.
    count = std::min(count, _count - begin);
    if (!elements || count < 1) return false;
    bind(_buffer.get());
    glBufferSubData(_target, GLintptr{_elementSize} * begin, GLsizeiptr{_elementSize} * count, elements);
    bind(0);
    return true;
}

void ElementStore::replace(const void* elements, int count) {
    if (!_buffer || !elements || count < 1) return;
    bind(_buffer.get());
    glBufferData(_target, GLsizeiptr{_elementSize} * count, elements, GL_DYNAMIC_DRAW);
    bind(0);
    _count = count;
}

void ElementStore::bind(GLuint name) const {
    GLStateCache::bindVAO(0);  // A bound vertex array would lose its index buffer.
    glBindBuffer(_target, name);
}

VertexBuffer* VertexBuffer::create(int sizePerVertex, int vertexNumber) {
    return makeInitialized<VertexBuffer>(&VertexBuffer::init, sizePerVertex, vertexNumber);
}

IndexBuffer* IndexBuffer::create(IndexType type, int indexNumber) {
    return makeInitialized<IndexBuffer>(&IndexBuffer::init, type, indexNumber);
}

bool IndexBuffer::init(IndexType type, int indexNumber) {
    // Set before allocating, because getSizePerIndex() reads it.
    _type = type;
    return _store.allocate(getSizePerIndex(), indexNumber);
}

}  // namespace engine
