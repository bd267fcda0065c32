#include "engine/renderer/buffers/StreamingBuffer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/foundation/Configuration.h"
#include "engine/foundation/Log.h"
#include "engine/renderer/GLStateCache.h"

namespace engine {
namespace {

bool driverMapsBuffers() {
    const Configuration& configuration = *Configuration::getInstance();
    return configuration.checkForGLExtension("GL_EXT_map_buffer_range") &&
           configuration.checkForGLExtension("GL_OES_mapbuffer");
}

GLsizeiptr glSize(std::size_t size) {
    return static_cast<GLsizeiptr>(size);
}

/// Below this, a new store of just the bytes costs the driver less than discarding a mapped store of the whole size:
/// a scene that flushes a few quads at a time, between drawings of its own, flushes many times a frame.
constexpr std::size_t kSmallestMappedFilling = 64 * 1024;

}  // namespace

void StreamingBuffer::create() {
    if (_buffer) return;
    _buffer = GLBuffer::generate();
    _mappable = driverMapsBuffers();
}

void StreamingBuffer::bind() const {
    // The index buffer binding belongs to the vertex array, which must not lose its own.
    if (_target == GL_ELEMENT_ARRAY_BUFFER) GLStateCache::bindVAO(0);
    glBindBuffer(_target, _buffer.get());
}

std::span<std::byte> StreamingBuffer::startWriting(std::size_t size) {
    if (_writing) finishWriting(0);
    create();
    _writing = true;
    _roomSize = size;
    // How much of the room will be filled is known only at its end; the last filling is the guess.
    if (maps(std::min(size, _lastFilling))) {
        bind();
        if (size > _capacity) {
            _capacity = std::bit_ceil(size);
            glBufferData(_target, glSize(_capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        constexpr GLbitfield kAccess =
            GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT | GL_MAP_FLUSH_EXPLICIT_BIT_EXT;
        _mapped = static_cast<std::byte*>(gl::mapBufferRange(_target, 0, glSize(size), kAccess));
        unbind();
        if (_mapped) return {_mapped, size};
    }
    // Grows once to the largest room asked for, so that a steady frame allocates nothing.
    std::vector<std::byte>& room = staging();
    if (room.size() < size) room.resize(size);
    return std::span(room).first(size);
}

bool StreamingBuffer::finishWriting(std::size_t size) {
    if (!_writing) return false;
    _writing = false;
    size = std::min(size, _roomSize);
    if (size > 0) _lastFilling = size;  // A room closed unused tells nothing of the next.
    bind();
    bool kept = true;
    if (_mapped) {
        if (size > 0) gl::flushMappedBufferRange(_target, 0, glSize(size));
        kept = gl::unmapBuffer(_target) == GL_TRUE;
        _mapped = nullptr;
        if (!kept && !_lossLogged) {
            // Said once: a driver that keeps losing them would fill the log in seconds.
            _lossLogged = true;
            log("Renderer: the driver lost the contents of a mapped buffer; what they held was not drawn");
        }
    } else if (size > 0) {
        replaceStore(std::span(staging()).first(size));
    }
    unbind();
    return kept;
}

bool StreamingBuffer::fill(std::span<const std::byte> bytes) {
    if (_writing) finishWriting(0);
    create();
    if (maps(bytes.size())) {
        _lastFilling = bytes.size();
        const std::span<std::byte> room = startWriting(bytes.size());
        if (!bytes.empty()) std::memcpy(room.data(), bytes.data(), bytes.size());
        return finishWriting(bytes.size());
    }
    bind();
    replaceStore(bytes);
    unbind();
    _lastFilling = bytes.size();
    return true;
}

bool StreamingBuffer::maps(std::size_t size) const {
    return _mappable && size >= kSmallestMappedFilling;
}

void StreamingBuffer::replaceStore(std::span<const std::byte> bytes) {
    glBufferData(_target, glSize(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
    _capacity = bytes.size();
}

}  // namespace engine
