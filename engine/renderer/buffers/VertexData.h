#pragma once

#include <map>

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/buffers/Buffers.h"

namespace engine {

/// Where one attribute lies within each vertex of a buffer.
struct VertexStreamAttribute {
    bool normalize = false;
    int offset = 0;    ///< In bytes from the start of the vertex.
    int semantic = 0;  ///< The attribute's index, such as `GLProgram::VERTEX_ATTRIB_POSITION`.
    GLenum type = GL_FLOAT;
    int size = 0;  ///< Components, 1 to 4.
};

/// Says which attribute reads which part of which vertex buffer.
class VertexData : public Ref {
public:
    static VertexData* create();

    /// Replaces the stream of the same semantic. False without a buffer or for an attribute index GL does not have.
    bool setStream(VertexBuffer* buffer, const VertexStreamAttribute& attribute);
    /// Enables exactly the streams' attributes and points them at their buffers.
    void use() const;

private:
    struct Stream {
        RefPtr<VertexBuffer> buffer;
        VertexStreamAttribute attribute;
    };

    std::map<int, Stream> _streams;
};

}  // namespace engine
