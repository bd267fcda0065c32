#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/foundation/Data.h"

/// The bytes of one message, with big-endian numbers: either a buffer of its own that grows by doubling as it is
/// written, or a cursor over received bytes that somebody else keeps alive.
class IOBuffer {
public:
    /// Doubling stays within a signed 32-bit capacity up to here; a write beyond it is refused.
    static constexpr std::int32_t kMaxCapacity = 1 << 30;

    /// An empty buffer of its own.
    IOBuffer() = default;
    /// A cursor over bytes that the caller keeps alive and that are never copied.
    explicit IOBuffer(engine::ByteSpan received)
        : _capacity(static_cast<std::int32_t>(std::min<std::size_t>(received.size(), INT32_MAX))),
          _data(received.data()),
          _wrapsForeign(true) {}

    /// The bytes there are room for: allocated, or wrapped.
    std::int32_t getCapacity() const { return _capacity; }
    /// The bytes written so far, or the read cursor.
    std::int32_t getPosition() const { return _position; }
    bool wrapsForeign() const { return _wrapsForeign; }
    /// Whether a write was refused for want of room; what came before it stays.
    bool overflowed() const { return _overflowed; }

    /// Makes room for `count` more bytes after the position, doubling the capacity from 1 until they fit.
    bool reserve(std::size_t count);

    void writeBytes(std::string_view bytes) {
        // An empty view may have no address, which memcpy must not be given.
        if (bytes.empty() || _wrapsForeign || !reserve(bytes.size())) return;
        std::memcpy(_storage.get() + _position, bytes.data(), bytes.size());
        _position += static_cast<std::int32_t>(bytes.size());
    }

    template <class Number>
    void write(Number number) {
        auto bytes = std::bit_cast<std::array<char, sizeof(Number)>>(number);
        if constexpr (std::endian::native != std::endian::big) std::ranges::reverse(bytes);
        writeBytes({bytes.data(), bytes.size()});
    }

    /// The next `count` bytes, pointing into the buffer; nothing, and no change, when fewer are left.
    std::optional<engine::ByteSpan> readBytes(std::size_t count) {
        if (count > static_cast<std::size_t>(_capacity - _position)) return std::nullopt;
        const engine::ByteSpan bytes(_data + _position, count);
        _position += static_cast<std::int32_t>(count);
        return bytes;
    }

    /// A big-endian number; false, and no change, when too few bytes are left.
    template <class Number>
    bool read(Number& number) {
        const std::optional<engine::ByteSpan> stored = readBytes(sizeof(Number));
        if (!stored) return false;
        std::array<std::uint8_t, sizeof(Number)> raw;
        std::memcpy(raw.data(), stored->data(), sizeof(Number));
        if constexpr (std::endian::native != std::endian::big) std::ranges::reverse(raw);
        number = std::bit_cast<Number>(raw);
        return true;
    }

    /// What has been written.
    std::string_view content() const {
        return {reinterpret_cast<const char*>(_storage.get()), static_cast<std::size_t>(_storage ? _position : 0)};
    }

private:
    std::int32_t _capacity = 0;
    const std::uint8_t* _data = nullptr;  ///< What reads see: the storage, or the wrapped bytes.
    std::unique_ptr<std::uint8_t[]> _storage;
    std::int32_t _position = 0;
    bool _wrapsForeign = false;
    bool _overflowed = false;
};

inline bool IOBuffer::reserve(std::size_t count) {
    if (_wrapsForeign) return false;
    if (count > static_cast<std::size_t>(kMaxCapacity - _position)) {
        _overflowed = true;
        return false;
    }
    const auto needed = static_cast<std::int32_t>(_position + count);
    std::int32_t capacity = _capacity >= 2 ? _capacity : 1;
    while (capacity < needed) {
        capacity *= 2;
    }
    if (capacity == _capacity) return true;

    auto storage = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity));
    if (_storage) std::memcpy(storage.get(), _storage.get(), static_cast<std::size_t>(_position));
    _storage = std::move(storage);
    _data = _storage.get();
    _capacity = capacity;
    return true;
}
