#pragma once

#include "engine/foundation/Ref.h"
#include "engine/foundation/RefPtr.h"
#include "engine/renderer/buffers/VertexData.h"

namespace engine {

/// One draw call over geometry that lives on the GPU.
class Primitive : public Ref {
public:
    /// The indices may be null; the vertex data may not.
    static Primitive* create(VertexData* vertexData, IndexBuffer* indices, GLenum type);

    bool init(VertexData* vertexData, IndexBuffer* indices, GLenum type);

    /// The range counts indices, or vertices where there are none.
    void setStart(int start) { _start = start; }
    void setCount(int count) { _count = count; }
    int getStart() const { return _start; }
    int getCount() const { return _count; }
    GLenum getType() const { return _type; }

    /// Leaves counting the call to the caller.
    void draw() const;

private:
    RefPtr<VertexData> _vertexData;
    RefPtr<IndexBuffer> _indices;
    int _start = 0;
    int _count = 0;
    GLenum _type = GL_POINTS;
};

}  // namespace engine
