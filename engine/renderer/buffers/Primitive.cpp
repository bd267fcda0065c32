/*
 * Holds vertex data, optional indices and a range, and issues them as one GL draw call, indexed or
 * not. The range starts out empty, so draw() does nothing until a count is set.
 */
#include "engine/renderer/buffers/Primitive.h"

#include <algorithm>

namespace engine {

Primitive* Primitive::create(VertexData* vertexData, IndexBuffer* indices, GLenum type) {
    return makeInitialized<Primitive>(&Primitive::init, vertexData, indices, type);
}

bool Primitive::init(VertexData* vertexData, IndexBuffer* indices, GLenum type) {
    if (!vertexData) return false;
    _vertexData = vertexData;
    _indices = indices;
    _type = type;
    return true;
}

void Primitive::draw() const {
    if (!_vertexData || _start < 0 || _count <= 0) return;
    _vertexData->use();
    if (_indices) {
        // Cuts the range to the indices there are: with 12 indices, a start of 9 and a count of 6,
        // 3 are drawn.
        const int available = std::max(_indices->getIndexNumber() - _start, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices->getVBO());
        glDrawElements(_type, std::min(_count, available), _indices->getGLType(),
                       bufferOffset(static_cast<std::size_t>(_start) * _indices->getSizePerIndex()));
    } else {
        glDrawArrays(_type, _start, _count);
    }
    unbindBuffers();
}

}  // namespace engine
