#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ByteReader.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"

namespace builder {

/// The encodings that a document is made of. After the first damaged field, `ok` is false and every read answers zero
/// or an empty text.
class PrimitiveReader {
public:
    enum class FloatType { Zero, One, MinusOne, Half, Integer, Full };

    /// Starts at the first byte, with an empty string cache.
    void setData(std::shared_ptr<engine::Data> data);
    bool ok() const { return _input.ok(); }
    /// Marks the document as damaged.
    bool fail() { return _input.fail(); }

    bool getBit();
    int readInt(bool isSigned);
    template <class Enum>
    Enum readEnum() {
        return static_cast<Enum>(readInt(false));
    }
    /// The number of records that follow, which cannot exceed the bytes left.
    unsigned readCount();
    std::uint8_t readByte() { return _input.read<std::uint8_t>(); }
    bool readBool() { return readByte() != 0; }
    float readFloat();
    engine::Vec2 readPair();
    engine::Color3B readColor();
    std::string readUTF8();
    std::string readCachedString();
    bool readStringCache();

protected:
    bool readMagic(std::string_view magic) { return _input.readString(magic.size()) == magic; }

private:
    std::shared_ptr<engine::Data> _data;
    engine::ByteReader _input{engine::ByteSpan()};
    std::uint8_t _bits = 0;  ///< The byte that `getBit` is working through.
    int _nextBit = 0;
    std::vector<std::string> _stringCache;
};

}  // namespace builder
