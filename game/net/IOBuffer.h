#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "engine/foundation/ByteReader.h"

/// The bytes of one message, with big-endian numbers: either a buffer of its own that grows by doubling as it is
/// written, or a cursor over received bytes that somebody else keeps alive.
class IOBuffer {
public:
    IOBuffer() : IOBuffer(engine::ByteSpan()) {}
    explicit IOBuffer(engine::ByteSpan received) : _reader(received, std::endian::big) {}

    engine::ByteReader& reader() { return _reader; }

    /// Makes room for `count` more bytes.
    void reserve(std::size_t count) { _written.reserve(std::bit_ceil(_written.size() + count)); }
    void writeBytes(std::string_view bytes) { _written.append(bytes); }

    template <class Number>
    void write(Number number) {
        auto bytes = std::bit_cast<std::array<char, sizeof(Number)>>(number);
        if constexpr (std::endian::native != std::endian::big) std::ranges::reverse(bytes);
        writeBytes({bytes.data(), bytes.size()});
    }

    const std::string& content() const { return _written; }

private:
    engine::ByteReader _reader;
    std::string _written;
};
