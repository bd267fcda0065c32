/*
 * Owns one malloc-family block: resize reallocates it, fastSet puts another in its place and frees
 * the old one, and copies are built whole before the old bytes go.
 */
#include "engine/foundation/Data.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace engine {

const Data Data::Null;

Data::Data(ByteSpan bytes) {
    if (!bytes.empty() && resize(bytes.size())) std::memcpy(_bytes, bytes.data(), bytes.size());
}

Data::Data(const Data& other) : Data(ByteSpan(other)) {}

Data::Data(Data&& other) noexcept
    : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}

Data& Data::operator=(const Data& other) {
    return *this = Data(other);
}

// The old block ends up in `taken` and is freed with it; moving an object onto itself hands its
// block back.
Data& Data::operator=(Data&& other) noexcept {
    Data taken(std::move(other));
    std::swap(_bytes, taken._bytes);
    std::swap(_size, taken._size);
    return *this;
}

Data::~Data() {
    std::free(_bytes);
}

void Data::copy(const std::uint8_t* bytes, std::ptrdiff_t size) {
    *this = bytes && size > 0 ? Data(ByteSpan(bytes, static_cast<std::size_t>(size))) : Data();
}

void Data::fastSet(std::uint8_t* bytes, std::size_t size) {
    if (bytes != _bytes) std::free(_bytes);
    _bytes = bytes;
    _size = bytes ? size : 0;
}

bool Data::resize(std::size_t size) {
    // What realloc does with size 0 varies by platform, so this case does not reach it.
    if (size == 0) {
        clear();
        return true;
    }
    void* resized = std::realloc(_bytes, size);
    if (!resized) return false;
    _bytes = static_cast<std::uint8_t*>(resized);
    _size = size;
    return true;
}

void Data::truncate(std::size_t size) {
    // If shrinking fails, the block stays as large as it was and only the size drops.
    if (size < _size && !resize(size)) _size = size;
}

void Data::clear() {
    fastSet(nullptr, 0);
}

}  // namespace engine
