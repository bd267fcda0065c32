#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

/// Bytes that somebody else owns.
using ByteSpan = std::span<const std::uint8_t>;

inline ByteSpan asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

inline std::string_view asText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// An owned buffer on the C heap, the result of every file read. Converts to `ByteSpan`.
class Data {
public:
    static const Data Null;

    Data() = default;
    explicit Data(ByteSpan bytes);
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data();

    std::uint8_t* getBytes() { return _bytes; }
    const std::uint8_t* getBytes() const { return _bytes; }
    std::size_t getSize() const { return _size; }
    bool isNull() const { return !_bytes || _size == 0; }

    const std::uint8_t* begin() const { return _bytes; }
    const std::uint8_t* end() const { return _bytes + _size; }

    /// A size of 0 or less leaves the buffer empty. The bytes may be this buffer's own.
    void copy(const std::uint8_t* bytes, std::ptrdiff_t size);
    /// Adopts a buffer that came from `malloc`.
    void fastSet(std::uint8_t* bytes, std::size_t size);
    /// Keeps the leading bytes; added ones are not initialised. False, with nothing changed, when memory runs out.
    [[nodiscard]] bool resize(std::size_t size);
    /// Drops the bytes beyond `size`.
    void truncate(std::size_t size);
    void clear();

private:
    std::uint8_t* _bytes = nullptr;
    std::size_t _size = 0;
};

}  // namespace engine
