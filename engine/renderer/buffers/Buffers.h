#pragma once

#include "engine/foundation/Ref.h"
#include "engine/renderer/GLObjects.h"

namespace engine {

/// A GL buffer of a fixed number of equally sized elements.
class ElementStore {
public:
    explicit ElementStore(GLenum target) : _target(target) {}

    bool allocate(int elementSize, int count);
    /// A negative begin counts as 0 and the range is cut to the buffer. False when nothing is left to write.
    bool update(const void* elements, int count, int begin);
    /// Gives an allocated buffer a new store of just these elements, so GL need not wait for draws from the old one.
    void replace(const void* elements, int count);

    GLuint getName() const { return _buffer.get(); }
    int getElementSize() const { return _elementSize; }
    int getCount() const { return _count; }

private:
    void bind(GLuint name) const;

    GLenum _target;
    GLBuffer _buffer;
    int _elementSize = 0;
    int _count = 0;
};

/// Vertices that stay on the GPU between frames.
class VertexBuffer : public Ref {
public:
    static VertexBuffer* create(int sizePerVertex, int vertexNumber);

    bool init(int sizePerVertex, int vertexNumber) { return _store.allocate(sizePerVertex, vertexNumber); }
    bool updateVertices(const void* vertices, int count, int begin) { return _store.update(vertices, count, begin); }

    int getSizePerVertex() const { return _store.getElementSize(); }
    int getVertexNumber() const { return _store.getCount(); }
    GLuint getVBO() const { return _store.getName(); }

private:
    ElementStore _store{GL_ARRAY_BUFFER};
};

/// Indices that stay on the GPU between frames.
class IndexBuffer : public Ref {
public:
    enum class IndexType { UInt16, UInt32 };

    static IndexBuffer* create(IndexType type, int indexNumber);

    bool init(IndexType type, int indexNumber);
    bool updateIndices(const void* indices, int count, int begin) { return _store.update(indices, count, begin); }
    /// For indices that change from frame to frame; the buffer takes their number.
    void replaceIndices(const void* indices, int count) { _store.replace(indices, count); }

    IndexType getType() const { return _type; }
    GLenum getGLType() const { return _type == IndexType::UInt16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }
    int getSizePerIndex() const { return _type == IndexType::UInt16 ? 2 : 4; }
    int getIndexNumber() const { return _store.getCount(); }
    GLuint getVBO() const { return _store.getName(); }

private:
    IndexType _type = IndexType::UInt16;
    ElementStore _store{GL_ELEMENT_ARRAY_BUFFER};
};

}  // namespace engine
