#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/renderer/GLObjects.h"

namespace engine {

/// A GL buffer whose contents are replaced whole, once or more in every frame, as those of batched vertices are.
/// Where the driver maps buffers, a large filling maps the store, which keeps the largest size asked for, and discards
/// the old contents: the driver then neither copies the bytes nor waits for the draws that still read the old ones,
/// and the caller writes straight into the store. A discard costs the driver a new store of the whole size, though, so
/// a small filling, or a room opened after one, gives the buffer a new store of just its bytes, as happens everywhere
/// where the driver cannot map.
class StreamingBuffer {
public:
    explicit StreamingBuffer(GLenum target) : _target(target) {}

    /// Makes the GL buffer. Nothing is stored in it until the first filling.
    void create();
    GLuint getName() const { return _buffer.get(); }

    /// Room for `size` bytes, to be written until `finishWriting`: the store itself where the driver maps it, else
    /// memory of our own. Leaves no buffer bound.
    std::span<std::byte> startWriting(std::size_t size);
    /// Makes the first `size` bytes written since `startWriting` the contents. False where the driver has lost them,
    /// as a change of display may make it do; the contents are then undefined.
    bool finishWriting(std::size_t size);
    bool isWriting() const { return _writing; }

    /// Both at once, for bytes that are at hand already.
    bool fill(std::span<const std::byte> bytes);

    /// Makes the room where the driver cannot map `staging`, which buffers that are written one at a time can share,
    /// so that each does not keep memory of the largest room for itself.
    void shareStaging(std::vector<std::byte>& staging) { _sharedStaging = &staging; }

private:
    void bind() const;
    void unbind() const { glBindBuffer(_target, 0); }
    /// With the buffer bound: a new store of just these bytes.
    void replaceStore(std::span<const std::byte> bytes);
    /// Whether a filling of `size` bytes goes through a mapped store.
    bool maps(std::size_t size) const;

    GLenum _target;
    GLBuffer _buffer;
    bool _mappable = false;
    bool _writing = false;
    bool _lossLogged = false;
    std::byte* _mapped = nullptr;  ///< The store while it is mapped for writing.
    std::size_t _capacity = 0;     ///< The size of the store.
    std::size_t _roomSize = 0;
    std::size_t _lastFilling = 0;  ///< How many bytes the last filling brought: the guess for a room's.
    std::vector<std::byte>& staging() { return _sharedStaging ? *_sharedStaging : _staging; }

    std::vector<std::byte> _staging;  ///< The room where the driver cannot map, unless it is shared.
    std::vector<std::byte>* _sharedStaging = nullptr;
};

}  // namespace engine
