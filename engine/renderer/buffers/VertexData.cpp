/*
 * Keeps, for an attribute index, the vertex buffer and layout it reads from, and replays that map
 * into GL when `use` is called before a draw.
 */
#include "engine/renderer/buffers/VertexData.h"

#include "engine/renderer/GLStateCache.h"

namespace engine {

VertexData* VertexData::create() {
    return makeAutoreleased<VertexData>();
}

bool VertexData::setStream(VertexBuffer* buffer, const VertexStreamAttribute& attribute) {
    // The cast turns a negative semantic into a huge value, so one comparison rejects both ends
    // and the shift in `use` stays in range.
    if (!buffer || static_cast<GLuint>(attribute.semantic) >= GLStateCache::kAttribCount) return false;
    _streams[attribute.semantic] = {buffer, attribute};
    return true;
}

void VertexData::use() const {
    std::uint32_t mask = 0;
    for (const auto& [semantic, stream] : _streams) {
        mask |= 1u << semantic;
    }
    GLStateCache::enableVertexAttribs(mask);

    for (const auto& [semantic, stream] : _streams) {
        const VertexStreamAttribute& attribute = stream.attribute;
        // glVertexAttribPointer records whichever array buffer is bound at the time, so the bind
        // comes first.
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer->getVBO());
        glVertexAttribPointer(semantic, attribute.size, attribute.type, attribute.normalize,
                              stream.buffer->getSizePerVertex(), bufferOffset(attribute.offset));
    }
}

}  // namespace engine
