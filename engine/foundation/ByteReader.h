#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/foundation/Data.h"

namespace engine {

/// Reads numbers and runs of bytes out of untrusted input. A read past the end fails the reader for good: it and all
/// later reads answer zero or nothing, so a parser may read a whole record and then test `ok()` once.
class ByteReader {
public:
    explicit ByteReader(ByteSpan bytes, std::endian order = std::endian::little) : _bytes(bytes), _order(order) {}

    bool ok() const { return _ok; }
    /// For a parser that meets a value its format forbids. Answers false, to be returned.
    bool fail() {
        _position = _bytes.size();
        return _ok = false;
    }

    void setByteOrder(std::endian order) { _order = order; }
    std::endian byteOrder() const { return _order; }
    std::size_t size() const { return _bytes.size(); }
    std::size_t position() const { return _position; }
    std::size_t remaining() const { return _bytes.size() - _position; }
    bool atEnd() const { return remaining() == 0; }

    /// Fails the reader unless `count` items of `itemSize` bytes are left. Ask before allocating for a stored count.
    bool require(std::uint64_t count, std::size_t itemSize = 1) {
        return (_ok && (itemSize == 0 || count <= remaining() / itemSize)) || fail();
    }

    bool seek(std::uint64_t position) {
        if (!_ok || position > _bytes.size()) return fail();
        _position = position;
        return true;
    }

    bool skip(std::uint64_t count) { return require(count) && seek(_position + count); }

    /// An integer or floating-point number in the reader's byte order.
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) T read() {
        const ByteSpan stored = readBytes(sizeof(T));
        if (stored.empty()) return T{};
        std::array<std::uint8_t, sizeof(T)> raw;
        std::memcpy(raw.data(), stored.data(), sizeof(T));
        if (_order != std::endian::native) std::reverse(raw.begin(), raw.end());
        return std::bit_cast<T>(raw);
    }

    template <class T>
    std::vector<T> readArray(std::uint64_t count) {
        if (!require(count, sizeof(T)) || count == 0) return {};
        std::vector<T> items(count);
        if (_order == std::endian::native) {
            std::memcpy(items.data(), readBytes(count * sizeof(T)).data(), count * sizeof(T));
        } else {
            std::generate(items.begin(), items.end(), [this] { return read<T>(); });
        }
        return items;
    }

    /// The spans and texts below point into the input.
    ByteSpan readBytes(std::uint64_t count) {
        const std::size_t start = _position;
        return skip(count) ? _bytes.subspan(start, count) : ByteSpan();
    }

    ByteSpan readRest() { return readBytes(remaining()); }
    std::string_view readString(std::uint64_t length) { return asText(readBytes(length)); }

    /// The text up to the next zero byte, which is consumed too; fails when there is none.
    std::string_view readCString() {
        const std::string_view text = readString(asText(_bytes.subspan(_position)).find('\0'));
        skip(1);
        return text;
    }

private:
    ByteSpan _bytes;
    std::size_t _position = 0;
    std::endian _order;
    bool _ok = true;
};

}  // namespace engine
